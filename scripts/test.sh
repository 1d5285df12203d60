#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
# The web site, which the browser tests among the default suite load (tests/web/):
# built before them, with its toolchain once into ~/.cache/division-table/web.
scripts/build-web.sh
ctest --preset default

# Everything again with AddressSanitizer and UBSan.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# The picture decoder under libFuzzer for a minute (clang with its fuzzer runtime only).
if command -v clang++ >/dev/null \
        && echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' \
           | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    cmake --preset fuzz
    cmake --build --preset fuzz
    ctest --preset fuzz
else
    echo "clang++ with libFuzzer (libclang-rt-N-dev) not installed: decoder fuzz test skipped"
fi

# The Windows program, cross-built, and its tests under Wine: the QTest suites,
# the real program on an X server, the installer, and the packages made again.
scripts/build-windows.sh
ctest --preset windows

# On a disposable CI machine, as root: install the .deb with apt the way a user
# does, start the installed program, and remove it again. Never on a developer's
# own system, which this would change.
if [[ "${CI:-}" == true ]] && ((EUID == 0)); then
    tests/install_deb.sh build/default || (($? == 77))   # 77: skipped, reason printed
fi
