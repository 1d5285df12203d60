#!/usr/bin/env bash
# Builds the .deb with cpack twice and checks that the two are identical byte for
# byte (member times come from the commit, see packaging/source_date_epoch.cmake),
# unpacks it into a scratch root with dpkg -x, and checks that every file lands
# where the desktop looks for it, that its licence and changelog are where
# Debian's policy puts them, that the package declares its library
# dependencies and a maintainer, and that it neither needs nor recommends Qt's
# Wayland backend (the program runs on the X display in a Wayland session).
# Usage: package_deb.sh BUILD_DIR. Exit status 77 (skipped) without dpkg-shlibdeps.
set -euo pipefail
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev not installed"; exit 77; }
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for run in first second; do
    (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/$run" >/dev/null)
done
package=$(ls "$scratch"/first/*.deb)
again="$scratch/second/$(basename "$package")"
if ! cmp -s "$package" "$again"; then
    echo "two packages of one build differ:"
    diff <(dpkg-deb -c "$package") <(dpkg-deb -c "$again") || true
    cmp "$package" "$again" || true
    exit 1
fi
dpkg -x "$package" "$scratch/root"

id=org.tablicadelenia.division_table
for file in usr/bin/division-table \
            "usr/share/applications/$id.desktop" \
            "usr/share/metainfo/$id.metainfo.xml" \
            "usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "usr/share/icons/hicolor/48x48/apps/$id.png" \
            "usr/share/icons/hicolor/32x32/apps/$id.png" \
            usr/share/man/man1/division-table.1.gz; do
    [[ -f "$scratch/root/$file" ]] || { echo "missing from the package: /$file"; exit 1; }
done
# The licence and the changelog, as the package lists them (lintian_deb.sh
# checks their form), the changelog's newest entry the package's own version.
listing=$(dpkg-deb -c "$package")
for file in copyright changelog.Debian.gz; do
    grep -q " \./usr/share/doc/division-table/$file\$" <<<"$listing" \
        || { echo "not in dpkg-deb -c: /usr/share/doc/division-table/$file"; exit 1; }
done
changelog_version=$(zcat "$scratch/root/usr/share/doc/division-table/changelog.Debian.gz" | head -n1 | sed -n 's/^[^ ]* (\([^)]*\)).*/\1/p')
[[ "$changelog_version" == "$(dpkg-deb -f "$package" Version)" ]] \
    || { echo "changelog.Debian.gz is for $changelog_version, the package is $(dpkg-deb -f "$package" Version)"; exit 1; }
[[ -x "$scratch/root/usr/bin/division-table" ]] || { echo "not executable: /usr/bin/division-table"; exit 1; }

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo fonts-liberation; do
    [[ "$depends" == *"$library"* ]] || { echo "Depends lacks $library: $depends"; exit 1; }
done
relations=$(dpkg-deb -f "$package" Depends Pre-Depends Recommends Suggests)
[[ "$relations" != *qt6-wayland* ]] || { echo "the package asks for qt6-wayland: $relations"; exit 1; }
[[ -n "$(dpkg-deb -f "$package" Maintainer)" ]] || { echo "no maintainer"; exit 1; }
echo "$(basename "$package"): $(stat -c %s "$package") bytes, sha256 $(sha256sum < "$package" | cut -d' ' -f1)"
echo "built twice, identical; SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH:-from the commit}"
echo "Depends: $depends"
