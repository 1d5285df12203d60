#!/usr/bin/env python3
"""CPU used by the program sitting idle with all eight titles ticking.

Usage: scripts/bench-idle.py [--build DIR] [--seconds N]

Starts the program on a private Xvfb (xcb) and on the offscreen platform, lets
it settle for three seconds, then reads its CPU time (user + system, from
/proc/PID/stat) over N seconds (default 60) of doing nothing but ticking."""
import argparse
import os
import subprocess
import sys
import time

from private_display import ensure_display

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime, stime


def measure(program, platform, seconds):
    child = subprocess.Popen([program], env=dict(os.environ, QT_QPA_PLATFORM=platform),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)
        before, start = cpu_seconds(child.pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(child.pid) - before, time.monotonic() - start
    finally:
        child.kill()
        child.wait()
    return used, elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    ensure_display()
    program = os.path.join(args.build, "division-table")
    for platform in ("xcb", "offscreen"):
        used, elapsed = measure(program, platform, args.seconds)
        share = 100 * used / elapsed
        print(f"{platform}: {used:.2f} s CPU in {elapsed:.0f} s = {share:.3f} % of one core "
              f"(goal < 0.5 %: {'met' if share < 0.5 else 'MISSED'})")


if __name__ == "__main__":
    main()
