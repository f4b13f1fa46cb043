#!/usr/bin/env python3
"""Runs every benchmark program of a build once, briefly, for its self-checks alone.

    scripts/bench_check.py [BUILD_DIR] [--jobs N] [--min-time S]

A benchmark whose set-up or own check fails (the two trucks of the matched-motion benchmark
apart, a commit where nothing changed, a level that did not load) marks itself with an error
instead of a time; Google Benchmark still exits 0, so nothing would notice. This runs each
program under BUILD_DIR/bench (default build/) with a tiny minimum time and fails, listing
every failure, when a program fails, reports an error, or reports no benchmark at all. The
times it sees mean nothing: scripts/bench_compare.py is the tool for timing.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import time


def check(binary, min_time):
    """(seconds, benchmarks run, failures) of one program."""
    started = time.monotonic()
    proc = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=%g" % min_time],
                          capture_output=True, text=True)
    seconds = time.monotonic() - started
    try:
        doc = json.loads(proc.stdout)
    except ValueError:
        doc = None
    if proc.returncode != 0 or doc is None:
        last = (proc.stderr.strip().splitlines() or ["no output"])[-1]
        return seconds, 0, ["exit status %d: %s" % (proc.returncode, last)]
    runs = doc.get("benchmarks", [])
    failures = ["%s: %s" % (b.get("run_name", b["name"]), b.get("error_message", "error"))
                for b in runs if b.get("error_occurred")]
    names = {b.get("run_name", b["name"]) for b in runs}
    if not names:
        failures.append("no benchmark ran")
    return seconds, len(names), sorted(set(failures))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default=os.path.join(root, "build"))
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument("--min-time", type=float, default=0.001, help="seconds per benchmark (default 0.001)")
    args = ap.parse_args()
    bench_dir = os.path.join(args.build, "bench")
    programs = sorted(os.path.join(bench_dir, f) for f in os.listdir(bench_dir) if f.startswith("bench_")
                      and os.access(os.path.join(bench_dir, f), os.X_OK)) if os.path.isdir(bench_dir) else []
    if not programs:
        print("bench_check: no benchmark programs in %s" % bench_dir, file=sys.stderr)
        return 1
    failed = 0
    started = time.monotonic()
    # The slowest first, so the pool's last job is not the longest one.
    order = sorted(programs, key=lambda p: os.path.basename(p) != "bench_render")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = {p: pool.submit(check, p, args.min_time) for p in order}
        for p in programs:
            seconds, count, failures = results[p].result()
            name = os.path.basename(p)
            print("%-20s %3d benchmarks %6.1f s  %s" % (name, count, seconds, "FAILED" if failures else "ok"))
            for f in failures:
                print("    " + f)
            failed += 1 if failures else 0
    print("bench_check: %d of %d programs failed a check (%.0f s)" % (failed, len(programs),
                                                                      time.monotonic() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
