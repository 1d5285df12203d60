#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine: CTest's emulator for the
# Windows build. Usage: wine_run.sh PROGRAM.exe [ARGUMENTS...]
#
# - The Wine prefix is private: WINEPREFIX if set, else one in the build tree
#   beside the program, made on first use as a copy of the build tree's
#   template prefix (see wine_prefix.sh).
# - The test's QT_* variables (QT_QPA_PLATFORM …) are handed on to the program.
# - A QTest program writes nothing to standard output under Wine, so it is given
#   a log file (-o FILE,txt) whose contents are printed when it ends.
# - A Qt fatal error opens a message box that would wait for ever, so every run
#   is under a time limit (WINE_RUN_SECONDS, 100 s by default).
# Exit status: the program's; 77 (skipped) when this machine's Wine cannot run
# 64-bit programs.
set -uo pipefail

program=$1; shift
build_dir=$(cd "$(dirname "$program")" && while [[ ! -f CMakeCache.txt && $PWD != / ]]; do cd ..; done; pwd)
export WINEPREFIX=${WINEPREFIX:-$build_dir/wine-prefix}
export WINE_TEMPLATE_PREFIX=${WINE_TEMPLATE_PREFIX:-$build_dir/wine-template}
seconds=${WINE_RUN_SECONDS:-100}
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"
# The prefix's server outlives each program by half a minute, not Wine's three
# seconds, so that the next test's program starts at once. (A running one stays.)
wineserver -p30 </dev/null >/dev/null 2>&1 || true

# Wine keeps the Linux session's QT_* variables from Windows programs (they would
# steer a Windows Qt wrongly); one named WINEQT_… reaches the program as QT_….
for name in $(compgen -e); do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done

log=
if [[ "$(basename "$program")" == @(tst_*|division_table_tests).exe ]]; then
    log=$(mktemp --suffix=.txt)
    set -- "$@" -o "$log,txt"
fi
# What Wine and the program write goes to a file, printed afterwards: Wine's
# own background processes, started by the first program, would otherwise hold
# CTest's output pipe open, and so the test, until the server ends.
output=$(mktemp)
timeout --kill-after=5 "$seconds" wine "$program" "$@" >"$output" 2>&1
status=$?
cat "$output" ${log:+"$log"}
rm -f "$output" ${log:+"$log"}
exit $status
