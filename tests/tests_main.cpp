// SPDX-License-Identifier: MIT
// The one test program: "division_table_tests TEST [QTest options]" runs the test
// TEST (tst_title, …) as that test's own program would.
#include "test_registry.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    const TestEntry entry = argc > 1 ? findTest(argv[1]) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "usage: %s TEST [QTest options]\nTEST is one of:\n", argc > 0 ? argv[0] : "tests");
        std::fflush(stderr);
        listTests();
        return 2;
    }
    // The test sees the program's name and its own options, as when built alone.
    argv[1] = argv[0];
    return entry(argc - 1, argv + 1);
}
