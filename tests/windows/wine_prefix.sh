#!/usr/bin/env bash
# Makes sure the Wine prefix WINEPREFIX exists and can run 64-bit programs.
# Exit status 77 (skipped, reason printed) when this machine's Wine cannot run
# 64-bit programs.
# Sourced by wine_run.sh; run by the Python tests.
#
# Making a prefix (wineboot) takes some ten seconds; copying one, two. So with
# WINE_TEMPLATE_PREFIX set, a new prefix is a copy of that one, which is made
# once and runs no program of ours. Each prefix is made once, under a lock, so
# that tests starting side by side do not race to make it.
set -uo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts, no menu entries on the Linux desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_skip() { echo "SKIP: $*"; exit 77; }
wine=$(command -v wine) || wine_skip "Wine is not installed (Debian packages wine, wine64)"
runs_programs=.runs-64-bit-programs   # in a prefix where a 64-bit program has run

make_prefix() {   # $1: the prefix
    [[ -f $1/$runs_programs ]] && return
    mkdir -p "$(dirname "$1")"
    (
        flock 9
        [[ -f $1/$runs_programs ]] && exit
        rm -rf "$1"
        if [[ -n ${WINE_TEMPLATE_PREFIX:-} && $1 != "$WINE_TEMPLATE_PREFIX" ]]; then
            make_prefix "$WINE_TEMPLATE_PREFIX"
            [[ -f $WINE_TEMPLATE_PREFIX/$runs_programs ]] && cp -a "$WINE_TEMPLATE_PREFIX" "$1"
        else
            export WINEPREFIX=$1
            timeout 300 "$wine" wineboot --init >/dev/null 2>&1
            timeout 60 "$wine" cmd /c exit 0 >/dev/null 2>&1 && touch "$1/$runs_programs"
            timeout 60 wineserver --kill 2>/dev/null
            timeout 60 wineserver --wait 2>/dev/null
        fi
    ) 9>"$1.lock"
}

make_prefix "$WINEPREFIX"
[[ -f $WINEPREFIX/$runs_programs ]] \
    || wine_skip "Wine cannot run 64-bit programs on this machine ($("$wine" --version 2>&1 | head -n1))"
