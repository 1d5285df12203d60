#!/usr/bin/env bash
# Installs the program into a scratch prefix and checks the installed executable
# with Debian's hardening-check (devscripts). Control-flow protection is left
# out: Debian 12's C start-up files carry no CET markers, so no program linked
# there can pass it. Exit status 77 (skipped) without the tool.
# Usage: hardening_check.sh BUILD_DIR
set -euo pipefail
command -v hardening-check >/dev/null || { echo "hardening-check (devscripts) not installed"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
hardening-check --nocfprotection "$prefix/bin/division-table"
