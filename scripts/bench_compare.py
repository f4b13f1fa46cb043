#!/usr/bin/env python3
"""Compares two builds of one benchmark program in one run.

    scripts/bench_compare.py OLD_BINARY NEW_BINARY [--filter REGEX] [--rounds N] [--min-time S]

The two programs take turns, a short run each per round, so a busy machine weighs on both
alike. Prints each benchmark's median real time over all rounds for both, and new / old.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(binary, flt, min_time):
    out = subprocess.run([binary, "--benchmark_filter=" + flt, "--benchmark_format=json",
                          "--benchmark_min_time=%g" % min_time],
                         check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--filter", default=".")
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--min-time", type=float, default=0.2)
    a = ap.parse_args()
    times = {"old": {}, "new": {}}
    for r in range(a.rounds):
        order = [("old", a.old), ("new", a.new)] if r % 2 == 0 else [("new", a.new), ("old", a.old)]
        for side, binary in order:
            for name, t in run(binary, a.filter, a.min_time).items():
                times[side].setdefault(name, []).append(t)
    names = [n for n in times["new"] if n in times["old"]]
    if not names:
        sys.exit("no benchmark ran in both programs")
    width = max(len(n) for n in names)
    print("%-*s %12s %12s %8s" % (width, "benchmark (median real time)", "old", "new", "new/old"))
    for n in names:
        o, w = statistics.median(times["old"][n]), statistics.median(times["new"][n])
        print("%-*s %12.3f %12.3f %8.3f" % (width, n, o, w, w / o))


if __name__ == "__main__":
    main()
