#!/usr/bin/env bash
# Builds what the web program links statically: Qt's base module for
# WebAssembly (single-threaded) and libjpeg-turbo, with Debian 13's emscripten,
# from Debian 13's source packages. Qt 6.8 needs emscripten 3.1.14 or later;
# Debian 12's is 3.1.6, so on Debian 12 everything here (and the program's own
# build, see run-in-root.sh) runs inside a private Debian 13 root made once with
# mmdebstrap and kept in the cache; the system's apt configuration and packages
# are left alone. On Debian 13 it builds directly.
# The results are kept under keys made of the versions and the options, and
# reused while the key matches; a build that did not finish is never reused.
# Prints, on its last line, a file of shell variables that tell the program's
# build where they are (and, on Debian 12, which root to build in).
set -euo pipefail

SUITE=trixie
JPEG_SUITES=(trixie bookworm)   # the same libjpeg-turbo 2.1.5; the first the mirror serves
MIRROR=http://deb.debian.org/debian
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${DIVISION_TABLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/division-table}/web
jobs=$(nproc)
log() { printf '[web toolchain] %s\n' "$*" >&2; }
# shellcheck source=scripts/debian_sources.sh
source "$here/scripts/debian_sources.sh"
# shellcheck source=scripts/qt_unused_features.sh
source "$here/scripts/qt_unused_features.sh"

# What the Debian 13 root holds: the compilers and Qt's host tools (6.8.2, the
# version of the Qt built here), the tools that unpack Debian's sources, the
# faces the sheets are drawn in and the tool that cuts them down, and the
# compressors for the site.
ROOT_PACKAGES=(
    emscripten cmake ninja-build python3 qt6-base-dev qt6-base-dev-tools
    dpkg-dev xz-utils debian-archive-keyring
    fonts-liberation fonts-urw-base35 fonts-dejavu-core python3-fonttools
    gzip brotli
)

# Only what the program uses: Core, Gui and Widgets, with the WebAssembly
# platform and accessibility. Pictures are decoded by our own libjpeg-turbo.
# Fonts come from the program's resources (a page has no fontconfig).
QT_OPTIONS=(
    -platform wasm-emscripten -static -release -optimize-size
    -nomake examples -nomake tests -nomake benchmarks
    -no-feature-thread -no-feature-sql -no-feature-network -no-feature-concurrent
    -no-feature-xml -no-feature-printsupport -no-feature-dbus -no-feature-testlib
    -no-feature-vulkan -no-icu
    -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-pcre -qt-harfbuzz -qt-freetype
    -qt-doubleconversion -feature-accessibility "${QT_UNUSED_FEATURE_OPTIONS[@]}"
    # Compiled as unity (jumbo) sources: about half the time on two cores.
    -unity-build
)
JPEG_OPTIONS=(
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    -DWITH_SIMD=OFF -DCMAKE_BUILD_TYPE=Release
)

mkdir -p "$cache"

# --- Debian 12 (or any release without the tools): into the Debian 13 root
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ "$release" != "$SUITE" && -z "${DIVISION_TABLE_WEB_ROOT:-}" ]]; then
    root=$cache/root-$SUITE-$(key_of "$SUITE" "$MIRROR" "${ROOT_PACKAGES[@]}")
    (
        exec 9>"$cache/.root.lock"
        flock 9
        if [[ ! -f $root/.complete ]]; then
            log "making a Debian 13 root in $root (a few minutes)"
            rm -rf "$root"
            # --variant=apt: apt and what it needs, then only the packages named here.
            # dpkg need not sync what it unpacks: a root that is not complete is made again.
            mmdebstrap --variant=apt --include="$(IFS=,; echo "${ROOT_PACKAGES[*]}")" \
                --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io \
                "$SUITE" "$root" "$MIRROR" >&2
            touch "$root/.complete"
        fi
    )
    "$here/scripts/web/run-in-root.sh" "$root" "$here/scripts/web/toolchain.sh"
    exit
fi

# --- sources: Debian 13's, with a private apt state (see debian_sources.sh)
fetch_sources() {
    debian_sources_init "$MIRROR" "$SUITE" "${JPEG_SUITES[@]}"
    qt_dsc=$(fetch_source qt6-base "$cache/sources" "$SUITE")
    jpeg_dsc=$(fetch_source libjpeg-turbo "$cache/sources" "${JPEG_SUITES[@]}")
}

export EMSDK=/usr/share/emscripten   # Qt runs $EMSDK/emcc to learn its version
emscripten_toolchain=$EMSDK/cmake/Modules/Platform/Emscripten.cmake
host_cmake_dir=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/cmake
# Our changes to Qt's sources, each saying what it changes and why: those both
# Qt builds take, then the web's own.
qt_patches=$here/scripts/qt-patches:$here/scripts/web/qt-patches

exec 9>"$cache/.lock"
flock 9
fetch_sources
qt_version=$(upstream_version "$qt_dsc")
jpeg_version=$(upstream_version "$jpeg_dsc")
emcc_version=$("$EMSDK/emcc" --version | head -n1)

jpeg_key=$(key_of "$(basename "$jpeg_dsc")" "$emcc_version" "${JPEG_OPTIONS[@]}")
jpeg_prefix=$cache/wasm-jpeg-$jpeg_version-$jpeg_key
if [[ ! -f $jpeg_prefix/.complete ]]; then
    rm -rf "$jpeg_prefix"
    log "building libjpeg-turbo $jpeg_version for WebAssembly"
    build_in_scratch jpeg "$jpeg_key" "$jpeg_dsc" "" emcmake cmake -S {src} -B . -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" "${JPEG_OPTIONS[@]}"
    touch "$jpeg_prefix/.complete"
fi

qt_key=$(key_of "$(basename "$qt_dsc")" "$emcc_version" "${QT_OPTIONS[@]}" \
    "$(patches_digest "$qt_patches")")
qt_prefix=$cache/wasm-qt-$qt_version-$qt_key
if [[ ! -f $qt_prefix/.complete ]]; then
    rm -rf "$qt_prefix"
    log "building Qt $qt_version for WebAssembly"
    started=$SECONDS
    build_in_scratch qt "$qt_key" "$qt_dsc" "$qt_patches" {src}/configure -prefix "$qt_prefix" -qt-host-path /usr \
        "${QT_OPTIONS[@]}" -- -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain"
    log "Qt built in $(( (SECONDS - started) / 60 )) minutes on $jobs cores"
    # The platform plugin is a static library a program must import: Debian's
    # sources turn that import off by default (enable_skip_plugins.patch, its
    # QT_SKIP_AUTO_PLUGIN_INCLUSION), and a program built so stops at start
    # with "Could not find the Qt platform plugin "wasm"". The top-level
    # CMakeLists.txt turns it back on.
    if [[ ! -f $qt_prefix/plugins/platforms/libqwasm.a ]]; then
        log "the built Qt has no WebAssembly platform plugin"; exit 1
    fi
    touch "$qt_prefix/.complete"
fi
rm -rf "$cache/scratch"
env_file=$cache/toolchain-$qt_key-$jpeg_key.env
printf 'DIVISION_TABLE_WEB_QT="%s"\nDIVISION_TABLE_WEB_JPEG="%s"\nDIVISION_TABLE_WEB_ROOT="%s"\n' \
    "$qt_prefix" "$jpeg_prefix" "${DIVISION_TABLE_WEB_ROOT:-}" >"$env_file"
# Which library each prefix holds, built from which source package: the site's
# notices are made from those sources' attribution files.
printf 'DIVISION_TABLE_WEB_SOURCES="Qt=%s=%s;libjpeg-turbo=%s=%s"\n' \
    "$qt_prefix" "$qt_dsc" "$jpeg_prefix" "$jpeg_dsc" >>"$env_file"
log "ready: $qt_prefix, $jpeg_prefix"
echo "$env_file"
