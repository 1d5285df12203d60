#!/usr/bin/env bash
# Makes sure the Wine prefix WINEPREFIX exists, making it once, under a lock, so
# that tests starting side by side do not race to make it. Exit status 77
# (skipped, reason printed) when this machine's Wine cannot run 64-bit programs.
# Sourced by wine_run.sh; run by the Python tests.
set -uo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts, no menu entries on the Linux desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_skip() { echo "SKIP: $*"; exit 77; }
wine=$(command -v wine) || wine_skip "Wine is not installed (Debian packages wine, wine64)"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        [[ -f $WINEPREFIX/system.reg ]] || timeout 300 "$wine" wineboot --init >/dev/null 2>&1
        timeout 60 wineserver --wait 2>/dev/null || true
    ) 9>"$WINEPREFIX.lock"
fi
if [[ ! -f $WINEPREFIX/system.reg ]] || ! timeout 60 "$wine" cmd /c exit 0 >/dev/null 2>&1; then
    wine_skip "Wine cannot run 64-bit programs on this machine ($("$wine" --version 2>&1 | head -n1))"
fi
