#!/usr/bin/python3
"""Start-up of the Windows program under Wine beside the Linux program, measured
side by side on one private X server: process start to the moment Form1 is on
the screen (its X window mapped), alternating the two, medians and their ratio.

The Wine prefix's server is kept running between runs (as it is while anything
else runs under Wine), so the figure is the program's own start under Wine, not
Wine's; the very first start, which also starts Wine, is reported on its own.

Usage: scripts/bench-wine-startup.py [--runs N]
Needs build/default/division-table and build/windows/division-table.exe (with
its Wine prefix, made by `ctest --preset windows`), Xvfb and python3-xlib; runs
in a private desktop session (tests/desktop)."""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from desktop import Session  # noqa: E402
from desktop.wine import Wine  # noqa: E402

LINUX = os.path.join(ROOT, "build", "default", "division-table")
WINDOWS = os.path.join(ROOT, "build", "windows", "division-table.exe")
PREFIX = os.path.join(ROOT, "build", "windows", "wine-prefix")


def time_to_form1(windows, command, environment):
    started = time.monotonic()
    child = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        form1 = None
        while form1 is None:
            if time.monotonic() - started > 60:
                raise RuntimeError("Form1 did not appear within 60 s: " + " ".join(command))
            form1 = windows.find("Form1")
            if form1 is None:
                time.sleep(0.005)
        elapsed = time.monotonic() - started
        windows.close(form1)
        child.wait(timeout=20)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    return elapsed * 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=9)
    arguments = parser.parse_args()
    with Session(display="xvfb", wine=Wine(PREFIX), limit=60 + 40 * arguments.runs) as session:
        wine = session.wine.env
        linux = dict(session.env, QT_QPA_PLATFORM="xcb")
        subprocess.run(["wineserver", "-k"], env=wine, check=False)
        first = time_to_form1(session.windows, ["wine", WINDOWS], wine)
        session.start(["wineserver", "-p", "-f"], env=wine)   # stays up between runs
        times = {"linux": [], "wine": []}
        for _ in range(arguments.runs):
            times["linux"].append(time_to_form1(session.windows, [LINUX], linux))
            times["wine"].append(time_to_form1(session.windows, ["wine", WINDOWS], wine))
    linux_ms, wine_ms = statistics.median(times["linux"]), statistics.median(times["wine"])
    print("Start-up to Form1 on screen, %d interleaved runs each (medians):" % arguments.runs)
    print("| program | ms | ratio |")
    print("|---|---|---|")
    print("| Linux (xcb) | %.0f | 1.00 |" % linux_ms)
    print("| Windows .exe under Wine | %.0f | %.2f |" % (wine_ms, wine_ms / linux_ms))
    print("First start under Wine, Wine's own start included: %.0f ms" % first)
    shipped = os.path.join(os.path.dirname(WINDOWS), "package", "division-table.exe")
    print(".exe size: %.1f MiB as built, %.1f MiB stripped as shipped"
          % (os.path.getsize(WINDOWS) / 2**20, os.path.getsize(shipped) / 2**20))


if __name__ == "__main__":
    main()
