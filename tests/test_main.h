// SPDX-License-Identifier: MIT
// A test's entry point: DIVISION_TABLE_TEST_MAIN(TestObject), or
// DIVISION_TABLE_TEST_APPLESS_MAIN for a test without a QApplication. They are
// QTEST_MAIN and QTEST_APPLESS_MAIN.
//
// Built with DIVISION_TABLE_ONE_TEST_PROGRAM, all tests are linked into one
// program (tests_main.cpp) that runs the test named by its first argument. Where
// every program carries all of a static Qt, as on Windows, linking each test on
// its own costs more than compiling it. QTest's main() then goes into a
// namespace of the test's own, and is registered under the file's name.
#pragma once

#include <QtTest>

#ifdef DIVISION_TABLE_ONE_TEST_PROGRAM

#include "test_registry.h"

#define DIVISION_TABLE_REGISTERED_TEST(TestObject, QTEST_MAIN_MACRO)                                    \
    namespace TestObject##Entry {                                                                       \
    QTEST_MAIN_MACRO(TestObject)                                                                        \
    }                                                                                                   \
    [[maybe_unused]] static const bool TestObject##Registered =                                         \
        registerTest(__FILE__, &TestObject##Entry::main);

#define DIVISION_TABLE_TEST_MAIN(TestObject) DIVISION_TABLE_REGISTERED_TEST(TestObject, QTEST_MAIN)
#define DIVISION_TABLE_TEST_APPLESS_MAIN(TestObject) DIVISION_TABLE_REGISTERED_TEST(TestObject, QTEST_APPLESS_MAIN)

#else

#define DIVISION_TABLE_TEST_MAIN(TestObject) QTEST_MAIN(TestObject)
#define DIVISION_TABLE_TEST_APPLESS_MAIN(TestObject) QTEST_APPLESS_MAIN(TestObject)

#endif
