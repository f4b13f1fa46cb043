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


def seamless(out, fade):
    """A loop whose end runs into its start: the last `fade` samples are blended over the first
    ones and cut off, so the loop has no seam to click at."""
    n = len(out) - fade
    res = out[:n]
    for i in range(fade):
        k = i / fade
        res[i] = out[n + i] * (1 - k) + res[i] * k
    return res


def bursts(rng, seconds, rate_per_s, length, low, high, gain):
    """Many short crunches of band-limited noise at random moments: stones or snow under a tyre."""
    n = int(RATE * seconds)
    out = [0.0] * (n + int(RATE * length * 1.5) + 2)
    count = int(seconds * rate_per_s)
    for _ in range(count):
        at = rng.randrange(n)
        size = int(RATE * length * rng.uniform(0.5, 1.5))
        amp = gain * rng.uniform(0.3, 1.0)
        lo = hi = 0.0
        for j in range(size):
            w = rng.uniform(-1, 1)
            lo += (w - lo) * low    # the band's top: a low-pass...
            hi += (lo - hi) * high  # ...less what is under its bottom
            out[at + j] += (lo - hi) * amp * math.exp(-j / size * 5)
    tail = out[n:]
    out = out[:n]
    for i, v in enumerate(tail):  # what rings past the end comes round to the start
        out[i % n] += v
    return out


def gravel(rng, seconds=2.0):
    # Stones crunching and flicking under the tread, over a low rumble of the tyre on the road.
    out = bursts(rng, seconds, 260, 0.012, 0.55, 0.08, 0.9)
    low = 0.0
    for i in range(len(out)):
        low += (rng.uniform(-1, 1) - low) * 0.04
        out[i] = out[i] * 0.8 + low * 0.9
    return seamless(out, 800)


def mud(rng, seconds=2.0):
    # Thick suction: a slow wet churn and the plop of mud let go by the tread.
    n = int(RATE * seconds)
    out, low, wob = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        low += (rng.uniform(-1, 1) - low) * 0.025
        wob = 0.55 + 0.45 * math.sin(2 * math.pi * 3.0 * t) * math.sin(2 * math.pi * 0.5 * t + 1)
        out.append(low * 2.2 * wob)
    for _ in range(int(seconds * 7)):
        at = rng.randrange(n)
        f0 = rng.uniform(90, 180)
        size = int(RATE * rng.uniform(0.05, 0.09))
        ph = 0.0
        for j in range(size):
            f = f0 * (1 - 0.5 * j / size)
            ph += 2 * math.pi * f / RATE
            out[(at + j) % n] += 0.45 * math.sin(ph) * math.sin(math.pi * j / size)
    return seamless(out, 900)


def water(rng, seconds=2.0):
    # Water thrown off the wheels: a hiss of spray that swells and falls, and bubbling.
    n = int(RATE * seconds)
    out, lo, hi = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        w = rng.uniform(-1, 1)
        lo += (w - lo) * 0.3
        hi += (lo - hi) * 0.02
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * 1.5 * t) * math.sin(2 * math.pi * 0.5 * t)
        out.append((lo - hi) * 0.9 * swell)
    for _ in range(int(seconds * 30)):
        at = rng.randrange(n)
        f0 = rng.uniform(500, 1400)
        size = int(RATE * rng.uniform(0.01, 0.03))
        ph = 0.0
        for j in range(size):
            ph += 2 * math.pi * f0 * (1 + 0.8 * j / size) / RATE
            out[(at + j) % n] += 0.25 * math.sin(ph) * math.exp(-j / size * 4)
    return seamless(out, 900)


def snow(rng, seconds=2.0):
    # Packed snow squeaking and crunching: dense, soft, brighter than gravel.
    out = bursts(rng, seconds, 420, 0.02, 0.7, 0.25, 0.7)
    return seamless(out, 800)


def impact(rng, seconds=0.45):
    # A hard knock through the chassis: a low boom, a metal clank on top.
    n = int(RATE * seconds)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += (rng.uniform(-1, 1) - low) * 0.12
        boom = math.sin(2 * math.pi * (55 + 40 * math.exp(-t * 30)) * t) * math.exp(-t * 9)
        clank = (math.sin(2 * math.pi * 410 * t) + 0.6 * math.sin(2 * math.pi * 1130 * t)) * math.exp(-t * 22)
        out.append((0.7 * boom + 0.25 * clank + low * 1.2 * math.exp(-t * 25)) * envelope(i, n, 0.001, 0.05))
    return out


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(name, octave):
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave - 4) - 9) / 12)


def pluck(rng, f, seconds, gain):
    # A plucked string (Karplus-Strong): noise in a delay line the length of one period, smoothed
    # a little at each pass.
    period = max(2, int(RATE / f))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(int(RATE * seconds)):
        k = i % period
        v = line[k]
        line[k] = 0.5 * (v + line[(k + 1) % period]) * 0.996
        out.append(v * gain)
    return out


def music(rng, bars=8, bpm=96):
    """The menus' tune: a loose country strum over a walking bass, eight bars that loop. Each
    note lands in a ring buffer, so what rings past the end sounds at the start."""
    beat = 60.0 / bpm
    n = int(RATE * beat * 4 * bars)
    out = [0.0] * n

    def add(samples, at):
        start = int(at * RATE)
        for i, v in enumerate(samples):
            out[(start + i) % n] += v

    # C, A minor, F, G, twice; the chords as three notes strummed.
    chords = [("C", "E", "G"), ("A", "C", "E"), ("F", "A", "C"), ("G", "B", "D")] * 2
    roots = ["C", "A", "F", "G"] * 2
    tune = ["E", "G", "A", "G", "E", "D", "C", "D", "C", "E", "F", "A", "G", "F", "E", "D",
            "E", "G", "A", "C", "A", "G", "E", "G", "F", "A", "C", "A", "G", "B", "D", "B"]
    for bar in range(bars):
        t0 = bar * 4 * beat
        for b in range(4):
            # The bass walks: the root on one and three, the fifth between.
            name = roots[bar]
            f = freq(name, 2) * (1.5 if b % 2 else 1.0)
            size = int(RATE * beat * 0.9)
            tone = [0.30 * math.sin(2 * math.pi * f * i / RATE) * math.exp(-i / RATE * 3) *
                    min(1.0, i / 80) for i in range(size)]
            add(tone, t0 + b * beat)
            # The strum on the off-beats.
            for k, note in enumerate(chords[bar]):
                add(pluck(rng, freq(note, 4), beat * 1.2, 0.10), t0 + b * beat + beat / 2 + k * 0.012)
        for q in range(4):
            note = tune[(bar * 4 + q) % len(tune)]
            add(pluck(rng, freq(note, 5), beat * 1.5, 0.16), t0 + q * beat)
    peak = max(abs(v) for v in out) or 1.0
    return [v / peak * 0.7 for v in out]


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
        "tyre_gravel": gravel(rng),
        "tyre_mud": mud(rng),
        "tyre_water": water(rng),
        "tyre_snow": snow(rng),
        "impact": impact(rng),
        "music": music(rng),
    }
    for name, samples in clips.items():
        write(os.path.join(out_dir, name + ".wav"), samples)
        print(f"make_sounds: {name}.wav ({len(samples) / RATE:.2f} s)")


if __name__ == "__main__":
    main()
