#!/usr/bin/env bash
# Builds the program for Windows 10 and 11 (x86-64) on Debian 12 or 13, from
# Debian's archive alone: installs what is missing (see setup.sh --windows),
# cross-builds Qt and libjpeg-turbo once into ~/.cache/division-table/windows
# (scripts/windows/toolchain.sh; 25 to 35 minutes on two cores the first time), then the
# program, its tests and its packages into build/windows:
#   division-table.exe                          the program, self-contained
#   division-table-<version>-windows-x64.zip    portable: the program and a read-me
#   division-table-<version>-setup.exe          per-user installer
#   division-table-<version>-x64.msi            Windows Installer package, per machine
# Run the tests under Wine afterwards with: ctest --preset windows
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh --windows

toolchain=$(scripts/windows/toolchain.sh | tail -n1)
# shellcheck disable=SC1090  # DIVISION_TABLE_WINDOWS_PREFIX, _QT_HOST_PATH, _QT_HOST_PATH_CMAKE_DIR, _SOURCES
source "$toolchain"
export DIVISION_TABLE_WINDOWS_PREFIX DIVISION_TABLE_QT_HOST_PATH DIVISION_TABLE_QT_HOST_PATH_CMAKE_DIR \
    DIVISION_TABLE_WINDOWS_SOURCES

# The package times are the commit's (see packaging/windows/packages.cmake), and
# so are the times Qt's resource compiler stores with the built-in pictures.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$commit_time
fi
# A toolchain under another key (new versions or options) needs a fresh configure.
fresh=()
if ! grep -qxF "WINDOWS_DEPS_PREFIX:PATH=$DIVISION_TABLE_WINDOWS_PREFIX" build/windows/CMakeCache.txt 2>/dev/null; then
    fresh=(--fresh)
fi
cmake --preset windows "${fresh[@]}"
cmake --build --preset windows
