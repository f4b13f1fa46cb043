"""The row of one level as levels.py and levels_late.py write it: the fields levels.py's
docstring describes, normalised (numbers as floats, sequences as lists), so the generator and
the checks read every level alike."""


def level_row(name, length, hills, wave, climb, roughness, logs=(), rocks=(), ramps=(), pools=(), countdown=None,
              stopwatch=False, seed=1, tutorial=None, steps=(), stumps=(), winch=False, fords=(), bends=(), anchors=(),
              big_logs=(), loose_logs=(), surfaces=(), banks=()):
    """One level's row; the optional fields default to nothing of their kind."""
    return dict(name=name, bends=[(float(z), float(x)) for z, x in bends], length=float(length), hills=float(hills),
                wave=float(wave), climb=float(climb),
                roughness=float(roughness), logs=list(logs), rocks=list(rocks), ramps=list(ramps), pools=list(pools),
                countdown=countdown, stopwatch=stopwatch, seed=seed, tutorial=tutorial,
                steps=list(steps), stumps=list(stumps), winch=winch, fords=list(fords),
                anchors=[tuple(float(v) for v in a) for a in anchors], big_logs=list(big_logs),
                loose_logs=list(loose_logs),
                surfaces=[(float(z), float(n), kind, float(d)) for z, n, kind, d in surfaces],
                banks=[tuple(float(v) for v in b) for b in banks])
