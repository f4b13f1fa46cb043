#!/usr/bin/env python3
"""Writes the game's short sound clips to assets/sounds/ as 16-bit mono WAV files.

The clips are synthesised, so they are the same on every run; the files are committed
and this script only needs running again when a sound is changed here.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def envelope(i, n, attack, release):
    t = i / RATE
    end = (n - i) / RATE
    return min(1.0, t / attack if attack else 1.0, end / release if release else 1.0)


def winch(seconds=1.0):
    # An electric motor under load: a whine with gear hum, looped seamlessly (whole cycles).
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.35 * math.sin(2 * math.pi * 220 * t) + 0.2 * math.sin(2 * math.pi * 440 * t)
        s += 0.15 * math.sin(2 * math.pi * 55 * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 11 * t))
        out.append(s * 0.8)
    return out


def blowoff(rng, seconds, pitch):
    # A turbo blow-off: a burst of filtered noise with a falling whistle.
    n = int(RATE * seconds)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1, 1)
        low += (noise - low) * 0.35
        decay = math.exp(-t * 5.5)
        whistle = math.sin(2 * math.pi * (pitch * (1 - 0.5 * t / seconds)) * t) * 0.25
        out.append((low * 0.9 + whistle) * decay * envelope(i, n, 0.004, 0.05))
    return out


def click(seconds=0.04):
    n = int(RATE * seconds)
    return [math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / RATE * 120) * 0.9 for i in range(n)]


def coin(seconds=0.35):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        f = 988 if t < 0.08 else 1319
        out.append(0.5 * math.sin(2 * math.pi * f * t) * math.exp(-t * 6) * envelope(i, n, 0.002, 0.03))
    return out


def thud(rng, seconds=0.25):
    # A body landing in mud.
    n = int(RATE * seconds)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += (rng.uniform(-1, 1) - low) * 0.08
        out.append((low * 2.5 + 0.5 * math.sin(2 * math.pi * 70 * t)) * math.exp(-t * 14))
    return out


def rollover_warning(seconds=0.3):
    # Two quick, hard-edged beeps: the gauges warning that the truck is about to tip.
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        on = t < 0.11 or 0.16 <= t < 0.27
        s = math.sin(2 * math.pi * 1480 * t) + 0.3 * math.sin(2 * math.pi * 2960 * t)
        out.append(0.45 * s * (1.0 if on else 0.0) * envelope(i, n, 0.004, 0.02))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(7)
    clips = {
        "winch": winch(),
        "blowoff1": blowoff(rng, 0.6, 2400),
        "blowoff2": blowoff(rng, 0.7, 2000),
        "blowoff3": blowoff(rng, 0.5, 2800),
        "click": click(),
        "coin": coin(),
        "thud": thud(rng),
        "rollover_warning": rollover_warning(),
    }
    for name, samples in clips.items():
        write(os.path.join(out_dir, name + ".wav"), samples)
        print(f"make_sounds: {name}.wav ({len(samples) / RATE:.2f} s)")


if __name__ == "__main__":
    main()
