#!/usr/bin/env bash
# Installs whatever the build, the tests and the benchmarks need from Debian's
# archive (only the missing packages, with sudo when not root), then configures
# and builds the program with the default preset. Run first by run.sh and test.sh.
# With --windows it installs instead what the Windows cross-build and its tests
# under Wine need, and builds nothing (scripts/build-windows.sh runs it so);
# with --web, what the web build needs (scripts/build-web.sh runs it so).
# Runs on Debian 12 and 13; names that depend on the release (the clang runtime
# that carries libFuzzer) are looked up in the archive, not written down here.
set -euo pipefail

PACKAGES=(
    # build
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libjpeg-dev libbenchmark-dev libgl-dev
    # faces that stand in for the sheets' classic fonts, with Cyrillic
    fonts-liberation fonts-urw-base35 fonts-dejavu-core
    # a real X server for the smoke test and screenshots
    xvfb xauth openbox python3-xlib
    # a Wayland session (headless Weston with Xwayland) for the session test
    weston xwayland qt6-wayland
    # the decoder's fuzz test: clang with libFuzzer (its runtime is added below)
    clang
    # memory checking, the hardening check, and watching what the program touches
    valgrind devscripts strace
    # desktop files, the .deb, and reading the program as a screen reader does
    desktop-file-utils appstream dpkg-dev lintian at-spi2-core python3-pyatspi dbus
    # the screen reader a blind child uses, with speech, to hear the sheets as they do
    orca speech-dispatcher speech-dispatcher-audio-plugins espeak-ng python3-speechd locales
    # the desktop-session library's own test ends a session with a Wine prefix in it
    wine wine64
    # the web build's tests: the three engines children's browsers use (WebKitGTK on Xvfb)
    chromium firefox-esr webkit2gtk-driver
)
WINDOWS_PACKAGES=(
    # the cross compiler, and Qt's and libjpeg-turbo's sources unpacked as Debian has them
    build-essential cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    dpkg-dev xz-utils debian-archive-keyring python3 nasm
    # the release's own Qt tools (moc, rcc) serve the cross-build: no host Qt to build
    qt6-base-dev qt6-base-dev-tools
    # the installers: the per-user one (NSIS), and the per-machine .msi (wixl),
    # finished and read back with libmsi (its Python bindings, msiinfo); 7-Zip
    # lists what the NSIS installer holds
    nsis wixl msitools gir1.2-libmsi-1.0 python3-gi 7zip
    # the program, its installer and its tests under Wine, on a private X server,
    # with the faces Wine offers in place of the sheets' Windows fonts
    wine wine64 xvfb xauth python3-xlib xclip icoutils
    fonts-liberation fonts-urw-base35 fonts-dejavu-core
)
# The web build (scripts/build-web.sh) needs Debian 13's emscripten and Qt 6.8
# tools: on Debian 13 from the system, elsewhere in a private Debian 13 root
# that scripts/web/toolchain.sh makes with mmdebstrap (the same packages, its
# ROOT_PACKAGES) and enters with bubblewrap.
WEB_PACKAGES_TRIXIE=(
    emscripten cmake ninja-build python3 qt6-base-dev qt6-base-dev-tools
    dpkg-dev xz-utils debian-archive-keyring
    fonts-liberation fonts-urw-base35 fonts-dejavu-core python3-fonttools gzip brotli
)
WEB_PACKAGES_OTHER=(mmdebstrap bubblewrap uidmap debian-archive-keyring git)   # uidmap: both without root
windows=false
web=false
if [[ "${1:-}" == --windows ]]; then
    windows=true
    PACKAGES=("${WINDOWS_PACKAGES[@]}")
elif [[ "${1:-}" == --web ]]; then
    web=true
    if [[ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" == trixie ]]; then
        PACKAGES=("${WEB_PACKAGES_TRIXIE[@]}")
    else
        PACKAGES=("${WEB_PACKAGES_OTHER[@]}")
    fi
fi

# apt_get waits for another package manager (unattended-upgrades, a software
# centre) to finish, saying so, rather than stopping at its lock.
source "$(dirname "${BASH_SOURCE[0]}")/apt_wait.sh"
apt_updated=false
apt_update() {
    $apt_updated && return
    apt_get update -qq
    apt_updated=true
}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
in_archive() { [[ -n "$(apt-cache show --no-all-versions "$1" 2>/dev/null)" ]]; }

missing=()
for package in "${PACKAGES[@]}"; do
    installed "$package" || missing+=("$package")
done
# Node and npm drive the browsers; a node installed from elsewhere is used as it is.
if ! $windows; then
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
fi
if ((${#missing[@]})); then apt_update; fi

# libFuzzer comes with the clang runtime of clang's own major version
# (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on Debian 13).
if $windows || $web; then
    clang_major=
elif command -v clang >/dev/null; then
    clang_major=$(clang -dumpversion | cut -d. -f1)
else
    clang_major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]\+\)$/\1/p' | head -n1)
fi
if [[ -n "$clang_major" ]]; then
    runtime=libclang-rt-$clang_major-dev
    if ! installed "$runtime"; then
        apt_update
        if in_archive "$runtime"; then missing+=("$runtime")
        else echo "$runtime is not in the archive: the decoder fuzz test will be skipped"; fi
    fi
fi

# Anything the archive does not offer is left out; its tests then skip with the reason.
wanted=()
for package in "${missing[@]}"; do
    if in_archive "$package"; then wanted+=("$package")
    else echo "$package is not in the archive: left out"; fi
done
# On a disposable CI machine dpkg need not sync every file it unpacks (against a
# power cut that would only lose the machine): a sixth less time for the install.
dpkg_options=()
if [[ "${CI:-}" == true ]]; then dpkg_options=(-o DPkg::Options::=--force-unsafe-io); fi
if ((${#wanted[@]})); then
    echo "Installing: ${wanted[*]}"
    apt_get install -y -qq --no-install-recommends "${dpkg_options[@]}" "${wanted[@]}"
fi

if $windows || $web; then exit 0; fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Two builds of one commit give identical files: Qt's resource compiler stores a
# time with every built-in picture, and takes SOURCE_DATE_EPOCH over the files' own.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$commit_time
fi
# The browser tests' npm packages, exactly as locked, again only when the lock
# changed; npm's cache stays beside the toolchain cache, out of the tree and of ~/.npm.
web_tests=tests/web
if command -v npm >/dev/null && ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
    npm ci --prefix "$web_tests" --ignore-scripts --no-audit --no-fund \
        --cache "${XDG_CACHE_HOME:-$HOME/.cache}/division-table/npm"
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"
fi

cmake --preset default
cmake --build --preset default
