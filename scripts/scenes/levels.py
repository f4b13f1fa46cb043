"""The levels of "Game" as compact data, in level order (level n is entry n).

Each row says how a level is made; game.py turns it into the level object: a heightfield
ground, logs, rocks and ramps on the route, water and mud fail zones beside it, a fall zone
under everything, a finish gate with its effects, and a clock for the timed ones. Levels grow
harder down the table: longer, with higher and shorter hills, rougher ground, more in the way.

Keep this file data only (no scene helpers), so tests and other generators can import it.

Fields of a row:
    length      metres of route from the start line (z = 0) to the finish line, along +z
    hills       height of the rolling hills (metres, peak to trough)
    wave        wavelength of the hills (metres): shorter is steeper
    climb       total rise from start to finish (metres)
    roughness   noise amplitude of the ground (metres)
    logs        z positions of logs lying across the route
    rocks       (x, z, diameter) of rocks half sunk in the ground
    ramps       (x, z, width, length, height) of ramps up onto a step
    pools       (side, z, length, kind): water or mud beside the route, side -1 left, +1 right
    countdown   (minutes, seconds) of a Timer_Script, or None
    stopwatch   a Timer_Script1 on the level's clock
    tutorial    z of the trigger that starts the winch hint (Tutscript), or None
    steps       (z, run, rise) sections across the whole ground: the height changes by rise
                (negative: down) between z and z + run, rounded at both ends, the middle
                1/0.7 times as steep as rise / run: a short run makes a face too steep to
                drive, so the winch has to pull the truck up it
    stumps      (x, z, diameter, height) of tree stumps the winch can anchor to (x across from
                the route's centre at z)
    anchors     (stop_z, x, z) each use of the winch in order: the truck stops on the route at
                stop_z and the anchor goes at x (across from the route's centre), z: on the
                face of a stump standing there, else on the ground. A recording drive winches
                at these (scripts/record_solution.py); a player may anchor anywhere
    big_logs    z positions of thick logs lying across the route (the brow of a face, where the
                cable has to wrap over one)
    loose_logs  (z, pool) loose logs on the bank between the route and pool number `pool` (an
                index into pools), along the route: knocked into the pool, one comes back
    banks       (z0, z1, slope) side slopes: from z0 to z1 the ground leans across the route, rising
                `slope` metres per metre towards +x (eased in and out at both ends)
    winch       the level cannot be finished without the winch
    fords       z positions of shallow water across the route: the hollow nearest each fills
                a hand deep, and the wheels splash through (a look only: no fail zone, no drag)
    bends       (z, x) points the route winds through: its centre line eases from one to the next
                (x across, 0 at the start); empty: straight along z. Logs, rocks, ramps, pools,
                checkpoints and the finish gate stand on the route where it is at their z, so a
                rock's or ramp's x is across from the route's centre there. A level with bends
                lies on ground at least WIDE_GROUND metres across.
    surfaces    (z, length, kind, depth) stretches of soft or slippery ground across the whole
                ground from z to z + length: kind "mud" (holds the wheels back and lets them
                sink: depth in metres, 0.1 a wet track, 0.3 a rut a truck crawls through, 0.6
                and more a bog that needs a big truck, chains or the winch), "snow" (little
                grip, deep snow drags too) or "ice" (hardly any grip: a slope the truck climbs
                on dirt turns it back). Chained tyres grip better on all three. Stretches must
                not overlap; they may start at the start line and run past the finish.
    calm_start  the ground is dead flat (no hills, climb or bumps of its own) for the first
                metres past the start line, so a truck left there does not roll (set below for
                every level; steps, logs and rocks must keep off it); `flat_start` metres of it
                where the row gives them (a level opening with cliffs), else 8
"""
import random

from .level_rows import level_row
from .levels_late import cliff, late_levels


GRID_FINE = 4097  # no cap: the ground grid of a long level with cliffs has cells of 2 m, as a short one


def _cliff(length, z, rise, grid):
    """levels_late's cliff on a ground of `grid` rows at most: a step rising by `rise` inside
    one cell of the grid, the cell nearest z where a cell holds a whole profile interval."""
    if grid == 129:
        return cliff(length, z, rise)
    size_z = 20.0 + length + 60.0
    rows = int(size_z / 2.0) + 1
    cell, prof = size_z / (min(grid, max(33, rows)) - 1), size_z / (rows - 1)
    best = None
    for j in range(int(size_z / cell)):
        lo, hi = j * cell, (j + 1) * cell
        k = int(lo / prof + 0.999)
        if (k + 1) * prof <= hi:
            mid = (k + 0.5) * prof - 20.0
            if best is None or abs(mid - z) < abs(best - z):
                best = mid
    return (round(best - 0.05 * prof, 4), round(0.1 * prof, 4), rise)


def _cliffs(length, cliffs, z=14.0, gap=26.0, grid=129, ice_from=4.0):
    """The opening of a winch level: cliffs, each `rise` metres high inside one cell of the
    ground grid (as steep as the grid allows), the first some 14 m past the start line and
    each next `gap` metres past the one before, iced from `ice_from` m past the start to 10 m past the
    last brow (no tyre holds on them, however strong the engine, and no run-up on ice carries
    a truck up), each with a dead tree on top, x across from the route, to anchor to from 2 m
    short of its foot, high up its trunk. `cliffs` are (rise, x)."""
    steps, stumps, anchors = [], [], []
    for k, (rise, x) in enumerate(cliffs):
        step = _cliff(length, z + k * gap, rise, grid)
        top = step[0] + step[1]
        tree = round(top + 8.0, 1)
        steps.append(step)
        stumps.append((x, tree) + DEAD_TREE)
        anchors.append((round(step[0] - 2.0, 1), x, tree, 1.0))
    ice = [(ice_from, round(steps[-1][0] + steps[-1][1] + 10.0 - ice_from, 1), "ice", 0.0)]
    out = dict(steps=steps, stumps=stumps, anchors=anchors, surfaces=ice, winch=True)
    if grid != 129:
        out["grid"] = grid
    return out


DEAD_TREE = (0.8, 7.0)  # a dead tree's trunk, tall enough to be seen over a high brow


LEVELS = [
    # The first level: one icy cliff a few metres past the start that no truck climbs, with
    # the hint to use the winch just before it, then an easy run over the top to the gate.
    level_row("First Tracks", 90, 0.6, 40, 0.0, 0.03, rocks=[(6.5, 66, 3.0)], seed=11, tutorial=9,
              bends=[(55, 0), (85, 8)], **_cliffs(90, [(4.5, -3.0)])),
    level_row("Creek Road", 90, 1.0, 36, 1.0, 0.05, logs=[40], pools=[(-1, 30, 25, "water")], seed=12, fords=[70]),
    level_row("Pine Hollow", 110, 1.4, 34, 2.0, 0.07, logs=[35, 70], rocks=[(1.5, 55, 0.6)], seed=13),
    level_row("Quarry Run", 120, 1.6, 32, 3.0, 0.08, rocks=[(-1.5, 40, 0.7), (1.2, 80, 0.7)],
              pools=[(1, 60, 30, "mud")], countdown=(0, 24), seed=14),
    level_row("Mud Flats", 140, 1.8, 30, 2.0, 0.10, logs=[50, 100], pools=[(-1, 40, 30, "mud"), (1, 90, 30, "mud")],
              seed=15),
    level_row("Ridge Climb", 150, 2.2, 30, 6.0, 0.10, rocks=[(2.5, 70, 0.6), (-1.6, 110, 0.8)],
              ramps=[(0.0, 135, 4.0, 8.0, 0.6)], stopwatch=True, seed=16, bends=[(30, 0), (75, 14), (120, -10)]),
    level_row("Log Jam", 170, 2.4, 28, 4.0, 0.12, logs=[30, 60, 90, 120, 150], pools=[(1, 60, 35, "water")], seed=17,
              bends=[(20, 0), (55, -12), (100, -12), (140, 10)]),
    level_row("Boulder Pass", 190, 2.6, 28, 8.0, 0.13, rocks=[(-1.5, 40, 0.8), (1.5, 75, 0.8), (0.0, 110, 0.7),
                                                              (-1.2, 150, 0.9)],
              countdown=(1, 0), seed=18, bends=[(30, 0), (70, 16), (110, 16), (160, -14)]),
    level_row("Swamp Crossing", 210, 2.8, 26, 5.0, 0.14, logs=[60, 140],
              pools=[(-1, 30, 40, "mud"), (1, 110, 40, "water"), (-1, 175, 30, "water")], seed=19,
              bends=[(70, 0), (105, 14), (150, 14), (180, -12)]),
    level_row("Switchback Hill", 230, 3.2, 26, 12.0, 0.15, rocks=[(1.0, 60, 0.8), (-1.0, 150, 0.8)],
              logs=[200, 215], seed=20,
              bends=[(30, 0), (70, -12), (110, 12), (150, -12), (190, 18)]),
    level_row("Timberline", 260, 3.4, 24, 10.0, 0.16, logs=[40, 80, 120, 160, 200, 240],
              rocks=[(1.6, 100, 0.9), (-1.6, 180, 0.9)], pools=[(1, 85, 40, "mud")], countdown=(1, 10), seed=21,
              bends=[(30, 0), (80, 15), (130, 15), (180, -15), (230, -15)]),
    level_row("Devil's Backbone", 300, 3.8, 24, 16.0, 0.18, logs=[60, 150, 240],
              rocks=[(-1.4, 40, 0.9), (1.4, 90, 1.0), (0.0, 130, 0.8), (-1.4, 200, 1.0), (1.4, 270, 1.0)],
              ramps=[(0.0, 170, 4.0, 10.0, 0.9)], pools=[(-1, 100, 60, "water"), (1, 220, 50, "mud")], seed=22,
              bends=[(40, 0), (90, -14), (165, -14), (210, 12)]),
    # Levels that need the winch: an icy cliff a few metres past the start line, a dead tree on
    # top to anchor to; past it each winds on over the top to a gate out of line with the start.
    level_row("Cliff Step", 138, 0.0, 40, 0.0, 0.03, steps=[(9, 10, 8.0)], stumps=[(-4.0, 25, 0.9, 3.5)],
              countdown=(0, 40), seed=23, winch=True, bends=[(48, 0), (93, 12)], logs=[108], anchors=[(0, -4.0, 25)]),
    level_row("Stump Ledge", 170, 0.0, 40, 0.0, 0.03, countdown=(1, 0), seed=24,
              bends=[(48, 0), (93, -12), (143, 10)], logs=[118], **_cliffs(170, [(5.5, -3.0)])),
    level_row("Twin Steps", 78, 0.0, 40, 0.0, 0.03, steps=[(9, 9, 7.0), (36, 9, 7.0)],
              stumps=[(-4.0, 24, 0.9, 3.5), (4.0, 51, 0.9, 3.5)], countdown=(0, 40), seed=25, winch=True,
              anchors=[(0, -4.0, 24), (33, 4.0, 51)], bends=[(58, 0), (76, 11)]),
    level_row("Stump Hop", 138, 0.0, 40, 0.0, 0.03, countdown=(1, 0), seed=26, bends=[(48, 0), (93, -14)],
              rocks=[(1.5, 113, 0.8)], **_cliffs(138, [(5.5, -3.0)])),
]


GATE_OFF_LINE = 10.0  # metres across from the start's line to a winding level's gate, at the least


def _swings(rnd, length, swing, hold_min=25.0):
    """The route of a winding level: it holds a line across the ground for a stretch, then
    swings to the other side, over and over. The bends, and the holds as (z0, z1, x)."""
    bends, holds = [], []
    z, x, side = 25.0, 0.0, 1 if rnd.random() < 0.5 else -1
    while z < length - 50:
        hold = hold_min + rnd.random() * 15.0
        bends += [(z, x), (z + hold, x)] if z > 25.0 else [(z + hold, x)]
        holds.append((z, z + hold, x))
        z += hold
        x = round(side * swing * (0.6 + 0.4 * rnd.random()), 1)
        side = -side
        z += 35.0 + rnd.random() * 15.0
    if z <= length - 10.0:  # a last swing only where there is room for it before the gate
        bends.append((z, x))
    # The gate stands well off the line of the start, so a truck driven straight misses it.
    if bends and abs(bends[-1][1]) < GATE_OFF_LINE:
        z, x = bends[-1]
        bends[-1] = (z, GATE_OFF_LINE if x >= 0 else -GATE_OFF_LINE)
    return bends, holds


def _winding(n, seed, length, hills, wave, climb, roughness, swing, logs_every=0, rocks_every=0, pools=0,
             timed=False, stopwatch=False, name=None, causeway=False, spare=1.5):
    """A level laid out from a seed: the route holds a line across the ground for a stretch
    (where a pool can lie beside it), then swings to the other side, over and over; logs across
    it and rocks on it every so often. `swing` is the widest reach across (metres). A timed
    level's countdown allows `spare` times a drive at 5.2 m/s. On a causeway each pool has a
    twin on the other side of the route, so the way runs between two."""
    rnd = random.Random(seed)
    bends, holds = _swings(rnd, length, swing)
    logs = [round(30.0 + k * logs_every, 1) for k in range(int((length - 40) / logs_every))] if logs_every else []
    rocks = [(round((rnd.random() - 0.5) * 3.0, 1), round(35.0 + k * rocks_every + rnd.random() * 8, 1),
              round(0.6 + rnd.random() * 0.4, 2))
             for k in range(int((length - 50) / rocks_every))] if rocks_every else []
    pool_rows = []
    for z0, z1, hx in holds[1:]:
        if len(pool_rows) >= pools:
            break
        # On the inside of the swing, across the line a truck driven straight from the start takes.
        pool_rows.append((-1 if hx > 0 else 1, round(z0 + 2, 1), round(z1 - z0 - 4, 1),
                          "mud" if rnd.random() < 0.5 else "water"))
        if causeway:
            pool_rows.append((-pool_rows[-1][0],) + pool_rows[-1][1:])
    countdown = None
    if timed:
        t = int(round(spare * length / 5.2))
        countdown = (t // 60, t % 60)
    return level_row(name or "Level %d" % n, length, hills, wave, climb, roughness, logs=logs, rocks=rocks,
                     pools=pool_rows, countdown=countdown, stopwatch=stopwatch, seed=seed, bends=bends)


_COUNTRY = ["Fern Gully", "Old Mill Track", "Beaver Dam", "Cold Springs"]
_DOWNHILL = ["Long Drop", "Gravel Chute", "Miner's Descent", "Landslide Lane", "Brake Fade", "Scree Run",
             "Falling Water", "Deadman's Grade", "Pine Slide", "Valley Floor"]

# The rest of the second band: long winding country with pools beside the route, against the clock.
LEVELS += [_winding(16 + k, 40 + k, 240 + 20 * k, 3.0 + 0.2 * k, 26, 8.0, 0.15, 14, logs_every=45, rocks_every=60,
                    pools=2, timed=k % 2 == 0, stopwatch=k % 2 == 1, name=_COUNTRY[k]) for k in range(4)]
# The third band runs downhill: long falls with the bends at their feet, where speed has to
# come off before the turn.
LEVELS += [_winding(20 + k, 60 + k, 220 + 15 * k, 3.2 + 0.15 * k, 30 - k, -14.0 - 2.0 * k, 0.16, 16,
                    logs_every=60 if k % 3 else 0, rocks_every=50, pools=1 + k % 3, timed=k % 2 == 1,
                    stopwatch=k % 4 == 0, name=_DOWNHILL[k], spare=1.7) for k in range(10)]

_CAUSEWAY = ["Causeway", "Reed Bank", "Twin Ponds", "Otter Run", "Dyke Road", "Sluice Gate", "Marsh Line",
             "Peat Cut", "Heron Flats", "Flood Plain"]
# The fourth band crosses wetland: at every hold the way runs on a causeway between two pools,
# and the clocks are tighter.
LEVELS += [_winding(30 + k, 80 + k, 300 + 12 * k, 2.6 + 0.1 * k, 28, 4.0 + k, 0.15, 15, logs_every=55 if k % 2 else 0,
                    rocks_every=70, pools=2 + k % 2, timed=k % 2 == 0, stopwatch=k % 2 == 1, name=_CAUSEWAY[k],
                    causeway=True, spare=1.4) for k in range(10)]

_LONG_HAUL = ["Long Haul", "Timber Road", "Ridge and Mire", "Three Valleys", "Mail Run", "Quarry to Coast",
              "Old Logging Line", "High and Low", "Cross Country", "Last Light"]
# The fifth band is long hauls mixing what came before: up and down, pools in pairs and alone,
# logs and rocks, over 400 m and more against the clock or the stopwatch.
LEVELS += [_winding(40 + k, 100 + k, 400 + 10 * k, 3.4, 26, (12.0 if k % 2 == 0 else -16.0), 0.17, 15,
                    logs_every=50, rocks_every=45, pools=3, timed=k % 3 != 2, stopwatch=k % 3 == 2,
                    name=_LONG_HAUL[k], causeway=k % 2 == 1, spare=1.35) for k in range(10)]


# ---- the seventh band: the winch across the country ----

CLIFF_RISE = 5.5  # a cliff inside one cell of the ground (66 degrees and more), iced: no tyre holds on it


def _winch_band(n, seed, length, hills, climb, obstacles, swing=14.0, stopwatch=False, name=None,
                logs_every=0, rocks_every=0, pools=0, countdown=None, loose_log=False, grid=129, back=12.0):
    """A winding level whose holds (the straight stretches of the route) carry winch work, one
    kind per hold from `obstacles`, in order:
        "face"  an iced cliff no tyre holds on, a dead tree on top beside the route to anchor to;
        "wrap"  the same cliff with a thick log lying along its brow: the cable wraps over it;
        "gap"   a trench across the ground: down a steep bank (the brake), up the far side, an
                iced cliff, by the winch, anchored to a dead tree on the far rim.
    The route bends between the holds; logs, rocks and pools go where no winch work is. On a
    long level a `grid` finer than the usual keeps each cliff inside a cell of a profile step,
    as sheer as on a short level (on the usual grid the biggest trucks drive up it). The truck
    stops `back` metres short of a face's foot to winch (iced from 10 m short of it)."""
    rnd = random.Random(seed)
    bends, holds = _swings(rnd, length, swing, hold_min=40.0)
    holds = holds[1:]  # the first hold begins the drive: the winch work starts further on
    if len(holds) < len(obstacles):
        raise ValueError("level %d: %d holds for %d winch obstacles" % (n, len(holds), len(obstacles)))
    steps, stumps, anchors, big_logs, busy, ice = [], [], [], [], [], []
    for (z0, z1, x), kind in zip(holds, obstacles):
        beside = 2.0 if rnd.random() < 0.5 else -2.0  # near the line: a cable pulling across a face rolls the truck
        if kind == "gap":
            fz = z0 + 6.0
            # The far bank is a cliff up from the trench floor, higher than the near rim, so a
            # truck that rushes the trench does not carry up it.
            far = cliff(length, fz + 16.0, CLIFF_RISE + 1.0, not_before=fz + 12.0, grid=grid)
            steps += [(fz, 7.0, -3.5), far]
            top = far[0] + far[1]
            stop = fz + 9.5
            ice.append((round(fz + 7.0, 1), round(top + 1.0 - (fz + 7.0), 1), "ice", 0.0))
        else:
            face = cliff(length, z0 + 18.0, CLIFF_RISE, not_before=z0 + 16.0, grid=grid)
            steps.append(face)
            fz = face[0]
            top = fz + face[1]
            stop = fz - back  # as a rule well back from the foot, so the tree on top is in view
            # Iced from 10 m short of the foot to the brow: the top, where the tree stands, grips again.
            ice.append((round(fz - 10.0, 1), round(top + 1.0 - (fz - 10.0), 1), "ice", 0.0))
            if kind == "wrap":
                big_logs.append(round(top + 2.0, 1))
        sz = round(top + 8.0, 1)
        stumps.append((beside, sz) + DEAD_TREE)
        # On a sheer face the cable must pull from high up the tree, or it drags the nose into the face.
        anchors.append((round(stop, 1), beside, sz) + ((1.0,) if grid != 129 else ()))
        busy.append((min(fz - 8.0, stop - 2.0), sz + 6.0))

    def free(z):
        return all(not a <= z <= b for a, b in busy)
    logs = [round(30.0 + k * logs_every, 1) for k in range(int((length - 40) / logs_every))] if logs_every else []
    logs = [z for z in logs if free(z)]
    rocks = [(round((rnd.random() - 0.5) * 3.0, 1), round(35.0 + k * rocks_every + rnd.random() * 8, 1),
              round(0.6 + rnd.random() * 0.4, 2))
             for k in range(int((length - 50) / rocks_every))] if rocks_every else []
    rocks = [r for r in rocks if free(r[1])]
    pool_rows = []
    for z0, z1, hx in holds[len(obstacles):]:
        if len(pool_rows) >= pools:
            break
        pool_rows.append((-1 if hx > 0 else 1, round(z0 + 2, 1), round(z1 - z0 - 4, 1),
                          "mud" if rnd.random() < 0.5 else "water"))
    loose = [(round(pool_rows[0][1] + pool_rows[0][2] / 2, 1), 0)] if loose_log and pool_rows else []
    row = level_row(name or "Level %d" % n, length, hills, 28, climb, 0.12, logs=logs, rocks=rocks, pools=pool_rows,
                    countdown=countdown, stopwatch=stopwatch, seed=seed, bends=bends, steps=steps, stumps=stumps,
                    anchors=anchors, winch=True, big_logs=big_logs, loose_logs=loose, surfaces=ice)
    if grid != 129:
        row["grid"] = grid
    return row


# Winch levels of bands 6 and 7 long enough that on the usual grid (cells of 3.5 m and more)
# their cliffs lean back far enough for the biggest trucks to climb: a finer grid for them,
# and where the truck stops short of each face's foot to winch (on 67, winched from 12 m back,
# the truck turned over on the brow).
FINE_WINCH = {51: 12.0, 55: 12.0, 59: 12.0, 64: 12.0, 67: 2.0}


def _fine(n):
    return dict(grid=GRID_FINE, back=FINE_WINCH[n]) if n in FINE_WINCH else {}


# The band's last stopwatch levels end it with the winch, a taste of the next band.
_UPLAND_WINCH = {1: ["face"], 3: ["wrap"], 5: ["face"], 7: ["wrap"], 9: ["face", "face"]}
_UPLAND = ["Upland Trail", "Heather Moor", "Stone Wall Lane", "Curlew Ridge", "Bracken Brow", "Drover's Road",
           "Tor Crossing", "Peat Hag", "High Moss", "Fell End"]
# The sixth band, from level 50, is upland country: long winding drives up and down the moor,
# pools in pairs beside the route, logs and rocks, against the clock or the stopwatch.
LEVELS += [_winding(50 + k, 130 + k, 300 + 12 * k, 2.8 + 0.1 * k, 26, (10.0 if k % 2 == 0 else -12.0), 0.15, 15,
                    logs_every=60, rocks_every=55, pools=3, timed=k % 2 == 0, stopwatch=k % 2 == 1,
                    name=_UPLAND[k], spare=1.35) if k not in _UPLAND_WINCH else
           _winch_band(50 + k, 130 + k, 360 + 12 * k, 0.4, 6.0, _UPLAND_WINCH[k], name=_UPLAND[k], stopwatch=True,
                       logs_every=60, rocks_every=55, pools=2, **_fine(50 + k))
           for k in range(10)]

# (name, winch work, layout k: the seed and the mix of the band's k-th design, countdown)
_WINCH_BAND = [
    ("Winch Country", ["face"], 0, (1, 35)),
    ("Trench Run", ["gap"], 3, None),
    ("Loose Log Ledge", ["gap"], 4, (1, 50)),
    ("High Shelf", ["face", "gap", "face"], 8, (2, 30)),
    ("Stump Ridge", ["face", "face"], 1, None),
    ("Log Brow", ["wrap"], 2, (1, 40)),
    ("Gully Crossing", ["gap", "face"], 7, (2, 15)),
    ("Brow and Bank", ["face", "wrap"], 20, None),
    ("Over the Log", ["wrap", "face"], 21, (2, 0)),
    ("Twin Faces", ["face", "face"], 22, None),
]
# The seventh band brings the winch out into the country: faces too steep to drive, trenches to
# climb out of and brows where the cable wraps over a log, between winding stretches with the
# logs, rocks and pools of before.
LEVELS += [_winch_band(60 + j, 120 + k, 260 + 60 * len(obs), 1.0 + 0.1 * k if j < 4 else 0.4, 4.0, obs, name=name,
                       stopwatch=clock is None, countdown=clock, logs_every=55, rocks_every=60, pools=1 + k % 2,
                       loose_log=k == 4, **_fine(60 + j))
           for j, (name, obs, k, clock) in enumerate(_WINCH_BAND)]

LEVELS[0]["flat_start"] = 30.0  # its rolling hills begin past the cliff, so it is level at the foot

# The winch from the second band on: two levels of each band from 20 to 49 open with one icy
# cliff or two before their winding country (on the clock's stopwatch, as winching takes its
# time); the opening is level and holds nothing else of theirs, and their hills and climb
# begin past it.
# On the longest a finer ground grid keeps the cliff as sheer as on a short level (on 25 the
# usual grid's cliff, some 65 degrees, already holds every truck).
for _n, _cl, _fine in ((23, 1, GRID_FINE), (25, 1, 129), (35, 1, GRID_FINE), (39, 2, GRID_FINE), (41, 1, GRID_FINE),
                       (43, 1, GRID_FINE), (45, 1, GRID_FINE)):
    _cl = [(5.5, -3.0)] * _cl
    _lv, _open = LEVELS[_n], _cliffs(LEVELS[_n]["length"], _cl, grid=_fine)
    _clear = _open["surfaces"][0][0] + _open["surfaces"][0][1] + 5.0
    _lv.update(steps=_lv["steps"] + _open["steps"], stumps=_lv["stumps"] + _open["stumps"],
               anchors=[tuple(float(v) for v in a) for a in _open["anchors"]], surfaces=_open["surfaces"],
               winch=True, countdown=None, stopwatch=True, logs=[z for z in _lv["logs"] if z > _clear],
               rocks=[r for r in _lv["rocks"] if r[1] > _clear], flat_start=_clear,
               **({"grid": _fine} if _fine != 129 else {}))


_SLOPES = ["Camber Run", "Tilt Hill", "Off-Camber Descent", "Rollover Ridge", "Sidehill Gauntlet"]


def _side_slopes(n, seed, length, climb, lean, countdown=None, stopwatch=False, name=None, opening_cliff=True):
    """A winding level that leans: on each hold of the route the ground tilts across it by
    `lean` (rise per metre, the side changing from hold to hold), so a truck crosses a side
    slope it can roll off by steering up or down it too hard; the whole drive falls by `climb`
    (negative), so speed builds on the straights and the brake matters before each swing."""
    rnd = random.Random(seed)
    bends, holds = _swings(rnd, length, 13.0, hold_min=35.0)
    banks, side = [], 1 if rnd.random() < 0.5 else -1
    for z0, z1, x in holds[1:]:
        banks.append((round(z0, 1), round(z1, 1), round(side * lean, 3)))
        side = -side
    rocks = [(round((rnd.random() - 0.5) * 3.0, 1), round(z0 - 12.0, 1), 0.7) for z0, _, _ in holds[2:]]
    if not opening_cliff:
        return level_row(name or "Level %d" % n, length, 0.8, 30, climb, 0.08, rocks=rocks, countdown=countdown,
                         stopwatch=stopwatch, seed=seed, bends=bends, banks=banks)
    # It opens with an iced cliff to winch up, a dead tree on top to anchor to.
    face = cliff(length, 14.0, CLIFF_RISE)
    top = face[0] + face[1]
    tree = (4.5 if n % 2 else -4.5, round(top + 8.0, 1))
    return level_row(name or "Level %d" % n, length, 0.8, 30, climb, 0.08, rocks=rocks, countdown=countdown,
                     stopwatch=stopwatch, seed=seed, bends=bends, banks=banks, steps=[face],
                     stumps=[tree + DEAD_TREE], anchors=[(2.0,) + tree + (1.0,)], winch=True,
                     surfaces=[(4.0, round(top + 1.0 - 4.0, 1), "ice", 0.0)])


# Side slopes: the ground leans across the route, and the last two also fall away steeply.
LEVELS += [_side_slopes(70 + k, 160 + k, 300 + 20 * k, -6.0 - 5.0 * k, 0.30 + 0.03 * k, name=_SLOPES[k],
                        stopwatch=clock is None, countdown=clock, opening_cliff=k < 4)
           for k, clock in enumerate([(1, 10), None, (1, 35), None, (1, 50)])]
# Wide levels whose trucks, driven straight from the start, drift onto the gate: it moves
# out of their way.
for _n, _gate_x, _bends in ((10, 15.0, 2), (11, -14.0, 1), (19, -14.0, 1), (23, -14.4, 1),
                            (36, -14.2, 1), (38, -16.0, 1), (40, 22.0, 2), (45, 20.0, 2), (70, -20.0, 1)):
    for _k in range(1, _bends + 1):
        LEVELS[_n]["bends"][-_k] = (LEVELS[_n]["bends"][-_k][0], _gate_x)
LEVELS += late_levels(len(LEVELS))
for _lv in LEVELS:
    _lv["calm_start"] = True
