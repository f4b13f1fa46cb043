#!/usr/bin/env python3
"""Compares two builds of one benchmark program in one run.

    scripts/bench_compare.py OLD_BINARY NEW_BINARY [--filter REGEX] [--rounds N] [--min-time S]

The two programs take turns, a short run each per round, so a busy machine weighs on both
alike. Prints each benchmark's median real time over all rounds for both, and new / old.
A benchmark that fails in either program (an error it reports, or the program failing as a
whole, as an old build does when it cannot load newer scenes) is listed with the error.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(binary, flt, min_time):
    """Real times by benchmark name, and errors by benchmark name ("*" for the whole program)."""
    proc = subprocess.run([binary, "--benchmark_filter=" + flt, "--benchmark_format=json",
                           "--benchmark_min_time=%g" % min_time], capture_output=True, text=True)
    try:
        doc = json.loads(proc.stdout)
    except ValueError:
        doc = None
    if proc.returncode != 0 or doc is None:
        last = (proc.stderr.strip().splitlines() or ["no output"])[-1]
        return {}, {"*": "exit status %d: %s" % (proc.returncode, last)}
    times, errors = {}, {}
    medians = {}  # of benchmarks that repeat and report only their aggregates
    for b in doc.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("run_type", "iteration") == "iteration":
            times.setdefault(name, []).append(b["real_time"])
        elif b.get("aggregate_name") == "median":
            medians[name] = b["real_time"]
    times = {n: statistics.median(t) for n, t in times.items()}
    times.update({n: t for n, t in medians.items() if n not in times})
    return times, errors


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--filter", default=".")
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--min-time", type=float, default=0.2)
    a = ap.parse_args()
    times = {"old": {}, "new": {}}
    errors = {"old": {}, "new": {}}
    names = []  # in the order they first ran
    for r in range(a.rounds):
        order = [("old", a.old), ("new", a.new)] if r % 2 == 0 else [("new", a.new), ("old", a.old)]
        for side, binary in order:
            t, e = run(binary, a.filter, a.min_time)
            for name, v in t.items():
                times[side].setdefault(name, []).append(v)
            errors[side].update(e)
            names += [n for n in list(t) + list(e) if n not in names and n != "*"]
    for side in ("old", "new"):
        if "*" in errors[side]:
            print("%s program failed: %s" % (side, errors[side]["*"]), file=sys.stderr)
    if not names:
        sys.exit("no benchmark ran in either program")
    width = max(len(n) for n in names + ["benchmark (median real time)"])
    print("%-*s %12s %12s %8s" % (width, "benchmark (median real time)", "old", "new", "new/old"))
    failed = False
    for n in names:
        cells = {}
        for side in ("old", "new"):
            if n in times[side]:
                cells[side] = statistics.median(times[side][n])
        if len(cells) == 2:
            print("%-*s %12.3f %12.3f %8.3f" % (width, n, cells["old"], cells["new"], cells["new"] / cells["old"]))
            continue
        failed = True
        why = "; ".join("%s: %s" % (side, errors[side].get(n) or errors[side].get("*") or "did not run")
                        for side in ("old", "new") if side not in cells)
        shown = " ".join("%s %.3f" % (side, cells[side]) for side in cells)
        print("%-*s %s ERROR %s" % (width, n, shown, why))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
