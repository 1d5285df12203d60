#!/usr/bin/env bash
# Builds the program for the web: a static site in build/web that any web
# server can serve (see README, "In a browser"). Installs what is missing (see
# setup.sh --web), builds Qt for WebAssembly and libjpeg-turbo once into
# ~/.cache/division-table/web (scripts/web/toolchain.sh), then the program and
# the site. On Debian 12 the builds run in a private Debian 13 root, whose
# emscripten is recent enough for Qt 6.8 (scripts/web/run-in-root.sh).
#   scripts/build-web.sh [TARGET...]   also builds those targets (floor-site)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh --web

toolchain=$(scripts/web/toolchain.sh | tail -n1)
# shellcheck disable=SC1090  # DIVISION_TABLE_WEB_QT, _WEB_JPEG, _WEB_SOURCES, _WEB_ROOT
source "$toolchain"
export DIVISION_TABLE_WEB_QT DIVISION_TABLE_WEB_JPEG DIVISION_TABLE_WEB_SOURCES
export EMSDK=/usr/share/emscripten

# The site's file times are the commit's, and so are the times Qt's resource
# compiler stores with the built-in pictures and faces.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$commit_time
fi
run=()
if [[ -n "${DIVISION_TABLE_WEB_ROOT:-}" ]]; then
    run=(scripts/web/run-in-root.sh "$DIVISION_TABLE_WEB_ROOT")
fi
# A toolchain under another key (new versions or options) needs a fresh configure.
fresh=()
if ! grep -qxF "WEB_QT_PREFIX:PATH=$DIVISION_TABLE_WEB_QT" build/web-build/CMakeCache.txt 2>/dev/null; then
    fresh=(--fresh)
fi
"${run[@]}" cmake --preset web "${fresh[@]}"
"${run[@]}" cmake --build --preset web
# Further targets on request, such as floor-site for scripts/bench-web.mjs.
if (($#)); then
    "${run[@]}" cmake --build --preset web --target "$@"
fi
echo "The site is in $(pwd)/build/web"
