#!/usr/bin/env bash
# Validates the desktop entry or the AppStream metadata with Debian's own tools.
# Usage: desktop_files.sh entry|metainfo FILE. Exit status 77 (skipped) without the tool.
#
# The metadata must come through without a single note (error, warning, info or
# pedantic hint), not merely pass. One note is expected and tolerated by name:
# AppStream before 1.0 (Debian 12 has 0.16) predates the <developer> element,
# which 1.0 asks for in place of <developer_name>, and calls it an unknown tag.
set -euo pipefail
case $1 in
    entry)
        command -v desktop-file-validate >/dev/null || { echo "desktop-file-utils not installed"; exit 77; }
        desktop-file-validate "$2" ;;
    metainfo)
        command -v appstreamcli >/dev/null || { echo "appstream not installed"; exit 77; }
        version=$(appstreamcli --version | sed -n 's/.*version: *//p')
        status=0
        report=$(appstreamcli validate --no-net --pedantic "$2") || status=$?
        echo "AppStream $version"
        echo "$report"
        ((status == 0)) || exit "$status"
        notes=$(grep -E '^[EWIP]: ' <<<"$report" || true)
        if [[ "$version" == 0.* ]]; then
            notes=$(grep -vE '^I: [^ ]+: unknown-tag developer$' <<<"$notes" || true)
        fi
        [[ -z "$notes" ]] || { echo "FAIL: the metadata draws notes:"; echo "$notes"; exit 1; } ;;
esac
