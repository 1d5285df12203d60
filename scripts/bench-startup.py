#!/usr/bin/env python3
"""Start-up time and memory of the program against a floor.

Usage: scripts/bench-startup.py [--build DIR] [--runs N]

For the X11 (xcb, on a private Xvfb) and the offscreen platform, starts the
program's start-up probe (the real window set; leaves at the first paint of
Form1) and the floor (a minimal Qt program showing one empty window of the same
size with a menu bar) alternately, N times each. Time is from just before the
process is started to the first frame of the window (CLOCK_MONOTONIC, printed
by the process); memory is the peak resident set from /usr/bin/time. Then the
probe shows every sheet and both verdict pictures and its peak is compared
with the floor plus the picture memory it holds. Medians are reported."""
import argparse
import os
import statistics
import subprocess
import sys
import time

from private_display import ensure_display


def run_once(program, platform, *args):
    env = dict(os.environ, QT_QPA_PLATFORM=platform)
    start = time.monotonic_ns()
    result = subprocess.run(["/usr/bin/time", "-f", "maxrss-kb %M", program, *args],
                            capture_output=True, text=True, env=env, check=True)
    figures = {}
    for line in (result.stdout + result.stderr).splitlines():
        key, _, value = line.partition(" ")
        if key in ("first-paint-ns", "maxrss-kb", "picture-bytes"):
            figures[key] = int(value)
    figures["startup-ms"] = (figures["first-paint-ns"] - start) / 1e6
    return figures


def median(runs, key):
    return statistics.median(run[key] for run in runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    ensure_display()

    bench = os.path.join(args.build, "bench")
    probe, floor = os.path.join(bench, "startup_probe"), os.path.join(bench, "floor_window")
    print("| platform | program ms | floor ms | ratio | program peak MiB | floor peak MiB | ratio |")
    print("|---|---|---|---|---|---|---|")
    verdicts = []
    for platform in ("xcb", "offscreen"):
        ours, floors = [], []
        for _ in range(args.runs):  # interleaved, so both see the same machine
            floors.append(run_once(floor, platform))
            ours.append(run_once(probe, platform))
        time_ratio = median(ours, "startup-ms") / median(floors, "startup-ms")
        memory_ratio = median(ours, "maxrss-kb") / median(floors, "maxrss-kb")
        verdicts.append((platform, time_ratio, memory_ratio))
        print(f"| {platform} | {median(ours, 'startup-ms'):.1f} | {median(floors, 'startup-ms'):.1f} | "
              f"{time_ratio:.2f} | {median(ours, 'maxrss-kb') / 1024:.1f} | "
              f"{median(floors, 'maxrss-kb') / 1024:.1f} | {memory_ratio:.2f} |")
    for platform, time_ratio, memory_ratio in verdicts:
        print(f"goal on {platform}: start-up ≤ 1.15× the floor: {time_ratio:.2f} "
              f"({'met' if time_ratio <= 1.15 else 'MISSED'}); "
              f"memory at first paint ≤ 1.15×: {memory_ratio:.2f} ({'met' if memory_ratio <= 1.15 else 'MISSED'})")

    # The hidden sheets are finished just after the first paint; count them too.
    settled = [run_once(probe, "xcb", "settled") for _ in range(max(3, args.runs // 3))]
    floors = [run_once(floor, "xcb", "settled") for _ in range(max(3, args.runs // 3))]
    ratio = median(settled, "maxrss-kb") / median(floors, "maxrss-kb")
    print(f"\nSettled, 1.5 s after the first paint (xcb): program {median(settled, 'maxrss-kb') / 1024:.1f} MiB, "
          f"floor {median(floors, 'maxrss-kb') / 1024:.1f} MiB, ratio {ratio:.2f} "
          f"({'met' if ratio <= 1.15 else 'MISSED'})")

    print("\nAfter every sheet has been shown and both verdict pictures revealed (xcb):")
    everything = [run_once(probe, "xcb", "everything") for _ in range(max(3, args.runs // 3))]
    floors = [run_once(floor, "xcb") for _ in range(max(3, args.runs // 3))]
    peak = median(everything, "maxrss-kb") / 1024
    floor_peak = median(floors, "maxrss-kb") / 1024
    pictures = median(everything, "picture-bytes") / 2**20
    budget = (floor_peak + pictures) * 1.10
    print(f"peak {peak:.1f} MiB; floor {floor_peak:.1f} MiB + pictures held {pictures:.1f} MiB "
          f"(decoded and fitted) + 10 % = {budget:.1f} MiB: {'met' if peak <= budget else 'MISSED'}")


if __name__ == "__main__":
    main()
