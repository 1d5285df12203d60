#!/usr/bin/env bash
# Makes the Windows packages (.zip, installer, .msi) again from the same
# program, with the program's file time and the clock both moved on, and
# compares them with the ones the build made: they must be the same bytes.
# Usage: packages_reproducible.sh BUILD_DIR PACKAGE...
set -euo pipefail
build=$1; shift
first=$(mktemp -d); trap 'rm -rf "$first"' EXIT
cp "$@" "$first/"
sleep 1
touch "$build/package/division-table.exe"
rm -f "$@"
cmake --build "$build" --target windows_packages >/dev/null
status=0
for package in "$@"; do
    if cmp -s "$first/$(basename "$package")" "$package"; then
        echo "same bytes: $(basename "$package") ($(stat -c %s "$package") bytes, sha256 $(sha256sum <"$package" | cut -c1-16)…)"
    else
        echo "FAIL: $(basename "$package") differs when made again"; status=1
    fi
done
exit $status
