#!/usr/bin/env bash
# Installs the program into a scratch prefix and checks the installed executable
# with Debian's hardening-check (devscripts), then checks in its debug
# information that every C++ unit was compiled with the stack-clash and
# control-flow flags. Exit status 77 (skipped) without the tool.
# Usage: hardening_check.sh BUILD_DIR
#
# hardening-check judges by what it finds in the machine code, so where one of
# its checks cannot pass or does not apply it is turned off by name:
#   --nocfprotection      where the C library's start-up files (Scrt1.o) carry
#                         no CET marker (Debian 12 and 13): the linker drops the
#                         marker from every program, however it was compiled;
#   --nobranchprotection  on any architecture but arm64, whose feature it is
#                         (Debian 13's hardening-check asks for it on amd64 too).
# Its stack-clash check reports "unknown" without failing: it finds probes only
# in functions whose frames are large enough to need one, and the program has
# none. So the flags themselves are checked in the debug information as well.
set -euo pipefail
command -v hardening-check >/dev/null || { echo "hardening-check (devscripts) not installed"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
program=$prefix/bin/division-table

# (Outputs are read whole before grep: grep -q ending a pipe early would fail it.)
usage=$(hardening-check --help 2>&1 || true)
startup_notes=$(readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null || true)
skipped=()
if ! grep -q "IBT" <<<"$startup_notes"; then
    skipped+=(--nocfprotection)
fi
if grep -q -- "--nobranchprotection" <<<"$usage" && [[ "$(dpkg --print-architecture)" != arm64 ]]; then
    skipped+=(--nobranchprotection)
fi
echo "hardening-check ${skipped[*]}"
hardening-check "${skipped[@]}" "$program"

# The flags as given to the compiler, recorded by GCC in each unit's producer string.
producers=$(readelf --debug-dump=info "$program" 2>/dev/null | grep -o 'GNU C++[^ ]* .*' | sort -u || true)
if [[ -z "$producers" ]]; then
    echo "no debug information (a Release build): compiler flags not checked"
    exit 0
fi
wanted=(-fstack-clash-protection)
[[ "$(dpkg --print-architecture)" == amd64 ]] && wanted+=(-fcf-protection)
for flag in "${wanted[@]}"; do
    missing=$(grep -v -- "$flag" <<<"$producers" || true)
    [[ -z "$missing" ]] || { echo "FAIL: units compiled without $flag:"; echo "$missing"; exit 1; }
done
echo "every C++ unit compiled with ${wanted[*]}"
