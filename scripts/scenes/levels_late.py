"""Levels 75 to 100 of "Game", appended to levels.py's LEVELS (same row fields, plus the
optional `hillsides` and `weather` of hillside.py).

75-79 open with an iced cliff to winch up, then lean across hillsides and run down grades
that need the brake, with mud and logs; 80-89 are winch country: sheer iced cliffs that no
tyre holds on (a cliff rises inside one cell of the ground grid, so a level's length sets how
steep a given rise stands: keep the cliff levels short), trenches whose far bank is such a
cliff, a rock on a cliff's top the cable bends round, and ledges to drop off; 90-99 mix all
of it, some at night or in fog, some across mud, snow or ice; 100 is the long way home
through everything.

Each level is a straight opening (where its faces and trenches lie across the whole ground,
so there is no way round them) followed by winding country laid out from a seed: the route
holds a line for a stretch, then swings to the other side. Every hold carries one thing from
the level's list, in turn:
    "mud", "water"  a pool on the inside of the swing (a truck that cuts across falls in)
    "hill"          the ground leans across the route (a hillside): the route is the safe line
    "logs"          two logs across the route
    "rocks"         rocks on the route to steer round
"""
import random

from .level_rows import level_row

FACE = (10, 8.0)  # run and rise of a face the engines cannot climb (near 50 degrees)
GROUND_BEFORE, GROUND_AFTER, PROFILE_STEP, GRID_MAX = 20.0, 60.0, 2.0, 129  # as game.py lays the ground
GRID_FINE = 4097  # no cap: a long level's ground has cells of a profile step, as a short one's


def _late(name, seed, length, hills=2.5, wave=28, climb=0.0, roughness=0.15, swing=15, things=("logs",),
          grade=0.4, opening=0.0, steps=(), stumps=(), rocks=(), winch=False, timed=False, weather=None,
          pairs=False, surfaces=(), pools=(), stop_back=1.0, grid=GRID_MAX):
    """A level: `opening` metres straight from the start line holding `steps`, `stumps` and
    `rocks` (x, z, diameter) as given, then country winding out to `length`. `grade` is the
    hillsides' lean (its sign alternates); with `pairs` a pool has a twin across the route.
    A timed level's countdown is set by _clock from its solution's drive. `surfaces` are
    levels.py's: stretches of mud, snow or ice across the whole ground; `pools` more pools as
    levels.py's rows give them (side, z, length, kind), after those of the holds."""
    extra_pools = list(pools)
    rnd = random.Random(seed)
    bends, holds = [], []
    z, x, side = max(25.0, opening + 15.0), 0.0, 1 if rnd.random() < 0.5 else -1
    while z < length - 50:
        hold = 28.0 + rnd.random() * 14.0
        bends += [(z, x), (z + hold, x)] if bends or z > 25.0 else [(z + hold, x)]
        holds.append((z, z + hold, x))
        z += hold
        x = round(side * swing * (0.6 + 0.4 * rnd.random()), 1)
        side = -side
        z += 35.0 + rnd.random() * 15.0
    if z <= length - 10.0:
        bends.append((z, x))
    logs, rock_rows, pools, hillsides = [], list(rocks), [], []
    for k, (z0, z1, hx) in enumerate(holds):
        thing = things[k % len(things)]
        if thing in ("mud", "water") and k > 0:
            pools.append((-1 if hx > 0 else 1, round(z0 + 2, 1), round(z1 - z0 - 4, 1), thing))
            if pairs:
                pools.append((-pools[-1][0],) + pools[-1][1:])
        elif thing == "hill":
            hillsides.append((round(z0 - 4, 1), round(z1 + 4, 1), grade if k % 2 else -grade))
        elif thing == "logs":
            logs += [round(z0 + 6, 1), round((z0 + z1) / 2 + 4, 1)]
        elif thing == "rocks":
            rock_rows += [(round((rnd.random() - 0.5) * 3.0, 1), round(z0 + 8 + rnd.random() * 6, 1),
                           round(0.7 + rnd.random() * 0.3, 2)),
                          (round((rnd.random() - 0.5) * 3.0, 1), round(z1 - 6 - rnd.random() * 4, 1),
                           round(0.7 + rnd.random() * 0.3, 2))]
    pools += extra_pools
    # Each stump of a winch level is a winch use: the truck stops a metre before the foot of the
    # face that leads up to it (at the line of a face right after the start).
    # A face across a trench is winched to from the near rim, before the drop: from the bottom
    # the stump on the far rim stands too high to be seen.
    faces = [z for z, run, rise in steps if rise / run >= 0.7]
    drops = [z for z, run, rise in steps if rise < 0]

    def stop(sz):
        face = max([f for f in faces if f < sz] or [1.0])
        drop = [d for d in drops if face - 15.0 <= d < face]
        return max(0.0, (min(drop) - 2.0) if drop else face - stop_back)
    high = stop_back > 1.0 or grid != GRID_MAX  # a sheer face: the cable pulls from high up the tree
    anchors = [(stop(sz), sx, sz) + ((1.0,) if high else ()) for sx, sz, _, _ in stumps] if winch else []
    row = level_row(name, length, hills, wave, climb, roughness, logs=logs, rocks=rock_rows, pools=pools,
                    stopwatch=not timed, seed=seed, steps=steps, stumps=stumps, winch=winch, bends=bends,
                    surfaces=surfaces, anchors=anchors)
    row["timed"] = timed
    if grid != GRID_MAX:
        row["grid"] = grid
    if hillsides:
        row["hillsides"] = hillsides
    if weather:
        row["weather"] = weather
    return row


def _trench(length, x, rock=None, surfaces=(), grid=GRID_MAX):
    """A trench right after the start: down a bank 3 m into it, out up an iced cliff to the
    far rim, a dead tree there to anchor to from the near rim (the truck stops before the drop,
    from where the tree is in view); `rock` (x, d) stands on the far rim before the tree."""
    far = cliff(length, 22.0, 6.5, not_before=19.0, grid=grid)
    top = far[0] + far[1]
    out = dict(steps=[(10, 7, -3.0), far], stumps=[(x, round(top + 8.0, 1), 0.8, 7.0)],
               surfaces=[(17.0, round(top + 1.0 - 17.0, 1), "ice", 0.0)] + list(surfaces), grid=grid)
    if rock:
        out["rocks"] = [(rock[0], round(top + 4.0, 1), rock[1])]
    return out


def _face(z, rise=FACE[1], run=FACE[0]):
    return (z, run, rise)


def cliff(length, z, rise, not_before=None, grid=GRID_MAX):
    """A step that rises by `rise` inside one cell of the level's ground grid (of `grid` rows
    at most), the cell nearest z where that can be (and not before `not_before`): its face is
    as steep as the grid allows (rise over a cell)."""
    size_z = GROUND_BEFORE + length + GROUND_AFTER
    rows = int(size_z / PROFILE_STEP) + 1
    cell = size_z / (min(grid, max(33, rows)) - 1)
    prof = size_z / (rows - 1)
    best = None
    for j in range(int(size_z / cell)):
        lo, hi = j * cell, (j + 1) * cell
        k = int(lo / prof + 0.999)
        if (k + 1) * prof <= hi:
            mid = (k + 0.5) * prof - GROUND_BEFORE
            if (not_before is None or mid >= not_before) and (best is None or abs(mid - z) < abs(best - z)):
                best = mid
    return (round(best - 0.05 * prof, 4), round(0.1 * prof, 4), rise)


def _cliff_opening(length, rise, x, rock=None, tree=(0.8, 7.0), surfaces=(), grid=GRID_MAX):
    """The opening of a winch level: a cliff `rise` metres high some 14 m past the start line,
    sheer and iced (no tyre holds on it, however strong the engine behind it), with a dead
    tree on top, x across from the route, to anchor to from the start; `rock` (x, d) stands on
    the top between the brow and the tree, where the cable bends round it."""
    step = cliff(length, 14.0, rise, grid=grid)
    top = step[0] + step[1]
    out = dict(steps=[step], stumps=[(x, round(top + 8.0, 1)) + tree], stop_back=round(step[0] - 2.0, 1),
               surfaces=[(4.0, round(top + 10.0 - 4.0, 1), "ice", 0.0)] + list(surfaces), grid=grid)
    if rock:
        out["rocks"] = [(rock[0], round(top + 4.0, 1), rock[1])]
    return out


# Countdowns in seconds, from each timed level's recorded solution: its drive takes between
# half and three quarters of the clock, so the clock matters and a player has some slack.
CLOCKS = {75: 120, 77: 140, 79: 110, 80: 105, 82: 140, 84: 90, 85: 120, 87: 120, 89: 120, 90: 120, 92: 140, 94: 105,
          95: 120, 97: 145, 99: 125, 100: 260}


def _clock(n, row):
    if row.pop("timed") and n in CLOCKS:
        row["countdown"] = (CLOCKS[n] // 60, CLOCKS[n] % 60)
        row["stopwatch"] = False
    return row


_ROWS = [
    # 75-79: hillsides and long grades, with mud and logs
    _late("Camber Road", 760, 340, opening=30, **_cliff_opening(340, 5.5, -4.5), winch=True,
          things=("mud", "hill", "water", "mud"), grade=0.36, timed=True),
    _late("Sidehill Trail", 751, 370, opening=30, **_cliff_opening(370, 5.5, 4.5), winch=True,
          things=("hill", "water", "mud", "hill"), grade=0.42),
    _late("Runaway Grade", 752, 380, opening=30, **_cliff_opening(380, 5.5, -4.5), winch=True, hills=3.4, wave=30,
          climb=-24.0, things=("logs", "mud", "hill", "water"),
          grade=0.38,
          timed=True),
    _late("Tilted Pines", 753, 320, opening=30, **_cliff_opening(320, 5.5, 4.5), winch=True, hills=3.0, climb=-14.0,
          things=("hill", "water", "rocks", "mud"), grade=0.45),
    _late("Off-Camber Drop", 754, 340, opening=30, **_cliff_opening(340, 5.5, -4.5), winch=True, hills=3.6, wave=32,
          climb=-30.0, things=("hill", "mud", "logs", "hill"),
          grade=0.45, timed=True),
    # 80-89: winch country
    _late("Hanging Stump", 800, 320, opening=30, **_cliff_opening(320, 5.5, -4.5), winch=True,
          things=("logs", "mud"), timed=True),
    _late("Rock Wrap", 801, 330, opening=35, **_cliff_opening(330, 5.5, -9.0, rock=(-4.2, 1.6)), winch=True,
          things=("rocks", "water")),
    _late("Ledge Walk", 802, 340, opening=35, **_cliff_opening(340, 5.5, -4.0), winch=True,
          things=("hill", "logs"), grade=0.3, timed=True),
    _late("The Gap", 803, 340, opening=45, **_trench(340, 3.5),
          winch=True, things=("mud", "logs")),
    _late("Stair Down", 814, 370, hills=1.0, opening=60, steps=[(12, 8, -2.2), (28, 8, -2.2), (44, 8, -2.2)],
          climb=-4.0, things=("water", "hill", "mud", "rocks"), grade=0.35, timed=True),
    _late("Pulley Rock", 805, 350, opening=35, **_cliff_opening(350, 6.0, 4.0), winch=True,
          things=("logs", "hill"), grade=0.35, timed=True),
    _late("Top Shelf", 806, 330, opening=40, **_cliff_opening(330, 5.5, -4.5),
          winch=True, things=("water", "logs")),
    _late("Cliff Line", 807, 350, opening=35, **_cliff_opening(350, 6.0, -4.0),
          winch=True, things=("rocks", "mud", "hill"), grade=0.35, timed=True),
    _late("Broken Ledges", 808, 390, hills=2.0, opening=50, steps=[(12, 8, -2.5), (30, 8, -2.5)], climb=-8.0,
          things=("hill", "logs", "hill", "mud"), grade=0.42),
    _late("Stump Gap", 809, 350, opening=50, **_trench(350, -8.0, rock=(-3.8, 1.6)), winch=True,
          things=("logs", "water", "rocks"), timed=True),
    # 90-99: everything, some at night or in fog
    _late("Iron Face", 900, 300, opening=35, **_cliff_opening(300, 5.5, -4.0, surfaces=[(150, 40, "mud", 0.3)]),
          winch=True,
          things=("hill", "mud", "logs", "hill"), grade=0.42, timed=True),
    _late("Moonlit Marsh", 901, 460, hills=2.6, things=("mud", "logs", "water", "rocks"), pairs=True,
          weather="night"),
    _late("Fog Wall", 902, 430, opening=40, **_cliff_opening(430, 6.0, -4.0, grid=GRID_FINE), winch=True,
          things=("rocks", "hill", "water"), grade=0.38, weather="fog", timed=True),
    _late("Grey Hollow", 903, 470, hills=3.4, climb=-22.0, things=("hill", "logs", "mud", "hill"), grade=0.42,
          surfaces=[(120, 60, "snow", 0.1)], weather="fog"),
    _late("Midnight Ledge", 904, 300, opening=35, **_cliff_opening(300, 6.0, 4.0), winch=True,
          things=("logs", "mud", "hill"), grade=0.35, weather="night", timed=True),
    # The last swing ends on the finish: a pool inside it, so a truck driven straight from the
    # start line does not cut across to the gate.
    _late("Lamplight Run", 905, 380, hills=3.0, climb=10.0, things=("logs", "water", "hill", "rocks", "mud"),
          grade=0.38, surfaces=[(200, 50, "mud", 0.25)], weather="night", timed=True,
          pools=[(-1, 344.0, 26.0, "water")]),
    _late("Blind Step", 906, 430, opening=50, **_trench(430, 3.5, surfaces=[(140, 40, "ice", 0.0)]),
          winch=True, things=("hill", "water", "logs"), grade=0.4, weather="fog"),
    _late("Mist Causeway", 917, 490, hills=2.8, things=("water", "mud", "water", "mud"), pairs=True,
          weather="fog", timed=True),
    _late("Black Cliff", 908, 320, opening=40, **_cliff_opening(320, 6.0, -6.0), winch=True,
          things=("hill", "logs", "mud", "rocks"), grade=0.4,
          weather="night"),
    _late("Final Ridge", 909, 360, climb=-12.0, opening=50, **_trench(360, -3.5, surfaces=[(180, 50, "snow", 0.15)]),
          winch=True, things=("hill", "mud", "logs", "hill", "water"), grade=0.45, timed=True),
    # 100: the long way home
    _late("The Long Way Home", 1000, 720, hills=3.4, climb=-10.0, opening=55,
          **_trench(720, -3.5, surfaces=[(180, 45, "mud", 0.3), (234, 30, "snow", 0.1), (455, 30, "ice", 0.0)],
                    grid=GRID_FINE),
          winch=True, things=("hill", "mud", "logs", "water", "hill", "rocks", "mud"), grade=0.42, weather="fog",
          timed=True),
]

FIRST = 75


def late_levels(first):
    """The rows of levels 75 to 100, to follow the `first` levels of levels.py: their
    countdowns and solutions belong to those numbers, so any other count is refused."""
    if first != FIRST:
        raise ValueError("levels_late.py holds levels %d to %d, but levels.py has %d levels before them"
                         % (FIRST, FIRST + len(_ROWS) - 1, first))
    return [_clock(FIRST + k, dict(row)) for k, row in enumerate(_ROWS)]
