#!/usr/bin/env bash
# Installs the .deb into the running system with apt, as a user would, checks
# that the installed program starts and keeps running (offscreen, for three
# seconds), and removes the package again. This changes the system, so the test
# command (scripts/test.sh) calls it only on a disposable CI machine (CI=true) and as root.
# Usage: install_deb.sh BUILD_DIR. Exit status 77 (skipped) when the package is
# installed already (an installation this check must not replace).
set -euo pipefail
build=$(realpath "$1")
if dpkg-query -W -f='${Status}' division-table 2>/dev/null | grep -q "install ok installed"; then
    echo "division-table is installed already: left alone, install check skipped"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/apt_wait.sh"
scratch=$(mktemp -d)
cleanup() {
    apt_get purge -y -qq division-table >/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null)
package=$(ls "$scratch"/*.deb)
apt_get install -y -qq "$package"
status=0
QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/division-table || status=$?
# timeout(1) ends a program that is still running after three seconds with 124.
if ((status != 124)); then
    echo "FAIL: the installed /usr/bin/division-table ended by itself with status $status"
    exit 1
fi
echo "installed $(basename "$package") with apt; /usr/bin/division-table started and was running after 3 s"
