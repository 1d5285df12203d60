# shellcheck shell=bash
# What the toolchain scripts (scripts/windows/toolchain.sh, scripts/web/toolchain.sh)
# share: Debian source packages fetched with a private apt state, so that the
# system's sources and lists stay as they are, and built once in a scratch folder.
# Sourced; the caller sets `cache` (its toolchain cache) and `jobs`.

key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }

private_apt() {
    apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

# Source indexes of the suites named, from the mirror, refreshed when the suites
# change and once a day.   $1 mirror, the rest: suites
debian_sources_init() {
    local mirror=$1 suite; shift
    apt_dir=$cache/apt
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    for suite in "$@"; do
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main"
    done | sort -u >"$apt_dir/sources.list"
    if ! cmp -s "$apt_dir/sources.list" "$apt_dir/state/sources.list" \
        || [[ -z "$(find "$apt_dir/state/lists" -name '*_Sources*' -mmin -1440 2>/dev/null)" ]]; then
        private_apt update >&2
        cp "$apt_dir/sources.list" "$apt_dir/state/sources.list"
    fi
}

# Prints the .dsc of a source package in a folder, downloading it from the
# first of the suites that has it when the folder holds none yet.
#   $1 package, $2 folder, the rest: suites
fetch_source() {
    local package=$1 folder=$2 suite; shift 2
    mkdir -p "$folder"
    if ! ls "$folder/${package}"_*.dsc >/dev/null 2>&1; then
        for suite in "$@"; do
            (cd "$folder" && private_apt source --download-only "$package/$suite" >&2) && break
        done
    fi
    ls "$folder/${package}"_*.dsc | sort -V | tail -n1
}

# Unpacks a .dsc (Debian's patches applied) into a fresh folder. apt has checked
# every file against the archive's signed index; the uploader's own signature on
# the .dsc would need Debian's developer keyring, so dpkg-source skips it.
unpack() { rm -rf "$2"; mkdir -p "$(dirname "$2")"; dpkg-source --no-check -x "$1" "$2" >/dev/null; }
upstream_version() { basename "$1" .dsc | sed 's/^[^_]*_\(.*\)$/\1/; s/^[0-9]*://; s/[-+].*//'; }

# Our patches to a source package: the .patch files in folders separated by
# ":", folder by folder, each folder's in name order; and a digest of them all,
# for the key of what they are applied to.
patch_files() {   # $1 folders
    local folder patch folders
    IFS=: read -ra folders <<<"$1"
    for folder in "${folders[@]}"; do
        for patch in "$folder"/*.patch; do
            if [[ -e $patch ]]; then printf '%s\n' "$patch"; fi
        done
    done
}
patches_digest() {   # $1 folders
    local patch
    while IFS= read -r patch; do cat "$patch"; done < <(patch_files "$1") | sha256sum
}

# Unpacks (Debian's patches applied, then ours) and configures in a scratch
# folder, unless an interrupted build of the same key is there to go on with;
# then builds, installs, and clears the folder.
#   $1 name, $2 key, $3 .dsc, $4 our patches' folders (see patch_files; or "");
#   the rest: the configure command, run in the build folder with {src} for the
#   source folder.
build_in_scratch() {
    local name=$1 key=$2 dsc=$3 patches=$4; shift 4
    local src=$cache/scratch/$name-src build=$cache/scratch/$name-build patch
    if [[ "$(cat "$build/.key" 2>/dev/null)" != "$key" || ! -f $build/build.ninja ]]; then
        unpack "$dsc" "$src"
        while IFS= read -r patch; do
            patch -d "$src" -p1 --quiet <"$patch"
        done < <(patch_files "$patches")
        rm -rf "$build"; mkdir -p "$build"
        (cd "$build" && "${@//\{src\}/$src}" >&2)
        echo "$key" >"$build/.key"
    fi
    cmake --build "$build" --parallel "$jobs" >&2
    cmake --install "$build" >&2
    rm -rf "$src" "$build"
}
