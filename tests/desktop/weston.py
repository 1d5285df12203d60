"""A Wayland session: headless Weston with Xwayland."""
import os
import re
import subprocess

from .display import ensure_socket_folder
from .outcome import Failure
from .waiting import wait_for

WIDTH, HEIGHT = 1280, 1024


def log_text(path):
    try:
        with open(path, errors="replace") as log:
            return log.read()
    except OSError:
        return ""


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
        if weston.poll() is not None:
            tail = "\n".join(log_text(log_path).splitlines()[-15:])
            raise Failure("weston ended with status %s:\n%s" % (weston.returncode, tail))
        found = re.search(r"xserver listening on display (:\d+)", log_text(log_path))
        return found and found.group(1)
    return socket, wait_for(x_display, "Weston's Xwayland display")
