#!/usr/bin/env bash
# Installs whatever the build, the tests and the benchmarks need from Debian's
# archive (only the missing packages, with sudo when not root), then configures
# and builds the program with the default preset. Sourced by run.sh and test.sh.
set -euo pipefail

PACKAGES=(
    # build
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libjpeg62-turbo-dev libbenchmark-dev libgl-dev
    # faces that stand in for the sheets' classic fonts, with Cyrillic
    fonts-liberation fonts-urw-base35 fonts-dejavu-core
    # a real X server for the smoke test and screenshots
    xvfb xauth openbox python3-xlib
    # the decoder's fuzz test: clang with libFuzzer
    clang libclang-rt-14-dev
    # memory checking, the hardening check, and watching what the program touches
    valgrind devscripts strace
    # desktop files, the .deb, and reading the program as a screen reader does
    desktop-file-utils appstream dpkg-dev at-spi2-core python3-pyatspi dbus
    # the screen reader a blind child uses, with speech, to hear the sheets as they do
    orca speech-dispatcher speech-dispatcher-audio-plugins espeak-ng python3-speechd locales
)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset default
cmake --build --preset default
