#!/usr/bin/env bash
# Runs smoke_x11.py on a private X server; exit status 77 (skipped) where there is none.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
/usr/bin/python3 -c "import Xlib" 2>/dev/null || { echo "python3-xlib not installed"; exit 77; }
if [[ "${2:-}" == "--window-manager" ]] && ! command -v "$3" >/dev/null; then
    echo "$3 not installed"; exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$(dirname "$0")/smoke_x11.py" "$@"
