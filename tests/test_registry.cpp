// SPDX-License-Identifier: MIT
#include "test_registry.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Filled by static initializers, so made on first use.
std::map<std::string, TestEntry, std::less<>> &registry()
{
    static std::map<std::string, TestEntry, std::less<>> tests;
    return tests;
}

std::string_view baseName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Cuts at the first dot, so "dir/tst_a.b.cpp" gives "tst_a"; without a dot, find returns npos
    // and substr keeps the whole name.
    return path.substr(0, path.find('.'));
}

} // namespace

bool registerTest(std::string_view sourceFile, TestEntry entry)
{
    // emplace leaves an existing entry alone, so of two files with the same base name the first
    // registered stays.
    registry().emplace(baseName(sourceFile), entry);
    return true;
}

TestEntry findTest(std::string_view name)
{
    // The map's std::less<> lets find compare a string_view directly, without building a
    // std::string.
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

void listTests()
{
    for (const auto &[name, entry] : registry())
        std::printf("%s\n", name.c_str());
}
