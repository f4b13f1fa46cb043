#!/usr/bin/env python3
"""Checks that the levels of "Game" ask something of the player (run by CTest):

- from level 5 on, holding full throttle straight ahead does not finish a level: a probe
  holds it for the level's countdown (or FREE_RUN seconds on an untimed level) and the level
  must not be complete; the probe is shown to work on level 0, which it does finish;
- every level has its solution, and past the first band no solution arrives in under
  MIN_DRIVE seconds;
- each timed level's solution uses at least half of its countdown;
- no solution drive sets off the rollover warning (a level asks for care, not for a truck on
  the edge of tipping).

    python3 scripts/check_levels.py --mudhaul build/mudhaul
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from scenes.levels import LEVELS  # noqa: E402

SOLUTIONS = os.path.join(ROOT, "tests", "scenarios", "solutions")
FIRST_DEMANDING = 5  # levels before this one may be won by the throttle alone (they teach)
BAND = 10
MIN_DRIVE = 20.0  # seconds: the shortest solution allowed past the first band
FREE_RUN = 150  # seconds of throttle on a level without a countdown


def countdown_seconds(lv):
    if not lv["countdown"]:
        return None
    m, s = lv["countdown"]
    return m * 60 + s


def solution_time(mudhaul, path, at_least, tmp):
    """Replays a solution with `expect time >= at_least` after its last line: None when it
    holds, else what the game's clock read (or why the replay failed)."""
    with open(path) as f:
        lines = f.read().splitlines()
    probe = os.path.join(tmp, os.path.basename(path))
    with open(probe, "w") as f:
        f.write("\n".join(lines + ["expect time >= %.2f" % at_least]) + "\n")
    run = subprocess.run([mudhaul, "--scenario", probe], capture_output=True, text=True)
    if run.returncode == 0:
        return None
    m = re.search(r"line %d: .*: the game's time is ([0-9.]+) s" % (len(lines) + 1), run.stderr)
    return "%s s" % m.group(1) if m else "a failed replay: " + run.stderr.strip()


def rollover_warned(mudhaul, path, tmp):
    """Replays a solution and asks that the rollover warning never went off on the truck
    (its count of warnings stays 0): None when it did not, else what the replay said."""
    with open(path) as f:
        lines = f.read().splitlines()
    probe = os.path.join(tmp, "warned_" + os.path.basename(path))
    with open(probe, "w") as f:
        f.write("\n".join(lines + ["expect field RolloverWarning.warnings == 0"]) + "\n")
    run = subprocess.run([mudhaul, "--scenario", probe], capture_output=True, text=True)
    if run.returncode == 0:
        return None
    if "line %d:" % (len(lines) + 1) in run.stderr:
        return "the rollover warning went off (%s)" % run.stderr.strip().splitlines()[-1]
    return "a failed replay: " + run.stderr.strip()


def throttle_probe(mudhaul, n, seconds, tmp):
    """Holds full throttle, wheels straight, on level n for `seconds`: whether that finished
    the level before anything failed it (a truck that rolls on through the gate after falling
    into a pool has not finished), or None when the probe itself did not run."""
    def run(ending):
        path = os.path.join(tmp, "throttle_%02d.scn" % n)
        with open(path, "w") as f:
            f.write("\n".join([
                "set int CurLev %d" % n, "set int HighLev %d" % n, "load Game",
                "expect shown /Levels/Level_%02d" % n, "wait 60 frames",
                "drive throttle 1", "drive steer 0"] + ending) + "\n")
        r = subprocess.run([mudhaul, "--scenario", path], capture_output=True, text=True)
        if r.returncode == 0:
            return 0
        for line in (8, 9):
            if "line %d:" % line in r.stderr:
                return line
        return None  # an earlier line failed: the probe is broken, not the level
    # Up to the first failure: was the level complete by then?
    first = run(["wait until shown InputManager_._Levelfailed within %d s" % seconds,
                 "expect hidden InputManager_._Levelcmpt"])
    if first == 0:
        return False
    if first == 9:
        return True
    if first is None:
        return None
    # Nothing failed it in that time: is it complete at the end?
    last = run(["wait %d s" % seconds, "expect hidden InputManager_._Levelcmpt"])
    return None if last is None else last == 9


def level_problems(mudhaul, n, tmp):
    """What is wrong with level n: its throttle probe, then its solution."""
    lv = LEVELS[n]
    problems = []
    if n >= FIRST_DEMANDING:
        done = throttle_probe(mudhaul, n, countdown_seconds(lv) or FREE_RUN, tmp)
        if done is None:
            problems.append("level %d: the throttle probe did not run" % n)
        elif done:
            problems.append("level %d (%s) is finished by holding full throttle straight ahead" % (n, lv["name"]))
    path = os.path.join(SOLUTIONS, "level_%02d.scn" % n)
    if not os.path.exists(path):
        return problems + ["level %d has no solution %s" % (n, os.path.relpath(path, ROOT))]
    warned = rollover_warned(mudhaul, path, tmp)
    if warned:
        problems.append("level %d's solution: %s" % (n, warned))
    if n >= BAND:
        seen = solution_time(mudhaul, path, MIN_DRIVE, tmp)
        if seen:
            problems.append("level %d's solution arrives in under %g s: %s" % (n, MIN_DRIVE, seen))
    limit = countdown_seconds(lv)
    if limit:
        seen = solution_time(mudhaul, path, limit / 2, tmp)
        if seen:
            problems.append("level %d's solution takes less than half of its %d s countdown: %s "
                            "(the clock does not matter)" % (n, limit, seen))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--mudhaul", default=os.path.join(ROOT, "build", "mudhaul"))
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    a = ap.parse_args()
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        # The probe must see a finish where there is one, or every level below would pass.
        if throttle_probe(a.mudhaul, 0, 30, tmp) is not True:
            problems.append("the throttle probe does not see level 0 finished: the probe is broken")
        # Each level's runs write files named after the level, so levels can run side by side;
        # the problems are listed in level order all the same.
        with ThreadPoolExecutor(max(1, a.jobs)) as pool:
            for found in pool.map(lambda n: level_problems(a.mudhaul, n, tmp), range(len(LEVELS))):
                problems += found
    for p in problems:
        print("check_levels:", p, file=sys.stderr)
    if problems:
        return 1
    print("check_levels: %d levels, every one from level %d on needs more than the throttle" % (len(LEVELS),
                                                                                               FIRST_DEMANDING))
    return 0


if __name__ == "__main__":
    sys.exit(main())
