#!/usr/bin/env python3
"""Runs the real program for a few seconds under strace and fails if it writes
or creates any file, or opens any socket but the window system's and the
desktop session bus's. Exit status 77 (skipped) where strace is missing.

Usage: no_writes_strace.py PROGRAM"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What the toolkit itself does, not the program, and why it is harmless:
TOOLKIT_ALLOWED = [
    # Without XDG_RUNTIME_DIR set, Qt falls back to /tmp/runtime-$USER and
    # creates that directory (mode 0700) for its sockets; it writes nothing in it.
    re.compile(r'mkdir\("/tmp/runtime-[^"]*", 0700\)'),
    # Helpers the session-bus library may start open /dev/null for their output.
    re.compile(r'open(at)?\((AT_FDCWD, )?"/dev/null"'),
]

WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND")
OPEN_CALL = re.compile(r'\b(open|openat|openat2|creat)\(.*?"([^"]*)"(.*)')
CHANGING_CALL = re.compile(r"\b(mkdir|mkdirat|unlink|unlinkat|rename|renameat2?|link|linkat|symlink|"
                           r"symlinkat|truncate|chmod|fchmodat|utimensat)\(")
SOCKET_CALL = re.compile(r"\bsocket\((AF_\w+)")
CONNECT_CALL = re.compile(r'\bconnect\(\d+, \{sa_family=(AF_\w+)(?:, sun_path=(@?"[^"]*"))?')
ALLOWED_UNIX_PATHS = re.compile(r'"(/tmp/\.X11-unix/X\d+|/run/user/\d+/bus|/run/dbus/system_bus_socket)"'
                                r'|@"/tmp/(\.X11-unix/X\d+|dbus-[^"]*)"')


def main():
    if not shutil.which("strace"):
        print("strace not installed")
        return 77
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "trace")
        env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        # timeout(1) ends the program after a few seconds of running; strace
        # follows it (-f) and ends with it.
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=%file,%network", "-o", log,
                        "timeout", "-s", "TERM", "4", program],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=40)
        with open(log) as trace:
            lines = trace.read().splitlines()

    faults = []
    for line in lines:
        call = line.split(" ", 1)[1] if " " in line else line
        if any(allowed.search(call) for allowed in TOOLKIT_ALLOWED):
            continue
        if " = -1 " in call:
            continue  # a call that failed changed nothing
        opened = OPEN_CALL.search(call)
        if opened and WRITE_FLAGS.search(opened.group(3)):
            faults.append(f"opened for writing: {call}")
        elif CHANGING_CALL.search(call):
            faults.append(f"changed the file system: {call}")
        socket = SOCKET_CALL.search(call)
        if socket and socket.group(1) != "AF_UNIX":
            faults.append(f"non-local socket: {call}")
        connect = CONNECT_CALL.search(call)
        if connect and (connect.group(1) != "AF_UNIX" or not ALLOWED_UNIX_PATHS.search(connect.group(2) or "")):
            faults.append(f"unexpected connection: {call}")
    print(f"{len(lines)} file and network calls traced")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
