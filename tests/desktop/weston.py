"""A Wayland session: headless Weston with Xwayland."""
import os
import re
import subprocess

from .display import ensure_socket_folder
from .logs import tail, text
from .waiting import ended_early, wait_for

WIDTH, HEIGHT = 1280, 1024


def start_weston(processes, env, log_path):
    """Starts Weston on a socket of its own in XDG_RUNTIME_DIR and returns
    (Wayland socket name, Xwayland's X display name) once Xwayland listens."""
    ensure_socket_folder()   # Xwayland binds its socket there
    socket = "wayland-division-table-%d" % os.getpid()
    # Weston 10 (Debian 12) names its backends by module file, Weston 14 (Debian 13) by name.
    help_run = subprocess.run(["weston", "--help"], capture_output=True, text=True)
    backend = "headless-backend.so" if "headless-backend.so" in help_run.stdout + help_run.stderr else "headless"
    weston = processes.start(["weston", "--backend=" + backend, "--xwayland", "--socket=" + socket,
                              "--width=%d" % WIDTH, "--height=%d" % HEIGHT, "--idle-time=0",
                              "--log=" + log_path],
                             env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)

    def x_display():
        ended_early(weston, "weston", "at start-up", lambda: tail(log_path, 15))
        found = re.search(r"xserver listening on display (:\d+)", text(log_path))
        return found and found.group(1)
    return socket, wait_for(x_display, "Weston's Xwayland display")
