#!/usr/bin/env bash
# Builds the .deb with cpack and runs Debian's lintian on it, as a
# distribution's packager would: no error and no warning may be left; the ones
# that do not apply are overridden, each with its reason, in
# packaging/debian/lintian-overrides, and an override nothing needs any more
# (lintian's unused-override) fails too. Prints everything lintian says,
# overridden tags and notes included.
# Usage: lintian_deb.sh BUILD_DIR. Exit status 77 (skipped) without lintian.
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian not installed"; exit 77; }
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null)
package=$(ls "$scratch"/*.deb)
echo "$(lintian --version) on $(basename "$package")"
# Judged by its report, "E:" and "W:" lines: lintian 2.116 (Debian 12) ends
# with status 2 whenever it shows overridden tags, whatever --fail-on says.
status=0
report=$(lintian --fail-on none --pedantic --display-info --show-overrides "$package" 2>&1) || status=$?
report=$(grep -v '^running with root privileges' <<<"$report" || true)
echo "${report:-(nothing to report)}"
if ((status != 0)); then
    echo "FAIL: lintian could not check the package (status $status)"
    exit 1
fi
if grep -qE '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian reports an error or a warning"
    exit 1
fi
if grep -q ' unused-override ' <<<"$report"; then
    echo "FAIL: an override in packaging/debian/lintian-overrides is no longer needed"
    exit 1
fi
