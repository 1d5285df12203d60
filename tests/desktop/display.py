"""A private X server (Xvfb), bare or under a window manager."""
import os
import re
import select
import subprocess
import time

from .logs import tail
from .outcome import Failure
from .waiting import ended_early, wait_for

SCREEN = "1280x1024x24"
SOCKETS = "/tmp/.X11-unix"


def ensure_socket_folder():
    """X servers put their sockets here; a fresh system may not have the folder yet."""
    if not os.path.isdir(SOCKETS):
        os.makedirs(SOCKETS, exist_ok=True)
        os.chmod(SOCKETS, 0o1777)   # as every X server leaves it: shared, sticky


def displays_in_use():
    """The display numbers X servers hold here: by their lock files, and by their
    abstract sockets, which a server in another container of the same network
    namespace holds too (X clients try that socket first)."""
    in_use = set()
    for name in os.listdir("/tmp"):
        found = re.fullmatch(r"\.X(\d+)-lock", name)
        if found:
            in_use.add(int(found.group(1)))
    try:
        with open("/proc/net/unix") as sockets:
            in_use.update(int(number) for number in re.findall(r"@/tmp/\.X11-unix/X(\d+)", sockets.read()))
    except OSError:
        pass
    return in_use


def read_line(fd, timeout):
    """What is written to `fd` up to a newline, or up to its end or the timeout.
    The server writes the number and the newline apart, and fails should the
    pipe be closed in between."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


def start_xvfb(processes, env, log_path, first=99, attempts=20):
    """Starts Xvfb on a free display and returns its name (":N") once it accepts
    connections (-displayfd: the server writes the number then). Another test
    may claim the same number a moment earlier; then the server ends at once
    and the next free number is tried. -noreset: a client's closing (the
    accessibility bus launcher's brief connection) would otherwise reset the
    server, which drops the root window's properties and refuses connections
    for a moment."""
    ensure_socket_folder()
    number = first - 1
    for _ in range(attempts):
        in_use = displays_in_use()
        number += 1
        while number in in_use:
            number += 1
        read_end, write_end = os.pipe()
        with open(log_path, "wb") as log:
            server = processes.start(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
                                      SCREEN, "-noreset", "-nolisten", "tcp"],
                                     env, pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        os.close(write_end)
        try:
            written = read_line(read_end, timeout=30)
        finally:
            os.close(read_end)
        if written == str(number):
            return ":%d" % number
        if server.poll() is None:   # neither ready nor ended within 30 s
            break
    raise Failure("Xvfb did not start (last tried :%d, status %s):\n%s" % (number, server.poll(), tail(log_path)))


def start_window_manager(processes, env, command, x_display):
    """Starts the window manager and waits until it manages the screen (it has
    set _NET_SUPPORTING_WM_CHECK on the root window, as EWMH managers do)."""
    manager = processes.start([command], env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    root = x_display.screen().root
    check = x_display.intern_atom("_NET_SUPPORTING_WM_CHECK")

    def managing():
        ended_early(manager, command, "at start-up")
        return root.get_full_property(check, 0) is not None
    wait_for(managing, command + " managing the screen", timeout=10)
