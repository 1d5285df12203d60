#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Where the time goes, for a log of a first run (which builds the toolchains).
phase() { printf '[test] %s, at %d min %02d s\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

# The two toolchains, Qt and libjpeg-turbo built once into the toolchain cache
# for the web and for Windows, are the longest steps of a first run. Both are
# built in the background, at a lower priority than everything else, so that
# they take the processor time the set-up, the Linux builds and their suites
# leave; with the cache warm they end at once. The web toolchain comes before the
# Windows one: the default suite's browser tests need it, and only the Windows
# build, at the end, needs the other.
mkdir -p build
started=$(date +%s)
low=(nice -n 10)
idle=(nice -n 19)
if chrt --idle 0 true 2>/dev/null; then idle+=(chrt --idle 0); fi
if ionice -c 3 true 2>/dev/null; then idle+=(ionice -c 3) low+=(ionice -c 2 -n 7); fi
background=()
# If the test command ends early, the background builds end with it (their
# scratch folders resume the next time).
stop_background() { local group; for group in "${background[@]}"; do kill -- -"$group" 2>/dev/null || true; done; }
trap stop_background EXIT
# Each runs in a session of its own, so that it can be stopped as a whole.
# Where the kernel shares the processor between sessions before processes
# (autogroup), a session's priority is its own: the same nice value is set
# there, or each build would get as much as everything else.
in_background() {   # $1 log, $2 nice value of its session; the rest: the command
    local log=$1 nice=$2; shift 2
    # shellcheck disable=SC2016  # expanded by the inner shell
    setsid bash -c 'echo "$0" >/proc/self/autogroup 2>/dev/null || true; exec "$@"' "$nice" "$@" \
        >"$log" 2>&1 &
    background+=("$!")
}
# Each starts as soon as what it needs is installed.
scripts/setup.sh --web
web_toolchain_log=build/web-toolchain.log
in_background "$web_toolchain_log" 10 "${low[@]}" scripts/web/toolchain.sh
web_toolchain=$!
scripts/setup.sh --windows
windows_toolchain_log=build/windows-toolchain.log
in_background "$windows_toolchain_log" 19 "${idle[@]}" scripts/windows/toolchain.sh
windows_toolchain=$!
# Waits for a toolchain; says when it was ready, or shows why it was not.
toolchain_ready() {   # $1 process, $2 its log, $3 which
    if ! wait "$1"; then
        tail -n 100 "$2" >&2
        echo "The $3 toolchain was not built: the end of $2 is above." >&2
        exit 1
    fi
    local done_at=$(($(stat -c %Y "$2") - started))
    phase "$3 toolchain ready (done at $((done_at / 60)) min $(printf %02d $((done_at % 60))) s)"
}

scripts/setup.sh
phase "set up, program built"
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

# The web site, which the browser tests among the default suite load (tests/web/).
toolchain_ready "$web_toolchain" "$web_toolchain_log" web
scripts/build-web.sh
phase "web site built"
ctest --preset default
phase "default suite run"

# The Windows program, cross-built, and its tests under Wine: the QTest suites,
# the real program on an X server, the installer, and the packages made again.
toolchain_ready "$windows_toolchain" "$windows_toolchain_log" Windows
trap - EXIT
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
