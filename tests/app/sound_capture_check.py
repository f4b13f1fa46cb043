#!/usr/bin/env python3
"""Plays a scenario in a window with SDL's disk audio driver and measures what the sound card
was given: not silent, and louder while the truck drives than while it idles.

usage: sound_capture_check.py MUDHAUL SCENARIO (under a display: xvfb-run)"""
import array
import math
import os
import subprocess
import sys
import tempfile

RATE = 44100  # the mixer's rate; the game asks the card for float stereo at it


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def main():
    game, scenario = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "out.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        subprocess.run([game, "--window", "--prefs", os.path.join(tmp, "p.db"), "--scenario", scenario],
                       env=env, check=True, timeout=100)
        data = array.array("f")
        with open(raw, "rb") as f:
            data.frombytes(f.read())
    seconds = len(data) / 2 / RATE
    if seconds < 3:
        sys.exit("sound capture: only %.2f s of sound were written" % seconds)
    left = data[0::2]
    # The whole run in half seconds: the quietest is the idle at the start (or the load), the
    # loudest the drive.
    step = RATE // 2
    levels = [rms(left[i:i + step]) for i in range(0, len(left) - step, step)]
    loud = max(levels)
    print("sound capture: %.1f s, rms by half second: %s" % (seconds, " ".join("%.3f" % v for v in levels)))
    if loud < 0.05:
        sys.exit("sound capture: silent (loudest half second %.4f)" % loud)
    heard = [v for v in levels if v > 0.005]
    if not heard or max(heard) < 1.3 * min(heard):
        sys.exit("sound capture: the drive is no louder than the idle")


if __name__ == "__main__":
    main()
