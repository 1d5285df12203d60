#!/usr/bin/env bash
# Validates the desktop entry or the AppStream metadata with Debian's own tools.
# Usage: desktop_files.sh entry|metainfo FILE. Exit status 77 (skipped) without the tool.
set -euo pipefail
case $1 in
    entry)
        command -v desktop-file-validate >/dev/null || { echo "desktop-file-utils not installed"; exit 77; }
        desktop-file-validate "$2" ;;
    metainfo)
        command -v appstreamcli >/dev/null || { echo "appstream not installed"; exit 77; }
        appstreamcli validate --no-net --pedantic "$2" ;;
esac
