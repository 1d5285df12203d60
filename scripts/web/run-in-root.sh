#!/usr/bin/env bash
# Runs a command inside the private Debian 13 root that the web build uses on
# Debian 12 (see toolchain.sh): the root as /, the source tree and the toolchain
# cache at their own paths, the host's network. The host's environment comes
# along, but not its certificate file for node, which the root does not have.
# bubblewrap needs no root where unprivileged user namespaces are allowed; as
# root it simply works, except inside a chroot (some build containers), where
# "/" is no mount point and bubblewrap cannot set up its mounts: there the same
# is done by hand, in a mount namespace of our own that ends with the command.
#   run-in-root.sh ROOT COMMAND [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${DIVISION_TABLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/division-table}
mkdir -p "$cache"
# A git worktree keeps its repository elsewhere; the build reads the commit time.
common=$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
[[ -n $common && $common != "$here"/* ]] || common=

if [[ ${1:-} == --in-own-namespace ]]; then
    shift; root=$1; shift
    # /tmp first: mounted after the binds it would hide a tree that lies under /tmp.
    mount -t tmpfs -o mode=1777 root-tmp "$root/tmp"
    for path in "$here" "$cache" ${common:+"$common"}; do
        mkdir -p "$root$path"
        mount --rbind "$path" "$root$path"
    done
    [[ -z $common ]] || mount -o remount,bind,ro "$root$common"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind /etc/resolv.conf "$root/etc/resolv.conf"
    exec chroot "$root" /usr/bin/env -u NODE_EXTRA_CA_CERTS -C "$PWD" \
        DIVISION_TABLE_WEB_ROOT="$root" HOME="$HOME" PATH=/usr/local/bin:/usr/bin:/bin "$@"
fi

root=$1; shift
if ! bwrap --bind / / true 2>/dev/null && ((EUID == 0)); then
    exec unshare --mount --propagation unchanged -- "$0" --in-own-namespace "$root" "$@"
fi
binds=(--bind "$here" "$here" --bind "$cache" "$cache")
[[ -z $common ]] || binds+=(--ro-bind "$common" "$common")
# /tmp first: mounted after the binds it would hide a tree that lies under /tmp.
exec bwrap --bind "$root" / --tmpfs /tmp "${binds[@]}" --proc /proc --dev /dev \
    --ro-bind /etc/resolv.conf /etc/resolv.conf \
    --setenv DIVISION_TABLE_WEB_ROOT "$root" --setenv HOME "$HOME" \
    --setenv PATH /usr/local/bin:/usr/bin:/bin \
    --unsetenv NODE_EXTRA_CA_CERTS \
    --chdir "$PWD" "$@"
