#!/usr/bin/env bash
# The set-up's apt_get (scripts/apt_wait.sh) against a private apt state, so
# that the system's package manager is neither waited for nor disturbed: with
# a lock held by another process it says it waits, on whom and for how long,
# and goes on once the lock is free; a real failure of apt still stops it
# with apt's own message; past its patience it goes on and apt says why it
# stops. The locks are held as apt holds them, with fcntl record locks (a
# flock(1) lock would not stop apt at all).
# Usage: apt_lock_wait.sh. Exit status 77 (skipped) when not root (apt-get
# would be run with sudo) or without apt-get.
set -uo pipefail
((EUID == 0)) || { echo "not root: apt_get would ask sudo"; exit 77; }
command -v apt-get >/dev/null || { echo "apt-get not installed"; exit 77; }
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
scratch=$(mktemp -d)
holder=
trap '[[ -n $holder ]] && kill "$holder" 2>/dev/null; rm -rf "$scratch"' EXIT

root=$scratch/root
mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d} "$root"/var/lib/apt/lists/partial \
    "$root"/var/cache/apt/archives/partial "$root"/var/lib/dpkg "$root"/var/log/apt
touch "$root"/etc/apt/sources.list "$root"/var/lib/dpkg/status
echo "Dir \"$root/\";" >"$scratch/apt.conf"
export APT_CONFIG=$scratch/apt.conf

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Holds the lock file $1 for $2 seconds in the background, once it holds it.
hold() {
    rm -f "$scratch/held"
    /usr/bin/python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$1" "$2" >"$scratch/held" &
    holder=$!
    until [[ -s $scratch/held ]]; do sleep 0.05; done
}

# run NAME PATIENCE ARGUMENTS...: apt_get ARGUMENTS... in a fresh shell; its
# output in $scratch/NAME, its status in $status, its seconds in $took.
run() {
    local name=$1 patience=$2 started=$SECONDS
    shift 2
    APT_LOCK_PATIENCE=$patience bash -c 'source "$1"; shift; apt_get "$@"' apt_get \
        "$here/../scripts/apt_wait.sh" "$@" >"$scratch/$name" 2>&1
    status=$? took=$((SECONDS - started))
    sed "s/^/    $name: /" "$scratch/$name"
}

# The lists' lock, which `apt-get update` takes and DPkg::Lock::Timeout does not cover.
hold "$root/var/lib/apt/lists/lock" 3
run update 60 update
grep -q "Waiting for the package manager: $root/var/lib/apt/lists/lock is held by process $holder (python3); waiting up to [0-9]* s more" "$scratch/update" \
    || fail "apt_get update did not say it waits for the lists' lock and on whom"
((status == 0 && took >= 2)) || fail "apt_get update ended with status $status after $took s, not 0 after the lock's 3 s"

# dpkg's front-end lock, which apt-get install takes.
hold "$root/var/lib/dpkg/lock-frontend" 3
run install 60 install -y
grep -q "Waiting for the package manager: $root/var/lib/dpkg/lock-frontend is held by process $holder (python3)" "$scratch/install" \
    || fail "apt_get install did not say it waits for dpkg's front-end lock"
grep -q "The package manager is free; going on" "$scratch/install" || fail "apt_get install did not say it goes on"
((status == 0 && took >= 2)) || fail "apt_get install ended with status $status after $took s, not 0 after the lock's 3 s"

# A real failure stops at once with apt's own message and status.
run missing 60 install -y no-such-package-in-any-archive
grep -q "Unable to locate package no-such-package-in-any-archive" "$scratch/missing" \
    || fail "apt's own message for a missing package was not shown"
((status == 100 && took < 10)) || fail "a missing package ended with status $status after $took s, not apt's 100 at once"
grep -q "Waiting" "$scratch/missing" && fail "apt_get waited with no lock held"

# Past its patience it goes on, and apt says why it stops.
hold "$root/var/lib/dpkg/lock-frontend" 30
run patience 2 install -y
grep -q "Waited 2 s for the package manager; going on" "$scratch/patience" || fail "no word on the patience spent"
grep -q "Could not get lock $root/var/lib/dpkg/lock-frontend" "$scratch/patience" \
    || fail "apt's own message about the lock was not shown"
((status == 100 && took < 15)) || fail "past its patience apt_get ended with status $status after $took s, not 100 soon"

((failures == 0)) || exit 1
echo "PASS: apt_get waits for a held lock (saying on whom), goes on once it is free, and stops on apt's own failures"
