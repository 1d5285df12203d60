#!/usr/bin/env python3
"""Runs the benchmarks and prints each figure beside its reference as a ratio.

Usage: scripts/bench-report.py [--build DIR] [--repetitions N]

Each decode and repaint figure is measured side by side with its reference in
the same iterations (alternating which goes first), and the medians over the
repetitions are reported: a shared, noisy machine moves the absolute times but
hardly the ratios."""
import argparse
import json
import os
import statistics
import subprocess
import sys
from collections import defaultdict


def run(binary, repetitions):
    command = [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
               "--benchmark_min_time=0.2"]
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    output = subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout
    samples = defaultdict(lambda: defaultdict(list))
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        figures = samples[entry["run_name"]]
        figures["real_time"].append(entry["real_time"])
        for key in ("ours_us", "reference_us", "ratio", "ours_Mpx_per_s", "reference_Mpx_per_s"):
            if key in entry:
                figures[key].append(entry[key])
    return {name: {key: statistics.median(values) for key, values in figures.items()}
            for name, figures in samples.items()}


def verdict(ok):
    return "met" if ok else "MISSED"


def pictures_table(results, kind, header, row, goal):
    names = [name.split("/", 1)[1] for name in results if name.startswith(kind + "/")]
    print(header)
    worst = 0.0
    total_ours = total_reference = 0.0
    for name in names:
        figures = results[f"{kind}/{name}"]
        worst = max(worst, figures["ratio"])
        total_ours += figures["ours_us"]
        total_reference += figures["reference_us"]
        print(row(name, figures))
    return worst, total_ours / total_reference


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")

    results = run(os.path.join(bench, "bench_pictures"), args.repetitions)
    worst, overall = pictures_table(
        results, "decode",
        "Decode: the program's decoder against QImage::loadFromData (medians)\n"
        "| picture | ours ms | ours Mpx/s | Qt ms | Qt Mpx/s | ratio |\n|---|---|---|---|---|---|",
        lambda name, f: (f"| {name} | {f['ours_us'] / 1000:.2f} | {f['ours_Mpx_per_s']:.0f} | "
                         f"{f['reference_us'] / 1000:.2f} | {f['reference_Mpx_per_s']:.0f} | {f['ratio']:.2f} |"),
        None)
    print(f"| all ten | | | | | {overall:.2f} |")
    print(f"goal: all ten together < 1.00 ({verdict(overall < 1.0)}); "
          f"each ≤ 1.05, worst {worst:.2f} ({verdict(worst <= 1.05)})\n")

    worst, _ = pictures_table(
        results, "repaint",
        "Repaint: a picture box with its kept pixmap against a plain pixmap of the box's size (medians)\n"
        "| box | box µs | floor µs | ratio |\n|---|---|---|---|",
        lambda name, f: f"| {name} | {f['ours_us']:.1f} | {f['reference_us']:.1f} | {f['ratio']:.2f} |",
        None)
    print(f"goal: every box ≤ 1.20, worst {worst:.2f} ({verdict(worst <= 1.2)})\n")

    results = run(os.path.join(bench, "bench_handlers"), args.repetitions)
    print("Handlers (medians, µs)")
    print("| sheet | Button1Click | with a 1,000,000-char answer | ratio | Button2Click | Timer1Timer |")
    print("|---|---|---|---|---|---|")
    worst = 0.0
    for divisor in range(2, 10):
        check = results[f"check/{divisor}"]["real_time"]
        long_paste = results[f"checkWithALongPaste/{divisor}"]["real_time"]
        worst = max(worst, long_paste / check)
        print(f"| :{divisor} | {check:.2f} | {long_paste:.2f} | {long_paste / check:.2f} | "
              f"{results[f'clear/{divisor}']['real_time']:.2f} | {results[f'tick/{divisor}']['real_time']:.1f} |")
    print(f"goal: a long paste within 10× an ordinary check, worst {worst:.2f} ({verdict(worst <= 10)})")


if __name__ == "__main__":
    sys.exit(main())
