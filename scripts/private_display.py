"""Shared by the benchmark scripts: run on a private X server when there is none."""
import os
import shutil
import sys


def ensure_display():
    """Re-runs the calling script under xvfb-run unless a display is already set."""
    if "DISPLAY" in os.environ:
        return
    if not shutil.which("xvfb-run"):
        sys.exit("needs xvfb-run (package xvfb) for the X11 figures")
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv])
