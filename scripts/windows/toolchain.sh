#!/usr/bin/env bash
# Builds what the Windows program links statically: Qt's base module and
# libjpeg-turbo, cross-compiled with MinGW-w64 from Debian's source packages.
# The result is kept outside the tree, under a key made of the versions and the
# options, and reused while the key matches; a build that did not finish is
# never reused. Prints, on its last line, a file of shell variables that tell
# the program's build where they are.
#
# Qt is the running release's own qt6-base: 6.8, the long-term-support release,
# on Debian 13; 6.4 on Debian 12, whose MinGW-w64 headers (version 10) lack the
# UI Automation declarations that Qt 6.8's Windows accessibility is written
# against. A cross build of Qt needs host tools (moc, rcc, uic) of the same
# version: the system's in /usr where they are, else they are built here first.
set -euo pipefail

RELEASE=$(. /etc/os-release && echo "$VERSION_CODENAME")
QT_SUITE=$RELEASE
JPEG_SUITES=("$RELEASE" bookworm trixie)   # the same libjpeg-turbo 2.1.5; the first the mirror serves
TRIPLE=x86_64-w64-mingw32
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
toolchain_file=$here/cmake/mingw-w64-x86_64.cmake
# Our changes to Qt's sources, each saying what it changes and why.
qt_patches=$here/scripts/qt-patches
cache=${DIVISION_TABLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/division-table}/windows
jobs=$(nproc)
log() { printf '[windows toolchain] %s\n' "$*" >&2; }
# shellcheck source=scripts/debian_sources.sh
source "$here/scripts/debian_sources.sh"
# shellcheck source=scripts/qt_unused_features.sh
source "$here/scripts/qt_unused_features.sh"

# Only what the program uses: Core, Gui, Widgets and Test, the Windows and
# offscreen platform plugins, PNG for the icon. Pictures are decoded by our
# own libjpeg-turbo, so Qt's bundled libjpeg stays out of the static link.
QT_TARGET_OPTIONS=(
    -release -static -static-runtime -optimize-size
    -nomake examples -nomake tests -nomake benchmarks
    -no-opengl -no-dbus -no-icu -no-feature-vulkan
    -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-pcre -qt-harfbuzz -qt-doubleconversion
    -qt-freetype -no-fontconfig
    -no-feature-network -no-feature-sql -no-feature-concurrent -no-feature-xml
    -no-feature-printsupport -no-feature-tabletevent -no-feature-sessionmanager
    -no-feature-windeployqt -no-feature-androiddeployqt
    # CET needs a linker MinGW lacks.
    -no-feature-intelcet
    # Direct2D stays, since Gui compiles its DirectWrite font database only with
    # it; Direct2D 1.1 only adds the Direct2D platform plugin, a second Windows
    # platform the program never loads (about a tenth of the build).
    -no-feature-direct2d1_1
    "${QT_UNUSED_FEATURE_OPTIONS[@]}"
)
# Qt 6.7 and later: compiled as unity (jumbo) sources, about twice as fast on two
# cores; and no stack-clash probes, on which MinGW's GCC crashes with SEH
# unwinding (Windows probes large frames itself, __chkstk).
QT_TARGET_OPTIONS_SINCE_6_7=(-unity-build -no-feature-stack_clash_protection)
# Host tools only: no GUI, no libraries beyond QtCore.
QT_HOST_OPTIONS=(
    -release -no-gui -no-widgets -no-dbus -no-opengl -no-icu
    -nomake examples -nomake tests -nomake benchmarks
    -no-feature-network -no-feature-sql -no-feature-testlib -no-feature-concurrent
    -no-feature-xml -no-feature-printsupport
)
JPEG_OPTIONS=(
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    -DREQUIRE_SIMD=ON -DCMAKE_BUILD_TYPE=Release
)

# --- sources, with a private apt state (see debian_sources.sh)
fetch_sources() {
    debian_sources_init http://deb.debian.org/debian "$QT_SUITE" "${JPEG_SUITES[@]}"
    # One folder per suite, so that each release finds its own Qt.
    qt_dsc=$(fetch_source qt6-base "$cache/sources/$QT_SUITE" "$QT_SUITE")
    jpeg_dsc=$(fetch_source libjpeg-turbo "$cache/sources/libjpeg-turbo" "${JPEG_SUITES[@]}")
}

build_host_qt() {   # $1 = prefix, $2 = key
    log "building Qt $qt_version host tools (about 10 minutes)"
    build_in_scratch qt-host "$2" "$qt_dsc" "" {src}/configure -prefix "$1" "${QT_HOST_OPTIONS[@]}"
}

build_target_qt() {   # $1 = prefix, $2 = host path, $3 = host CMake packages, $4 = key
    log "cross-building Qt $qt_version for Windows (about 25 to 35 minutes on two cores)"
    build_in_scratch qt-target "$4" "$qt_dsc" "$qt_patches" {src}/configure -prefix "$1" -qt-host-path "$2" \
        "${QT_TARGET_OPTIONS[@]}" -- -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DQT_HOST_PATH_CMAKE_DIR="$3"
}

build_target_jpeg() {   # $1 = prefix, $2 = key
    log "cross-building libjpeg-turbo $jpeg_version for Windows"
    build_in_scratch jpeg "$2" "$jpeg_dsc" "" cmake -S {src} -B . -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$1" "${JPEG_OPTIONS[@]}"
}

system_qt_version() {
    local config=/usr/lib/$(gcc -dumpmachine)/cmake/Qt6/Qt6ConfigVersionImpl.cmake
    [[ -f $config ]] || config=/usr/lib/$(gcc -dumpmachine)/cmake/Qt6/Qt6ConfigVersion.cmake
    sed -n 's/^ *set(PACKAGE_VERSION "\([0-9.]*\)").*/\1/p' "$config" 2>/dev/null | head -n1
}

# One build at a time per cache (two would share the scratch folder).
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

fetch_sources
qt_version=$(upstream_version "$qt_dsc")
jpeg_version=$(upstream_version "$jpeg_dsc")
cross_compiler=$("$TRIPLE-g++-posix" --version | head -n1)
if [[ "$(printf '%s\n' 6.7 "$qt_version" | sort -V | head -n1)" == 6.7 ]]; then
    QT_TARGET_OPTIONS+=("${QT_TARGET_OPTIONS_SINCE_6_7[@]}")
fi

# Host tools: the system's when they are Qt's own version, else built once here.
if [[ "$(system_qt_version)" == "$qt_version" && -x /usr/lib/qt6/libexec/moc ]]; then
    host_path=/usr
    host_cmake_dir=/usr/lib/$(gcc -dumpmachine)/cmake   # Debian's multiarch layout
else
    host_key=$(key_of "$(basename "$qt_dsc")" "$(g++ --version | head -n1)" "${QT_HOST_OPTIONS[@]}")
    host_path=$cache/qt-host-$qt_version-$host_key
    if [[ ! -f $host_path/.complete ]]; then
        rm -rf "$host_path"
        build_host_qt "$host_path" "$host_key"
        touch "$host_path/.complete"
    fi
    host_cmake_dir=$host_path/lib/cmake
fi

# libjpeg-turbo and Qt each in a prefix of its own, under its own key.
jpeg_key=$(key_of "$(basename "$jpeg_dsc")" "$cross_compiler" "$(nasm -v)" "${JPEG_OPTIONS[@]}" \
    "$(sha256sum <"$toolchain_file")")
jpeg_prefix=$cache/win64-jpeg-$jpeg_version-$jpeg_key
if [[ ! -f $jpeg_prefix/.complete ]]; then
    rm -rf "$jpeg_prefix"
    build_target_jpeg "$jpeg_prefix" "$jpeg_key"
    touch "$jpeg_prefix/.complete"
fi

qt_key=$(key_of "$(basename "$qt_dsc")" "$cross_compiler" "$host_path" "${QT_TARGET_OPTIONS[@]}" \
    "$(sha256sum <"$toolchain_file")" "$(patches_digest "$qt_patches")")
qt_prefix=$cache/win64-qt-$qt_version-$qt_key
if [[ ! -f $qt_prefix/.complete ]]; then
    rm -rf "$qt_prefix"
    build_target_qt "$qt_prefix" "$host_path" "$host_cmake_dir" "$qt_key"
    touch "$qt_prefix/.complete"
fi
rm -rf "$cache/scratch"
# What the program's build reads: the prefixes (a CMake list), Qt's host tools,
# and which library each prefix holds, built from which source package (the
# packages' notices are made from those sources' attribution files).
env_file=$cache/toolchain-$qt_key-$jpeg_key.env
printf 'DIVISION_TABLE_WINDOWS_PREFIX="%s;%s"\nDIVISION_TABLE_QT_HOST_PATH="%s"\nDIVISION_TABLE_QT_HOST_PATH_CMAKE_DIR="%s"\n' \
    "$qt_prefix" "$jpeg_prefix" "$host_path" "$host_cmake_dir" >"$env_file"
printf 'DIVISION_TABLE_WINDOWS_SOURCES="Qt=%s=%s;libjpeg-turbo=%s=%s"\n' \
    "$qt_prefix" "$qt_dsc" "$jpeg_prefix" "$jpeg_dsc" >>"$env_file"
log "ready: $qt_prefix, $jpeg_prefix"
echo "$env_file"
