#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Where the time goes, for a log of a first run (which builds the toolchains).
phase() { printf '[test] %s, at %d min %02d s\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

# The Windows program's Qt, cross-built once into the toolchain cache, is the
# longest step of a first run. It is built alongside everything up to the
# Windows suite, at idle priority, so that it takes only the processor time the
# set-up, the Linux builds and their suites leave; with the cache warm it ends
# at once.
scripts/setup.sh --windows
mkdir -p build
windows_toolchain_log=build/windows-toolchain.log
idle=(nice -n 19)
if chrt --idle 0 true 2>/dev/null; then idle+=(chrt --idle 0); fi
if ionice -c 3 true 2>/dev/null; then idle+=(ionice -c 3); fi
setsid "${idle[@]}" scripts/windows/toolchain.sh >"$windows_toolchain_log" 2>&1 &
windows_toolchain=$!
trap 'kill -- -"$windows_toolchain" 2>/dev/null || true' EXIT

scripts/setup.sh
phase "set up, program built"
# The web site, which the browser tests among the default suite load (tests/web/):
# built before them, with its toolchain once into ~/.cache/division-table/web.
scripts/build-web.sh
phase "web site built"
ctest --preset default
phase "default suite run"

# Everything again with AddressSanitizer and UBSan.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
phase "sanitizer suite run"

# The picture decoder under libFuzzer for a minute (clang with its fuzzer runtime only).
if command -v clang++ >/dev/null \
        && echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' \
           | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    cmake --preset fuzz
    cmake --build --preset fuzz
    ctest --preset fuzz
    phase "decoder fuzzed"
else
    echo "clang++ with libFuzzer (libclang-rt-N-dev) not installed: decoder fuzz test skipped"
fi

# The Windows program, cross-built, and its tests under Wine: the QTest suites,
# the real program on an X server, the installer, and the packages made again.
if ! wait "$windows_toolchain"; then
    tail -n 100 "$windows_toolchain_log" >&2
    echo "The Windows toolchain was not built: the end of $windows_toolchain_log is above." >&2
    exit 1
fi
trap - EXIT
phase "Windows toolchain ready"
scripts/build-windows.sh
phase "Windows program built"
ctest --preset windows
phase "Windows suite run"

# On a disposable CI machine, as root: install the .deb with apt the way a user
# does, start the installed program, and remove it again. Never on a developer's
# own system, which this would change.
if [[ "${CI:-}" == true ]] && ((EUID == 0)); then
    tests/install_deb.sh build/default || (($? == 77))   # 77: skipped, reason printed
fi
