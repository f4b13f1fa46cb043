#!/usr/bin/env python3
"""Records a level's solution from a drive played in the window: the level opens as a
solution's does, you drive it (touch or mouse on the pedals and the WINCH button, arrows or
WASD, a gamepad), and when the finish panel shows, what you did is written as the scenario
tests/scenarios/solutions/level_NN.scn (or --out FILE) and replayed headless to prove it
reaches the same finish.

    python3 scripts/record_drive.py 80
    python3 scripts/record_drive.py 80 --truck 3 --out /some/where/level_80.scn

The window runs one physics step a drawn frame, so the recording replays in the same steps;
where drawing is slow the game runs slower than real time (easier, not harder, to drive).
Closing the window before the finish writes nothing to the solution.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from record_solution import SOLUTIONS, epilogue, prelude  # noqa: E402
from scenes.levels import LEVELS  # noqa: E402

SIZE = "1280x720"  # the screen the touches are written for, in the window and in the replay
FINISH = "InputManager_._Levelcmpt"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("level", type=int)
    ap.add_argument("--truck", type=int, default=0)
    ap.add_argument("--out")
    ap.add_argument("--mudhaul", default=os.path.join(ROOT, "build", "mudhaul"))
    a = ap.parse_args()
    if not 0 <= a.level < len(LEVELS):
        ap.error("no level %d (there are %d)" % (a.level, len(LEVELS)))
    n = a.level
    out = a.out or os.path.join(SOLUTIONS, "level_%02d.scn" % n)
    start = prelude(n, a.truck)
    with tempfile.TemporaryDirectory() as tmp:
        setup = os.path.join(tmp, "setup.scn")
        drive = os.path.join(tmp, "drive.scn")
        with open(setup, "w") as f:
            f.write("\n".join(start) + "\n")
        run = subprocess.run([a.mudhaul, "--size", SIZE, "--scenario", setup, "--record", drive, "--until", FINISH])
        if run.returncode != 0 or not os.path.exists(drive):
            sys.exit("level %d: the recording did not run" % n)
        with open(drive) as f:
            lines = f.read().splitlines()
    frames = sum(int(ln.split()[1]) for ln in lines if ln.startswith("wait ") and ln.endswith(" frames"))
    head = ["# Level %d, %s: a drive of truck %d played in the window and recorded by"
            % (n, LEVELS[n]["name"], a.truck),
            "# scripts/record_drive.py (the player's touches, keys and axes, frame by frame)."]
    text = "\n".join(head + start + lines + epilogue(n)) + "\n"
    with tempfile.TemporaryDirectory() as tmp:
        probe = os.path.join(tmp, "probe.scn")
        with open(probe, "w") as f:
            f.write(text)
        replay = subprocess.run([a.mudhaul, "--size", SIZE, "--scenario", probe], capture_output=True, text=True)
    if replay.returncode != 0:
        sys.exit("level %d: the drive (%.1f s) does not replay to the finish, nothing written: %s"
                 % (n, frames / 60.0, replay.stderr.strip()))
    with open(out, "w") as f:
        f.write(text)
    print("level %d: %.1f s played -> %s" % (n, frames / 60.0, os.path.relpath(out, ROOT)))


if __name__ == "__main__":
    main()
