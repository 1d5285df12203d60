// SPDX-License-Identifier: MIT
// The tests linked into the one test program, by name (see test_main.h).
#pragma once

#include <string_view>

using TestEntry = int (*)(int argc, char *argv[]);

// Registers the test defined in sourceFile under the file's base name
// ("…/tst_title.cpp" as "tst_title"). Returns true, for a static initializer.
bool registerTest(std::string_view sourceFile, TestEntry entry);

// The test registered under name, or nullptr.
TestEntry findTest(std::string_view name);

// Every registered name, one per line.
void listTests();
