# Waiting for Debian's package manager, sourced by the scripts that run apt-get.
#
# A minute after boot unattended-upgrades or a software centre may hold the
# package manager's locks for minutes, and apt-get then stops at once. apt-get
# waits for dpkg's locks itself with DPkg::Lock::Timeout, but not for the
# package lists' lock that `apt-get update` takes (apt 2.6 stops at once), so
# every lock is waited for here first, with a word on who holds it. apt and
# dpkg take them as fcntl record locks, which /proc/locks lists with the
# holder's process id. The lock files are the ones this apt configuration
# names (APT_CONFIG may point elsewhere, as the lock test does).
#
#   apt_get ARGUMENTS...   apt-get ARGUMENTS... once the locks are free, as
#                          root (sudo when not root); its own status and messages
# APT_LOCK_PATIENCE: seconds to wait for the locks in all, 900 unless set.

APT_LOCK_PATIENCE=${APT_LOCK_PATIENCE:-900}
apt_lock_deadline=$((SECONDS + APT_LOCK_PATIENCE))
apt_as_root=()
((EUID == 0)) || apt_as_root=(sudo)

apt_lock_files() {
    local status lists archives
    eval "$(apt-config shell status Dir::State::status/f lists Dir::State::Lists/d archives Dir::Cache::Archives/d)"
    printf '%s\n' "$(dirname "$status")/lock-frontend" "$(dirname "$status")/lock" "${lists%/}/lock" \
        "${archives%/}/lock"
}

# "FILE is held by process PID (NAME)" for the first lock held, or fails.
apt_lock_holder() {
    local file device inode pid name
    while read -r file; do
        read -r device inode < <(stat -L -c '%d %i' "$file" 2>/dev/null) || continue
        # /proc/locks names the file by its device's major and minor number, in hex, and its inode.
        pid=$(awk -v id="$(printf '%02x:%02x:%s' $(((device >> 8) & 0xfff)) \
                                 $(((device & 0xff) | ((device >> 12) & 0xfff00))) "$inode")" \
                  '($2 == "POSIX" || $2 == "OFDLCK") && $6 == id { print $5; exit }' /proc/locks)
        [[ -n $pid ]] || continue
        name=$(cat "/proc/$pid/comm" 2>/dev/null) || name="gone since"
        if [[ $pid == -1 ]]; then echo "$file is held by a process whose id the system does not tell"
        else echo "$file is held by process $pid ($name)"; fi
        return 0
    done < <(apt_lock_files)
    return 1
}

# Until no lock is held, or the patience is spent (then apt-get says why it stops).
apt_wait_for_locks() {
    local holder said= told=$SECONDS
    while holder=$(apt_lock_holder); do
        if ((SECONDS >= apt_lock_deadline)); then
            echo "Waited $APT_LOCK_PATIENCE s for the package manager; going on: $holder" >&2
            return 0
        fi
        if [[ $holder != "$said" ]] || ((SECONDS - told >= 60)); then
            echo "Waiting for the package manager: $holder; waiting up to $((apt_lock_deadline - SECONDS)) s more" >&2
            said=$holder told=$SECONDS
        fi
        sleep 1
    done
    [[ -z $said ]] || echo "The package manager is free; going on" >&2
}

apt_get() {
    local status
    while :; do
        apt_wait_for_locks
        # The lock may be taken again between the look and apt-get's own.
        "${apt_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get \
            -o DPkg::Lock::Timeout=$((apt_lock_deadline > SECONDS ? apt_lock_deadline - SECONDS : 0)) "$@" && return 0
        status=$?
        # A failure with every lock free is apt's own (its message is above):
        # only one met at a lock taken meanwhile is worth another try.
        ((SECONDS < apt_lock_deadline)) && apt_lock_holder >/dev/null || return $status
    done
}
