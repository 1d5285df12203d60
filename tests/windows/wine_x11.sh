#!/usr/bin/env bash
# Runs one of the Wine tests (a Python script here) on a private X server.
# Usage: wine_x11.sh SCRIPT.py ARGUMENTS...
# Exit status 77 (skipped, reason printed) where a tool it needs is missing;
# wine_prefix.sh skips likewise where Wine cannot run 64-bit programs.
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
command -v wine >/dev/null || skip "Wine is not installed (Debian packages wine, wine64)"
command -v xvfb-run >/dev/null || skip "xvfb-run is not installed (Debian package xvfb)"
command -v xclip >/dev/null || skip "xclip is not installed (Debian package xclip)"
/usr/bin/python3 -c "import Xlib.ext.xtest" 2>/dev/null || skip "python3-xlib is not installed"
script=$1; shift
exec xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$(dirname "$0")/$script" "$@"
