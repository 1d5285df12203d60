#!/usr/bin/env bash
# Runs a command inside the private Debian 13 root that the web build uses on
# Debian 12 (see toolchain.sh): the root as /, the source tree and the toolchain
# cache at their own paths, the host's network. The host's environment comes
# along, but not its certificate file for node, which the root does not have. bubblewrap needs no root where
# unprivileged user namespaces are allowed; as root it simply works.
#   run-in-root.sh ROOT COMMAND [ARGUMENTS...]
set -euo pipefail
root=$1; shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${DIVISION_TABLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/division-table}
mkdir -p "$cache"
binds=(--bind "$here" "$here" --bind "$cache" "$cache")
# A git worktree keeps its repository elsewhere; the build reads the commit time.
common=$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
if [[ -n $common && $common != "$here"/* ]]; then binds+=(--ro-bind "$common" "$common"); fi
exec bwrap --bind "$root" / "${binds[@]}" --proc /proc --dev /dev --tmpfs /tmp \
    --ro-bind /etc/resolv.conf /etc/resolv.conf \
    --setenv DIVISION_TABLE_WEB_ROOT "$root" --setenv HOME "$HOME" \
    --setenv PATH /usr/local/bin:/usr/bin:/bin \
    --unsetenv NODE_EXTRA_CA_CERTS \
    --chdir "$PWD" "$@"
