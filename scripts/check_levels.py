#!/usr/bin/env python3
"""Checks that the levels of "Game" ask what they claim of the player, and prints how hard
each one is (run by CTest on the optimised build; the levels are designed with it too:
change the data, rerun, look at the table).

For every level:
- from level 5 on, holding full throttle straight ahead does not finish it: a probe holds it
  for the level's countdown (or FREE_RUN seconds on an untimed level) and the level must not
  be complete (a truck that rolls on through the gate after a failure has not finished); the
  probe is shown to work on level 1, which it does finish (level 0 has a cliff to winch up);
- a truck left alone on the start line, handbrake off, stays within START_DRIFT metres of
  where it stood for START_WAIT seconds;
- it has its solution, past the first band no solution arrives in under MIN_DRIVE seconds,
  each timed level's solution uses at least half of its countdown, and no solution drive sets
  off the rollover warning;
- a level that claims the winch is not finished by the autopilot without it with any of the
  trucks, each at its strongest tuning (pulling gearing, soft tyres, high ride, chains), and
  its solution finishes it with the winch;
- its difficulty: the share of autopilot drives (cruise speeds CRUISES by trucks TRUCKS, with
  the winch where the level has winch points) that do not finish, in tenths, plus a point for
  each SECONDS_A_POINT seconds of its solution's drive. Each band's median difficulty must be
  above the band before it.

The start at rest, the winch claims and the rising bands are measured and printed on every
run, but refused only with --strict (all three, or those named: --strict rest,winch,bands),
and with --strict-from N only on levels N and up (a band's rise over the band before it
counts as the later band's); a check named as CHECK:N is refused from level N on whatever
--strict-from says (--strict rest,winch:50: every start at rest, every winch claim from 50).
Where the levels do not all meet them yet (the table says which), CTest holds the rest.

    python3 scripts/check_levels.py --mudhaul build/mudhaul [--table levels.md] [--jobs 8] [--strict]
        [--strict-from 50] [--strict rest,winch:50]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from record_solution import WINCH_BUTTON  # noqa: E402
from scenes.levels import LEVELS  # noqa: E402

SOLUTIONS = os.path.join(ROOT, "tests", "scenarios", "solutions")
FIRST_DEMANDING = 5  # levels before this one may be won by the throttle alone (they teach)
BAND = 10
MIN_DRIVE = 20.0  # seconds: the shortest solution allowed past the first band
FREE_RUN = 150  # seconds of throttle on a level without a countdown
START_WAIT = 10  # seconds a truck is left alone on the start line ...
START_DRIFT = 0.5  # ... and the metres it may move in them
TRUCK_COUNT = 20
CRUISES = (18, 30, 42)  # km/h: the autopilot's speeds for the difficulty figure ...
TRUCKS = (0, 10, 19)  # ... and its trucks (as they come)
SECONDS_A_POINT = 30.0


def countdown_seconds(lv):
    if not lv["countdown"]:
        return None
    m, s = lv["countdown"]
    return m * 60 + s


def run_lines(mudhaul, lines, path, extra=()):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return subprocess.run([mudhaul, "--scenario", path] + list(extra), capture_output=True, text=True)


def opening(n, truck=0, strongest=False):
    """The set-up of a drive of level n with truck `truck`, owned; at its strongest tuning
    the sliders stand where they pull and grip most, and chained tyres are on."""
    lines = ["set int CurLev %d" % n, "set int HighLev %d" % n, "set int currentcarid %d" % truck,
             "set int Car%d 1" % truck]
    if strongest:
        key = "mudhaul.truck%d." % truck
        lines += ["set float %sgearing -1" % key, "set float %styrePressure -1" % key,
                  "set float %srideHeight 1" % key, "set int CarChainedTyre%d 1" % truck,
                  "set int ChainedCarSelected 1"]
    lines += ["load Game", "expect shown /Levels/Level_%02d" % n, "wait 60 frames"]
    if LEVELS[n]["anchors"]:
        lines += ["call InputManager_.tutorialoff"]
    return lines


def solution_time(mudhaul, path, at_least, tmp):
    """Replays a solution with `expect time >= at_least` after its last line: None when it
    holds, else what the game's clock read (or why the replay failed)."""
    with open(path) as f:
        lines = f.read().splitlines()
    run = run_lines(mudhaul, lines + ["expect time >= %.2f" % at_least], os.path.join(tmp, os.path.basename(path)))
    if run.returncode == 0:
        return None
    m = re.search(r"line %d: .*: the game's time is ([0-9.]+) s" % (len(lines) + 1), run.stderr)
    return "%s s" % m.group(1) if m else "a failed replay: " + run.stderr.strip()


def drive_seconds(path):
    """The seconds a solution drives: its waits from the level's load to its finish."""
    with open(path) as f:
        lines = f.read().splitlines()
    frames = 0.0
    for line in lines[[k for k, l in enumerate(lines) if l.startswith("load ")][0]:]:
        m = re.match(r"wait (\d+(?:\.\d+)?) (frames|s)$", line)
        if m:
            frames += float(m.group(1)) * (60 if m.group(2) == "s" else 1)
    return frames / 60.0


def rollover_warned(mudhaul, path, tmp):
    """Replays a solution and asks that the rollover warning never went off on the truck
    (its count of warnings stays 0): None when it did not, else what the replay said."""
    with open(path) as f:
        lines = f.read().splitlines()
    run = run_lines(mudhaul, lines + ["expect field RolloverWarning.warnings == 0"],
                    os.path.join(tmp, "warned_" + os.path.basename(path)))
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
        r = run_lines(mudhaul, ["set int CurLev %d" % n, "set int HighLev %d" % n, "load Game",
                                "expect shown /Levels/Level_%02d" % n, "wait 60 frames",
                                "drive throttle 1", "drive steer 0"] + ending,
                      os.path.join(tmp, "throttle_%02d.scn" % n))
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


def start_drift(mudhaul, n, tmp):
    """Metres the stock truck moves in START_WAIT seconds left alone on level n's start line
    (its distance from the level's Start marker before and after), or None if it did not run."""
    truck = "/Trucks/Truck_00"
    start = "/Levels/Level_%02d/Start" % n
    seen = []
    for frames in (0, START_WAIT * 60):
        lines = opening(n)[:-1] if LEVELS[n]["anchors"] else opening(n)
        lines += ["wait %d frames" % frames] if frames else []
        lines += ["expect distance %s %s < 0" % (truck, start)]
        r = run_lines(mudhaul, lines, os.path.join(tmp, "rest_%02d.scn" % n))
        m = re.search(r"is ([0-9.]+)", r.stderr.strip().splitlines()[-1] if r.stderr.strip() else "")
        if not m:
            return None
        seen.append(float(m.group(1)))
    return abs(seen[1] - seen[0])


def autopilot(mudhaul, n, truck, cruise, winch, tmp, strongest=False):
    """Whether the autopilot finishes level n with this truck at this cruise speed, winching
    at the level's winch points when `winch` (a finish after a failure does not count)."""
    setup = os.path.join(tmp, "ap_%02d_%d_%g_%d.scn" % (n, truck, cruise, winch))
    with open(setup, "w") as f:
        f.write("\n".join(opening(n, truck, strongest)) + "\n")
    cmd = [mudhaul, "--scenario", setup, "--autopilot", "/Levels/Level_%02d/Route" % n, "--until",
           "InputManager_._Levelcmpt", "--fail", "InputManager_._Levelfailed", "--cruise", str(cruise)]
    if winch and LEVELS[n]["anchors"]:
        cmd += ["--winch", "/Levels/Level_%02d/WinchPoints" % n, "--winch-button", WINCH_BUTTON]
    return subprocess.run(cmd, capture_output=True, text=True).returncode == 0


STRICT_CHECKS = ("rest", "winch", "bands")


def level_report(mudhaul, n, tmp):
    """What is wrong with level n (what is always refused, and what only --strict refuses,
    as (check, level, text)) and its row of the table."""
    lv = LEVELS[n]
    problems, strict = [], []
    row = dict(n=n, name=lv["name"], winch=lv["winch"])
    if n >= FIRST_DEMANDING:
        done = throttle_probe(mudhaul, n, countdown_seconds(lv) or FREE_RUN, tmp)
        if done is None:
            problems.append("level %d: the throttle probe did not run" % n)
        elif done:
            problems.append("level %d (%s) is finished by holding full throttle straight ahead" % (n, lv["name"]))
    drift = start_drift(mudhaul, n, tmp)
    row["drift"] = drift
    if drift is None:
        problems.append("level %d: the start-at-rest probe did not run" % n)
    elif drift > START_DRIFT:
        strict.append(("rest", n, "level %d: a truck left on the start line moves %.2f m in %d s"
                       % (n, drift, START_WAIT)))
    path = os.path.join(SOLUTIONS, "level_%02d.scn" % n)
    if not os.path.exists(path):
        return problems + ["level %d has no solution %s" % (n, os.path.relpath(path, ROOT))], strict, row
    row["time"] = drive_seconds(path)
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
    if lv["winch"]:
        unwinched = [k for k in range(TRUCK_COUNT) if autopilot(mudhaul, n, k, 30, False, tmp, strongest=True)]
        row["unwinched"] = unwinched
        if unwinched:
            strict.append(("winch", n, "level %d claims the winch, but the autopilot finishes it without the "
                           "winch with truck(s) %s at the strongest tuning" % (n, ", ".join(map(str, unwinched)))))
    finished = [autopilot(mudhaul, n, k, c, True, tmp) for k in TRUCKS for c in CRUISES]
    row["share"] = sum(finished) / float(len(finished))
    row["difficulty"] = round(10 * (1 - row["share"]) + row["time"] / SECONDS_A_POINT, 2)
    return problems, strict, row


def table(rows):
    out = ["| level | name | winch | trucks finishing without it | start drift (m) | solution (s) | "
           "autopilot drives finished | difficulty |",
           "|---:|---|:---:|---:|---:|---:|---:|---:|"]
    for r in rows:
        out.append("| %d | %s | %s | %s | %s | %s | %s | %s |" % (
            r["n"], r["name"], "yes" if r["winch"] else "",
            "%d of %d" % (len(r["unwinched"]), TRUCK_COUNT) if "unwinched" in r else "",
            "%.2f" % r["drift"] if r.get("drift") is not None else "?",
            "%.0f" % r["time"] if "time" in r else "?",
            "%d%%" % round(100 * r["share"]) if "share" in r else "?",
            "%.2f" % r["difficulty"] if "difficulty" in r else "?"))
    return out


def band_medians(rows):
    bands = {}
    for r in rows:
        if "difficulty" in r:
            bands.setdefault(min(r["n"] // BAND, len(LEVELS) // BAND - 1), []).append(r["difficulty"])
    return [(b, statistics.median(v)) for b, v in sorted(bands.items())]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--mudhaul", default=os.path.join(ROOT, "build", "mudhaul"))
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--table", help="also write the table to this file (markdown)")
    ap.add_argument("--strict", nargs="?", const=",".join(STRICT_CHECKS), default="",
                    help="also refuse starts that roll (rest), false winch claims (winch) and bands that do not "
                         "rise (bands): all three, or those named, comma-separated; CHECK:N refuses that one "
                         "only on levels N and up")
    ap.add_argument("--strict-from", type=int, default=0, metavar="N",
                    help="--strict refuses only on levels N and up (and on the bands from N's)")
    ap.add_argument("levels", nargs="*", type=int, help="only these levels (the band check needs them all)")
    a = ap.parse_args()
    refused = {}  # check: the first level it is refused on
    for c in (c for c in a.strict.split(",") if c):
        name, _, first = c.partition(":")
        if name not in STRICT_CHECKS or (first and not first.isdigit()):
            ap.error("--strict takes %s (each optionally as CHECK:N), not %r" % (", ".join(STRICT_CHECKS), c))
        refused[name] = int(first) if first else a.strict_from
    problems = []
    levels = a.levels or list(range(len(LEVELS)))
    with tempfile.TemporaryDirectory() as tmp:
        # The probe must see a finish where there is one, or every level below would pass.
        if throttle_probe(a.mudhaul, 1, 40, tmp) is not True:
            problems.append("the throttle probe does not see level 1 finished: the probe is broken")
        # Each level's runs write files named after the level, so levels can run side by side;
        # the problems are listed in level order all the same.
        with ThreadPoolExecutor(max(1, a.jobs)) as pool:
            reports = list(pool.map(lambda n: level_report(a.mudhaul, n, tmp), levels))
    rows = [row for _, _, row in reports]
    strict = []
    for found, unmet, _ in reports:
        problems += found
        strict += unmet
    medians = band_medians(rows)
    lines = table(rows) + ["", "| band | median difficulty |", "|---:|---:|"]
    lines += ["| %d (levels %d-%d) | %.2f |" % (b, b * BAND, min(b * BAND + BAND - 1, len(LEVELS) - 1), m)
              for b, m in medians]
    print("\n".join(lines))
    if a.table:
        with open(a.table, "w") as f:
            f.write("\n".join(lines) + "\n")
    if not a.levels:
        for (b0, m0), (b1, m1) in zip(medians, medians[1:]):
            if not m1 > m0:
                strict.append(("bands", b1 * BAND, "band %d's median difficulty %.2f is not above band %d's %.2f"
                               % (b1, m1, b0, m0)))
    for p in problems:
        print("check_levels:", p, file=sys.stderr)
    unmet = [(check in refused and n >= refused[check], text) for check, n, text in strict]
    for held, text in unmet:
        print("check_levels: %s%s" % ("" if held else "(not yet met) ", text), file=sys.stderr)
    if problems or any(held for held, _ in unmet):
        return 1
    met = {"rest": "every start at rest", "winch": "every winch level the winch",
           "bands": "each band harder than the one before"}
    print("check_levels: %d levels, every one from level %d on needs more than the throttle%s"
          % (len(levels), FIRST_DEMANDING, "".join(", " + met[c] + (" (from level %d on)" % first if first else "")
                                                   for c, first in refused.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
