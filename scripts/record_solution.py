#!/usr/bin/env python3
"""Records a level's solution: the autopilot drives truck 0 (or --truck N) along the level's
route markers in the headless game, and the drive is written as the scenario
tests/scenarios/solutions/level_NN.scn, then replayed to prove it finishes.

    python3 scripts/record_solution.py 5            # one level
    python3 scripts/record_solution.py 5 9 --cruise 25
    python3 scripts/record_solution.py --all

Run it from the worktree root after building (build/mudhaul). It prints each level's drive
time against the level's countdown, if it has one.

A level the autopilot cannot do alone (the winch up a face) keeps its opening: when the
solution already holds the line OPENING_END, everything up to it is kept as it stands and
run first, and the autopilot drives on from where it leaves the truck.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from scenes.levels import LEVELS  # noqa: E402

SOLUTIONS = os.path.join(ROOT, "tests", "scenarios", "solutions")
OPENING_END = "# the autopilot drives on from here (scripts/record_solution.py)"


def opening(path):
    """The kept lines of an existing solution up to OPENING_END, or None."""
    if not os.path.exists(path):
        return None
    with open(path) as f:
        lines = f.read().splitlines()
    if OPENING_END not in lines:
        return None
    return lines[:lines.index(OPENING_END) + 1]


def prelude(n, truck):
    lines = ["set int CurLev %d" % n, "set int HighLev %d" % n]
    if truck:
        lines += ["set int currentcarid %d" % truck]
    lines += ["load Game", "expect shown /Levels/Level_%02d" % n, "wait 60 frames"]
    return lines


def epilogue(n):
    return ['wait until log "Level %d" within 2 s' % n, "expect shown InputManager_._Levelcmpt",
            "expect key HighLev == %d" % (n + 1), "expect hidden InputManager_._Levelfailed"]


def record(mudhaul, n, truck, cruise):
    lv = LEVELS[n]
    path = os.path.join(SOLUTIONS, "level_%02d.scn" % n)
    kept = opening(path)
    start = kept or prelude(n, truck)
    with tempfile.TemporaryDirectory() as tmp:
        setup = os.path.join(tmp, "setup.scn")
        with open(setup, "w") as f:
            f.write("\n".join(start) + "\n")
        cmd = [mudhaul, "--scenario", setup, "--autopilot", "/Levels/Level_%02d/Route" % n,
               "--until", "InputManager_._Levelcmpt", "--fail", "InputManager_._Levelfailed", "--cruise", str(cruise)]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("level %d: %s" % (n, run.stderr.strip()))
        drive = run.stdout.strip().splitlines()
    frames = sum(int(l.split()[1]) for l in drive if l.startswith("wait "))
    if kept:
        text = "\n".join(kept + drive + epilogue(n)) + "\n"
    else:
        head = ["# Level %d, %s: a drive of truck %d from the start line to the finish, recorded by" % (n, lv["name"], truck),
                "# scripts/record_solution.py (the autopilot along the route markers, at %s km/h on the straight)."
                % cruise]
        text = "\n".join(head + prelude(n, truck) + drive + epilogue(n)) + "\n"
    with open(path, "w") as f:
        f.write(text)
    replay = subprocess.run([mudhaul, "--scenario", path], capture_output=True, text=True)
    if replay.returncode != 0:
        sys.exit("level %d: the recorded drive does not replay: %s" % (n, replay.stderr.strip()))
    limit = ""
    if lv["countdown"]:
        m, s = lv["countdown"]
        limit = " of a %d s countdown" % (m * 60 + s)
    print("level %d: %.1f s of autopilot%s -> %s" % (n, frames / 60.0, limit, os.path.relpath(path, ROOT)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("levels", nargs="*", type=int)
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--truck", type=int, default=0)
    ap.add_argument("--cruise", type=float, default=30.0)
    ap.add_argument("--mudhaul", default=os.path.join(ROOT, "build", "mudhaul"))
    a = ap.parse_args()
    levels = range(len(LEVELS)) if a.all else a.levels
    if not levels:
        ap.error("name the levels to record, or --all")
    for n in levels:
        if not 0 <= n < len(LEVELS):
            ap.error("no level %d (there are %d)" % (n, len(LEVELS)))
        record(a.mudhaul, n, a.truck, a.cruise)


if __name__ == "__main__":
    main()
