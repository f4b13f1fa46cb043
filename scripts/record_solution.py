#!/usr/bin/env python3
"""Records a level's solution: the autopilot drives truck 0 (or --truck N) along the level's
route markers in the headless game, and the drive is written as the scenario
tests/scenarios/solutions/level_NN.scn, then replayed to prove it finishes.

    python3 scripts/record_solution.py 5            # one level
    python3 scripts/record_solution.py 5 9 --cruise 25
    python3 scripts/record_solution.py --all

Run it from the worktree root after building (build/mudhaul). It prints each level's drive
time against the level's countdown, if it has one.

A level that needs the winch lists its winch uses in its row (`anchors` in
scripts/scenes/levels.py: where the truck stops on the route, where the anchor goes); the
generator places them in the level as /Levels/Level_NN/WinchPoints, and the autopilot winches
at each in turn: it brakes to a standstill at the stop, clicks the HUD's WINCH button, taps the
anchor point (`tap world X Y Z`), reels in on full throttle until the truck is at the anchor or
can go no further (against a stump, over a brow), clicks WINCH again to release, and drives
on. A level is recorded whole that way, with as many winch uses as it lists, all of them
ordinary scenario lines.

A drive the autopilot cannot make can start by hand: when the solution already holds the line
OPENING_END, everything up to it is kept as it stands and run first, and the autopilot drives
on from where it leaves the truck. --fresh records the whole level again instead.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from scenes.levels import LEVELS  # noqa: E402

SOLUTIONS = os.path.join(ROOT, "tests", "scenarios", "solutions")
LAST_LEVEL = 100  # the highest level unlocked never passes the last one
HAND_WRITTEN = (1, 2, 3, 4)  # the first band's drives are typed as a player holds the pedals: --all leaves them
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


WINCH_BUTTON = "/HUD/WinchTgl"


def prelude(n, truck, store=()):
    """The set-up lines: the level chosen, the truck and any equipment the band expects a
    player to own (`store`: (type, key, value) rows written before the scene loads)."""
    lines = ["set int CurLev %d" % n, "set int HighLev %d" % n]
    if truck:
        # Owned: a level does not drive a truck the player does not own.
        lines += ["set int currentcarid %d" % truck, "set int Car%d 1" % truck]
    lines += ["set %s %s %s" % row for row in store]
    lines += ["load Game", "expect shown /Levels/Level_%02d" % n, "wait 60 frames"]
    if LEVELS[n]["anchors"]:  # the driving hint off, so it is not over the view the taps aim at
        lines += ["call InputManager_.tutorialoff"]
    return lines


def epilogue(n):
    return ['wait until log "Level %d" within 2 s' % n, "expect shown InputManager_._Levelcmpt",
            "expect key HighLev == %d" % min(n + 1, LAST_LEVEL), "expect hidden InputManager_._Levelfailed"]


class RecordError(RuntimeError):
    """A level whose drive the autopilot could not record (nothing written for it)."""


def record(mudhaul, n, truck, cruise, fresh=False):
    lv = LEVELS[n]
    path = os.path.join(SOLUTIONS, "level_%02d.scn" % n)
    kept = None if fresh else opening(path)
    start = kept or prelude(n, truck)
    with tempfile.TemporaryDirectory() as tmp:
        setup = os.path.join(tmp, "setup.scn")
        with open(setup, "w") as f:
            f.write("\n".join(start) + "\n")
        cmd = [mudhaul, "--scenario", setup, "--autopilot", "/Levels/Level_%02d/Route" % n,
               "--until", "InputManager_._Levelcmpt", "--fail", "InputManager_._Levelfailed", "--cruise", str(cruise)]
        if lv["anchors"] and not kept:  # a kept opening has done the winching itself
            cmd += ["--winch", "/Levels/Level_%02d/WinchPoints" % n, "--winch-button", WINCH_BUTTON]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            raise RecordError("level %d: %s" % (n, run.stderr.strip()))
        drive = run.stdout.strip().splitlines()
    frames = sum(int(ln.split()[1]) for ln in drive if ln.startswith("wait "))
    if kept:
        text = "\n".join(kept + drive + epilogue(n)) + "\n"
    else:
        head = ["# Level %d, %s: a drive of truck %d from the start line to the finish, recorded by"
                % (n, lv["name"], truck),
                "# scripts/record_solution.py (the autopilot along the route markers, at %s km/h on the straight)."
                % cruise]
        if lv["anchors"]:
            head += ["# It winches %d time(s): stopped, WINCH on, a tap on the anchor point, full throttle to" %
                     len(lv["anchors"]), "# reel in, WINCH off once over the top."]
        text = "\n".join(head + prelude(n, truck) + drive + epilogue(n)) + "\n"
    with open(path, "w") as f:
        f.write(text)
    replay = subprocess.run([mudhaul, "--scenario", path], capture_output=True, text=True)
    if replay.returncode != 0:
        raise RecordError("level %d: the recorded drive does not replay: %s" % (n, replay.stderr.strip()))
    limit = ""
    if lv["countdown"]:
        m, s = lv["countdown"]
        limit = " of a %d s countdown" % (m * 60 + s)
    winches = sum(1 for ln in drive if ln.startswith("tap world"))
    return "level %d: %.1f s of autopilot%s%s -> %s" % (n, frames / 60.0, limit,
                                                        ", %d winch use(s)" % winches if winches else "",
                                                        os.path.relpath(path, ROOT))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("levels", nargs="*", type=int)
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--truck", type=int, default=0)
    ap.add_argument("--cruise", type=float, default=30.0)
    ap.add_argument("--fresh", action="store_true", help="record whole, ignoring a kept opening")
    ap.add_argument("--mudhaul", default=os.path.join(ROOT, "build", "mudhaul"))
    ap.add_argument("--jobs", type=int, default=1, help="levels recorded side by side")
    a = ap.parse_args()
    levels = [n for n in range(len(LEVELS)) if n not in HAND_WRITTEN] if a.all else a.levels
    if not levels:
        ap.error("name the levels to record, or --all")
    for n in levels:
        if not 0 <= n < len(LEVELS):
            ap.error("no level %d (there are %d)" % (n, len(LEVELS)))

    def one(n):
        try:
            return True, record(a.mudhaul, n, a.truck, a.cruise, a.fresh)
        except RecordError as e:
            return False, str(e)
    failed = 0
    with ThreadPoolExecutor(max(1, a.jobs)) as pool:
        for ok, text in pool.map(one, levels):
            print(text, file=sys.stdout if ok else sys.stderr, flush=True)
            failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
