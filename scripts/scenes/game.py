"""The level scene "Game": every level of levels.py as a level object and every truck of
trucks.py as a driveable truck, with the level controller, its panels, overlays, tutorial,
pedal graphics, driving buttons and coin label.

All levels share one place in the world: each starts at the origin heading +z, so whichever
level and truck the controller switches on, the truck stands on that level's start line. The
levels that are switched off are out of the physics world and cost nothing.
"""
import math

from .common import (obj, comp, call, canvas, canvas_component, ui, panel, label, button, card, coin_counter, icon,
                     portrait, shape, particles, truck_look, truck_wheel_positions, exhaust_top, instance,
                     ORANGE, GREEN, GREY, BLUE, TITLE, PANEL_SOLID,
                     drive_controls)
from .cab import (antenna, blowoff, checkpoint_flash, confetti, driver, inclinometer, mud_level, mud_zones,
                  rollover_warning, scene_sound, show_flash, tilt_gauges, truck_sounds,
                  tyre_mud, PLAY_MUSIC)
from .garage import chain_object, chained_tyre_gameplay
from . import hillside
from .levels import LEVELS
from .replay import failed_buttons, rewind_hud, rewind_keeper
from .trucks import TRUCKS
from . import touch

INPUT = "/Input"
HUD = "/HUD"
CONTROLS = HUD + "/Controls"
GROUND_WIDTH = 24.0  # metres across a straight route
WIDE_GROUND = 64.0  # metres across the ground of a winding route
GROUND_BEFORE = 20.0  # ground behind the start line
GROUND_AFTER = 60.0  # ground past the finish line: a truck that crosses it at speed stops before the rim
GROUND_STEP = 2.0  # metres between heightfield rows
# The trunk behind the start line, from the line: behind the chase camera, so it does not
# fill the bottom of the view at a level's start.
BARRIER_BEHIND = 13.0
CALM_START, CALM_EASE = 8.0, 10.0  # no ground noise to 8 m past the start line, full 10 m on
# The world's edges: behind the start the ground rises in a bank (reversing meets it); past
# the run-out after the finish and along the sides it falls away in a drop a player sees
# coming, to the fall zone; each over the ground's last RIM_WIDTH metres.
RIM_NEAR, RIM_FAR, RIM_SIDES, RIM_WIDTH = 4.0, -4.0, -4.0, 2.0
POOL_WIDTH = 6.0
POOL_OFFSET = 7.0  # pool centre from the route's centre line


# ---- ground ----

def route_height(lv, z):
    """Height of the route at z (before noise): flat at the start, rolling hills that grow in,
    a steady climb to the finish, flat past it."""
    length = lv["length"]
    t = min(max(z, 0.0), length)
    # The first metres are flat so every truck starts level; on a calm start they are dead
    # flat for the length of the longest truck and a little more.
    flat = lv.get("flat_start", CALM_START) if lv.get("calm_start") else 0.0
    u = max(t - flat, 0.0)
    ease = min(1.0, u / 25.0)
    hills = 0.5 * lv["hills"] * (1 - math.cos(2 * math.pi * t / lv["wave"])) * ease
    climb = lv["climb"] * _eased(u) / _eased(length - flat)
    steps = sum(rise * step_shape((z - z0) / run) for z0, run, rise in lv["steps"])
    return hills + climb + steps


CLIMB_EASE = 25.0  # metres over which a level's climb (or fall) grows from level ground


def _eased(t):
    """Distance along the route with the first CLIMB_EASE metres eased in: flat at the start,
    so a truck left on the start line stays where it stands."""
    return t * t / (2 * CLIMB_EASE) if t < CLIMB_EASE else t - CLIMB_EASE / 2


STEP_EASE = 0.3  # the share of a step's run at each end over which its slope grows or fades


def step_shape(x):
    """0 before a step, 1 after it: a steady slope in the middle, rounded into the ground at
    the foot and the brow, so a truck pulled over the brow is not left on its belly. The
    middle is 1 / (1 - STEP_EASE) times as steep as the step's mean slope."""
    e = STEP_EASE
    x = min(max(x, 0.0), 1.0)
    peak = 1.0 / (1.0 - e)
    if x < e:
        return peak * x * x / (2 * e)
    if x > 1 - e:
        return 1.0 - peak * (1 - x) * (1 - x) / (2 * e)
    return peak * (x - e / 2)


BARK = (0.33, 0.23, 0.15, 1)
BARK_DARK = (0.24, 0.17, 0.11, 1)
HEARTWOOD = (0.78, 0.62, 0.4, 1)
SAPWOOD = (0.62, 0.47, 0.28, 1)


def stump_look(d, h):
    """What a stump looks like beyond its trunk: roots spreading into the ground round its
    foot, and a sawn top (pale wood, a darker ring of sapwood under the bark's edge); a dead
    tree instead ends in a broken top and keeps two snapped-off branches. Shapes only, no
    colliders, so the winch and the truck meet the same trunk as before."""
    r = d / 2
    foot = -h / 2 + 0.1  # the ground at the trunk's foot, in the stump's own axes
    parts = []
    for k in range(5):
        yaw = 360.0 * k / 5 + 17
        a = math.radians(yaw)
        # Each root leans out and down from the trunk's side and sinks into the ground.
        parts.append(obj("Root_%d" % k, [shape("box", (d * 0.36, d * 0.3, d * 1.1), BARK_DARK)],
                         position=(round(math.sin(a) * r * 1.05, 3), round(foot + d * 0.08, 3),
                                   round(math.cos(a) * r * 1.05, 3)),
                         rotation=(24, round(yaw, 1), 0)))
    if h > TALL_TRUNK:
        parts.append(obj("BrokenTop", [shape("cylinder", (d * 0.7, d * 0.5, d * 0.7), BARK_DARK)],
                         position=(round(r * 0.15, 3), round(h / 2 + d * 0.2, 3), 0), rotation=(0, 0, 12)))
        for k, (up, yaw) in enumerate(((0.25, 40), (0.1, 220))):
            a = math.radians(yaw)
            parts.append(obj("Branch_%d" % k, [shape("cylinder", (d * 0.18, d * 1.3, d * 0.18), BARK)],
                             position=(round(math.sin(a) * r * 1.4, 3), round(h * up, 3),
                                       round(math.cos(a) * r * 1.4, 3)),
                             rotation=(round(55 * math.cos(a), 1), 0, round(-55 * math.sin(a), 1))))
    else:
        parts.append(obj("Sapwood", [shape("cylinder", (d * 0.94, 0.04, d * 0.94), SAPWOOD)],
                         position=(0, round(h / 2 + 0.01, 3), 0)))
        parts.append(obj("CutTop", [shape("cylinder", (d * 0.78, 0.05, d * 0.78), HEARTWOOD)],
                         position=(0, round(h / 2 + 0.02, 3), 0)))
    return parts


def stumps(lv):
    """Tree stumps standing up out of the ground: the winch anchors to them (they are on the
    ground layer), and from the foot of a face the player can see and tap a stump on top
    where the ground up there is out of sight."""
    out = []
    for k, (x, z, d, h) in enumerate(lv["stumps"]):
        y = route_height(lv, z)
        out.append(obj("Stump_%d" % k, [
            comp("BoxCollider", size=[d, h, d]),
            shape("cylinder", (d, h, d), BARK),
        ], layer="groundlayer", position=(route_x(lv, z) + x, y + h / 2 - 0.1, z), children=stump_look(d, h)))
    return out


STUMP_REACH = 1.5  # metres from an anchor point to a stump that takes the anchor instead
TALL_TRUNK = 4.0  # a stump taller than this is a dead tree


def anchor_points(lv):
    """Each winch use of the level as (stop, tap, top, high): where on the route the truck
    stops, and the world point a player taps for the anchor: the face of a stump standing
    there, turned to the stop, three tenths of its height up, or else the ground itself; how
    far up a dead tree a tap still meets it; and whether to aim high up it (an anchor row's
    fourth value, 1)."""
    out = []
    for stop_z, x, z, *high in lv["anchors"]:
        stop = (route_x(lv, stop_z), route_height(lv, stop_z), stop_z)
        ax, az = route_x(lv, z) + x, z
        tap = (ax, route_height(lv, z) + 0.05, az)
        top = 0.0
        for sx, sz, d, h in lv["stumps"]:
            cx = route_x(lv, sz) + sx
            if math.hypot(cx - ax, sz - az) < STUMP_REACH:
                ux, uz = stop[0] - cx, stop[2] - sz
                n = math.hypot(ux, uz) or 1.0
                r = d / 2 + 0.05
                tap = (cx + ux / n * r, route_height(lv, sz) + 0.3 * h, sz + uz / n * r)
                if h > TALL_TRUNK:  # a dead tree: a tap as high up it as the view allows
                    top = 0.6 * h
                break
        out.append(([round(v, 3) for v in stop], [round(v, 3) for v in tap], top, bool(high and high[0])))
    return out


def winch_points(lv):
    """The level's winch uses in order, for a recording drive (scripts/record_solution.py):
    each object stands where the anchor is tapped, its child "Stop" where the truck stops;
    "Top" says how far up a tall trunk a tap still meets it, and "High" asks for the tap as
    high up it as the view allows (under a sheer cliff), not as low."""
    if not lv["anchors"]:
        return []
    return [obj("WinchPoints", children=[
        obj("Winch_%d" % k, position=tuple(tap), children=[
            obj("Stop", position=tuple(round(a - b, 3) for a, b in zip(stop, tap)))] +
            ([obj("Top", position=(0, round(top, 3), 0))] if top > 0 else []) +
            ([obj("High")] if high else []))
        for k, (stop, tap, top, high) in enumerate(anchor_points(lv))])]


def route_x(lv, z):
    """The route's centre across the ground at z: eased from one bend point to the next, held
    past the last one."""
    pts = [(0.0, 0.0)] + lv["bends"]
    if z <= pts[0][0]:
        return 0.0
    for (z0, x0), (z1, x1) in zip(pts, pts[1:]):
        if z <= z1:
            t = (z - z0) / (z1 - z0)
            return x0 + (x1 - x0) * 0.5 * (1 - math.cos(math.pi * t))
    return pts[-1][1]


def route_heading(lv, z):
    """The route's heading at z in degrees, 0 along +z, positive towards +x."""
    return math.degrees(math.atan2(route_x(lv, z + 1) - route_x(lv, z - 1), 2.0))


def ground_width(lv):
    return WIDE_GROUND if lv["bends"] else GROUND_WIDTH


SURFACE_BAND = {"mud": 1, "snow": 3, "ice": 4}  # the heightfield's look numbers for them


def surfaces(lv):
    """Mud, snow and ice across the ground: a trigger box from below the ground to above it
    whose SurfaceZone gives its surface to the wheels inside; mud also dirties the truck."""
    out = []
    for k, (z, length, kind, depth) in enumerate(lv["surfaces"]):
        hs = [route_height(lv, z + length * i / 20.0) for i in range(21)]
        lo, hi = min(hs), max(hs)
        comps = [comp("BoxCollider", isTrigger=True, size=[ground_width(lv), round(hi - lo + 8.0, 3), length]),
                 comp("SurfaceZone", kind=kind, depth=depth)]
        if kind == "mud":
            comps.append(comp("MudZone", operation="NormaltoMud"))
        out.append(obj("Surface%s_%d" % (kind.capitalize(), k), comps,
                       position=(0, round((lo + hi) / 2, 3), round(z + length / 2, 3))))
    return out


BANK_EASE = 10.0  # metres over which a side slope leans in and out


def bank_at(lv, z):
    """The side slope at z: the rise per metre across (towards +x) of the ground there."""
    out = 0.0
    for z0, z1, slope in lv["banks"]:
        t = min(z - z0, z1 - z, BANK_EASE) / BANK_EASE
        if t > 0:
            out += slope * 0.5 * (1 - math.cos(math.pi * min(t, 1.0)))
    return out


def _banked_heights(lv, n, width, z0, size_z):
    """The whole grid of heights of a leaning ground, row by row along z, with a little
    bumpiness of its own (the engine's noise is for grounds given by their profile)."""
    out = []
    rough = lv["roughness"]
    for j in range(n):
        z = z0 + j * size_z / (n - 1)
        base, lean, cx = route_height(lv, z), bank_at(lv, z), route_x(lv, z)
        for i in range(n):
            x = -width / 2 + i * width / (n - 1)
            bump = rough * (math.sin(0.9 * x + lv["seed"]) * math.cos(0.7 * z) + 0.5 * math.sin(1.7 * z + 2.3 * x))
            out.append(round(base + lean * (x - cx) + bump, 3))
    return out


def ground(lv):
    length = lv["length"]
    z0 = -GROUND_BEFORE
    size_z = GROUND_BEFORE + length + GROUND_AFTER
    rows = int(size_z / GROUND_STEP) + 1
    profile = [round(route_height(lv, z0 + k * size_z / (rows - 1)), 3) for k in range(rows)]
    leaning = hillside.ground_fields(lv, [z0 + k * size_z / (rows - 1) for k in range(rows)], route_x)
    # Rows about every GROUND_STEP metres, at most 129 (or a level's own `grid`, for a long level
    # whose cliffs must be as sheer as on a short one).
    resolution = min(int(lv.get("grid", 129)), max(33, rows))
    look = dict(routeX=0.0, trees=int(50 + length * 0.5), rocks=int(16 + length * 0.1), tufts=int(120 + length * 1.5))
    if lv["bends"]:  # the ruts follow the route where it winds
        look["routeBend"] = [round(route_x(lv, z0 + k * size_z / (rows - 1)), 3) for k in range(rows)]
    width = ground_width(lv)
    field = dict(resolution=resolution, size=[width, 1.0, size_z], seed=lv["seed"], roughness=lv["roughness"],
                 featureSize=3.0, profile=profile, rimNear=RIM_NEAR, rimFar=RIM_FAR,
                 rimSides=RIM_SIDES, rimWidth=RIM_WIDTH)
    if lv.get("calm_start"):  # the start line on smooth ground: a truck left there stays put
        field.update(calmUntil=GROUND_BEFORE + CALM_START, calmEase=CALM_EASE)
    if lv["surfaces"]:  # drawn as mud, snow or ice where they lie
        field["bands"] = [[z - z0, z + length - z0, SURFACE_BAND[kind]] for z, length, kind, _ in lv["surfaces"]]
    if lv["banks"]:
        resolution = field["resolution"] = 129
        field["heights"] = _banked_heights(lv, resolution, width, z0, size_z)
        field["mudDepth"] = 1000.0  # the low side of a lean is not mud
    return obj("Ground", [
        comp("Heightfield", **field, **leaning),
        # Ruts along the route, trees and rocks off it, and country out to the hills.
        comp("GroundLook", **look),
    ], layer="groundlayer", position=(-width / 2, 0, z0))


def _yaw(lv, z):
    """The rotation across a winding route at z (none on a straight one, as before)."""
    if not lv["bends"]:
        return {}
    return dict(rotation=(0, round(route_heading(lv, z), 2), 0))


def logs(lv):
    out = []
    for k, z in enumerate(lv["logs"]):
        y = route_height(lv, z)
        out.append(obj("Log_%d" % k, [
            comp("CapsuleCollider", radius=0.16, height=7.0, direction=0),
            shape("capsule", (7.0, 0.32, 0.32), (0.45, 0.3, 0.15, 1)),
        ], layer="groundlayer", position=(route_x(lv, z), y + 0.08, z), **_yaw(lv, z)))
    return out


BIG_LOG_RADIUS = 0.24


def big_logs(lv):
    """Thick logs across the route, where a cable pulled over the brow has to wrap over one."""
    out = []
    for k, z in enumerate(lv["big_logs"]):
        y = route_height(lv, z)
        r = BIG_LOG_RADIUS
        out.append(obj("BigLog_%d" % k, [
            comp("CapsuleCollider", radius=r, height=7.0, direction=0),
            shape("capsule", (7.0, 2 * r, 2 * r), (0.4, 0.27, 0.14, 1)),
        ], layer="groundlayer", position=(route_x(lv, z), y + r * 0.6, z), **_yaw(lv, z)))
    return out


LOOSE_LOG_FROM_POOL = 1.3  # metres from a loose log's axis to the pool's near edge
LOOSE_LOG_LENGTH = 4.0


def loose_logs(lv):
    """Loose logs lying on the bank beside a pool, along the route: a truck that brushes one
    knocks it into the pool, and the pool (like the fall zone) gives it back: it carries
    Set_fallPos, so it lies on its bank again, at rest, for the next pass."""
    out = []
    for k, (z, pool) in enumerate(lv["loose_logs"]):
        side, pz, pl, _ = lv["pools"][pool]
        x = route_x(lv, pz + pl / 2) + side * (POOL_OFFSET - POOL_WIDTH / 2 - LOOSE_LOG_FROM_POOL)
        r = BIG_LOG_RADIUS
        out.append(obj("LooseLog_%d" % k, [
            comp("Rigidbody", mass=90.0, angularDrag=0.3),
            comp("CapsuleCollider", radius=r, height=LOOSE_LOG_LENGTH, direction=0),
            shape("capsule", (LOOSE_LOG_LENGTH, 2 * r, 2 * r), (0.47, 0.33, 0.18, 1)),
            comp("Set_fallPos"),
        ], layer="groundlayer", position=(round(x, 3), round(route_height(lv, z) + r + 0.05, 3), z),
            rotation=(0, round(route_heading(lv, z) + 90.0, 2), 0)))
    return out


def rocks(lv):
    out = []
    for k, (x, z, d) in enumerate(lv["rocks"]):
        y = route_height(lv, z) + hillside.across(lv, z, x)
        out.append(obj("Rock_%d" % k, [
            comp("SphereCollider", radius=d / 2),
            shape("rock", (d * 1.1, d, d * 1.05), (1, 1, 1, 1)),
        ], layer="groundlayer", tag="SceneCollider",
            position=(route_x(lv, z) + x, y + bank_at(lv, z) * x - d * 0.25, z)))
    return out


def ramps(lv):
    out = []
    for k, (x, z, w, length, h) in enumerate(lv["ramps"]):
        y = route_height(lv, z)
        angle = math.degrees(math.atan2(h, length))
        slope = math.hypot(h, length)
        # A tilted slab: its top edge rises from the ground at z - length/2 to h at z + length/2.
        out.append(obj("Ramp_%d" % k, [
            comp("BoxCollider", size=[w, 0.4, slope]),
            shape("box", (w, 0.4, slope), (0.55, 0.42, 0.3, 1)),
        ], layer="groundlayer", position=(route_x(lv, z) + x, y + h / 2 - 0.2, z), rotation=(-angle, 0, 0)))
    return out


def pools(lv):
    out = []
    for k, (side, z, length, kind) in enumerate(lv["pools"]):
        zc = z + length / 2
        y = min(route_height(lv, z), route_height(lv, z + length), route_height(lv, zc))
        color = (0.16, 0.34, 0.46, 0.72) if kind == "water" else (0.24, 0.16, 0.09, 1)
        comps = [comp("BoxCollider", isTrigger=True, size=[POOL_WIDTH, 6.0, length]), comp("levelFailed"),
                 comp("ReturnFallen")]
        if kind == "water":  # wheels that reach the water throw it up
            comps.append(particles("splash", rate=90, lifetime=0.9, speed=4.5, spread=0.6, size=0.18, end_size=0.45,
                                   gravity=1.2, drag=0.3, color=(0.85, 0.92, 1.0, 0.75), end_color=(0.9, 0.95, 1.0, 0),
                                   area=(POOL_WIDTH, 4.0, length)))
        # The trigger reaches above the hills it lies on, so a truck that drives into it is caught.
        out.append(obj("%s_%d" % (kind.capitalize(), k), comps,
                       position=(route_x(lv, zc) + side * POOL_OFFSET, y + 1.5, zc), children=[
            # A tap on the pool must not anchor the winch in it.
            obj("Surface", [shape("box", (POOL_WIDTH, 0.1, length), color, texture=kind),
                            comp("BoxCollider", isTrigger=True, size=[POOL_WIDTH, 0.1, length])] +
                ([comp("Offset_", Speed=0.0015)] if kind == "water" else []),
                position=(0, -1.2, 0), tag="SceneCollider", layer="groundlayer"),
        ]))
    return out


def fords(lv):
    """Shallow water filling the hollow of the route nearest each ford's z."""
    out = []
    for k, z in enumerate(lv["fords"]):
        zs = [z - lv["wave"] / 2 + i * 0.25 for i in range(int(lv["wave"] * 4) + 1)]
        zs = [q for q in zs if 0 <= q <= lv["length"]]
        low = min(zs, key=lambda q: route_height(lv, q))
        depth = 0.16
        level = route_height(lv, low) + depth
        wet = [q for q in zs if route_height(lv, q) < level]
        z0, z1 = min(wet), max(wet)
        length = z1 - z0 + 1.0
        out.append(obj("Ford_%d" % k, [
            particles("splash", rate=120, lifetime=0.9, speed=4.0, spread=0.6, size=0.2, end_size=0.5, gravity=1.2,
                      drag=0.3, color=(0.85, 0.92, 1.0, 0.8), end_color=(0.9, 0.95, 1.0, 0), area=(14.0, 3.0, length)),
            # Driving through washes the mud off.
            comp("BoxCollider", isTrigger=True, size=[14.0, 3.0, length]), comp("MudZone", operation="MudtoNormal"),
        ], position=(route_x(lv, (z0 + z1) / 2), level, (z0 + z1) / 2), children=[
            obj("Surface", [shape("box", (14.0, 0.04, length), (0.2, 0.36, 0.42, 0.7), texture="water"),
                            comp("Offset_", Speed=0.0015)], position=(0, -0.02, 0)),
        ]))
    return out


def fall_zone(lv):
    size_z = GROUND_BEFORE + lv["length"] + GROUND_AFTER + 200
    # Well under the lowest ground, so a level that runs downhill does not end in it.
    low = min(0.0, min(route_height(lv, float(z)) for z in range(int(lv["length"]) + 1)))
    return obj("FallZone", [
        comp("BoxCollider", isTrigger=True, size=[ground_width(lv) + 200, 10.0, size_z]),
        comp("levelFailed"), comp("ReturnFallen"),
    ], position=(0, round(low - 20, 3), lv["length"] / 2))


def finish(lv, path):
    z = lv["length"]
    y = route_height(lv, z)
    x = route_x(lv, z)
    # Fireworks over the gate and confetti from its posts, each set off as the finish switches it on.

    def spark(k):
        if k in (0, 4):
            return particles("burst", burst=160, lifetime=2.6, speed=7.0, spread=0.35,
                             direction=(0.35 * (k - 2) / 2, 1, 0), size=0.14, end_size=0.12, gravity=0.35,
                             drag=1.1, color=(1, 1, 1, 1), end_color=(1, 1, 1, 0.7),
                             glow=2)
        hue = [(1.0, 0.75, 0.2), (1.0, 0.35, 0.25), (0.45, 0.8, 1.0)][k - 1]
        return particles("burst", burst=140, lifetime=1.8, speed=9.0, spread=1.0, size=0.22, end_size=0.08,
                         gravity=0.25, drag=1.6, color=hue + (1,), end_color=(1.0, 0.9, 0.6, 0), glow=1)
    sparks = [obj("Spark_%d" % k, [spark(k)], position=((-4.6, -2.5, 0.0, 2.5, 4.6)[k], 1.2 if k in (0, 4) else 1.6, 0))
              for k in range(5)]
    return [
        obj("FinishGate", children=[
            # The posts stand in the way and refuse winch anchors.
            obj("PostL", [shape("box", (0.3, 4, 0.3), (0.9, 0.9, 0.9, 1)), comp("BoxCollider", size=[0.3, 4.0, 0.3])],
                position=(-5, 2, 0), tag="SceneCollider", layer="groundlayer"),
            obj("PostR", [shape("box", (0.3, 4, 0.3), (0.9, 0.9, 0.9, 1)), comp("BoxCollider", size=[0.3, 4.0, 0.3])],
                position=(5, 2, 0), tag="SceneCollider", layer="groundlayer"),
            obj("Banner", [shape("box", (10.3, 0.8, 0.1), (0.95, 0.95, 0.95, 1), texture="checker")],
                position=(0, 4, 0)),
        ], position=(x, y, z), **_yaw(lv, z)),
        obj("Finish", [comp("BoxCollider", isTrigger=True, size=[10.0, 5.0, 2.0]),
                       comp("finishScript")],
            position=(x, y + 2.5, z), **_yaw(lv, z)),
        obj("FinishArea", [comp("BoxCollider", isTrigger=True, size=[14.0, 6.0, 10.0]),
                           comp("finishparticlescript",
                                partical=[path + "/FinishArea/Sparks/Spark_%d" % k for k in range(5)]
                                + [path + "/FinishArea/Confetti"])],
            position=(x, y + 3, z), children=[obj("Sparks", children=sparks), confetti(path + "/FinishArea")]),
    ]


def clock(lv, path):
    if not lv["countdown"] and not lv["stopwatch"]:
        return []
    comps = [comp("Text", text="", fontSize=36, color=[1, 1, 1, 1], alignment="center", bold=True)]
    if lv["countdown"]:
        m, s = lv["countdown"]
        comps.append(comp("Timer_Script", Minutes=float(m), Sec_=float(s), Timerdisplay=path + "/ClockCanvas/Clock"))
    else:
        comps.append(comp("Timer_Script1", Timerdisplay=path + "/ClockCanvas/Clock"))
    # In the top row beside the coins (under them in portrait), clear of the hint.
    return [canvas("ClockCanvas", [
        portrait(card("Back", pos=(-330, -45), anchor=(1, 1), size=(200, 64), color=(0.06, 0.06, 0.08, 0.8)),
                 pos=(-120, -120)),
        portrait(ui("Clock", pos=(-330, -45), anchor=(1, 1), size=(180, 60), components=comps), pos=(-120, -120)),
    ], sort=3)]


def tutorial_trigger(lv):
    z = lv["tutorial"]
    if z is None and lv.get("winch") and lv.get("anchors"):
        # Every winch level points at the WINCH button where its first face is met: where the
        # first anchor is to be used from, or just past the start line when that is the start.
        z = max(1.0, lv["anchors"][0][0])
    if z is None:
        return []
    return [obj("TutorialTrigger", [comp("BoxCollider", isTrigger=True, size=[ground_width(lv), 6.0, 2.0]),
                                    comp("Tutscript")], position=(0, route_height(lv, z) + 2.0, z))]


def start_barrier(lv):
    """A fallen trunk across the ground behind the start line, beyond the chase camera (so
    it is out of the view a level starts with): reversing from the start stops there, short
    of the bank at the ground's end."""
    y = route_height(lv, 0)
    return obj("StartBarrier", [
        comp("CapsuleCollider", radius=0.55, height=ground_width(lv), direction=0),
        shape("capsule", (ground_width(lv), 1.1, 1.1), (0.38, 0.26, 0.15, 1)),
    ], layer="groundlayer", tag="SceneCollider", position=(0, y + 0.45, -BARRIER_BEHIND))


MARKER_EVERY = 12.0  # metres of route between two route markers


def route_points(lv):
    """The route's centre every MARKER_EVERY metres from the start to the finish line, on the
    ground: the route markers stand beside them, and a recording drive steers through them."""
    length = lv["length"]
    n = max(1, int(math.ceil(length / MARKER_EVERY)))
    return [(route_x(lv, length * k / n), route_height(lv, length * k / n), length * k / n) for k in range(1, n + 1)]


def route_markers(lv):
    """The route as a player reads it: a pair of low posts with reflectors at each route point
    (no colliders, so they mark the way without standing in it). The "Route" object's children
    are the points in order, for a recording drive (scripts/record_solution.py)."""
    out = []
    for k, (x, y, z) in enumerate(route_points(lv)[:-1]):  # the last point is the finish gate's
        lift = bank_at(lv, z) * 3.4 * math.cos(math.radians(route_heading(lv, z)))  # on a lean, up or down it
        posts = [obj("Post%s" % s, [shape("box", (0.12, 0.9, 0.12), (0.95, 0.95, 0.9, 1))],
                     position=(side * 3.4, round(0.45 + hillside.across(lv, z, side * 3.4) + side * lift, 3), 0),
                     children=[
                         obj("Reflector", [shape("box", (0.14, 0.16, 0.14), (1.0, 0.45, 0.1, 1))],
                             position=(0, 0.35, 0))])
                 for s, side in (("L", -1), ("R", 1))]
        out.append(obj("Point_%02d" % k, position=(round(x, 3), round(y, 3), round(z, 3)), children=posts,
                       **_yaw(lv, z)))
    x, y, z = route_points(lv)[-1]
    out.append(obj("Point_%02d" % (len(out)), position=(round(x, 3), round(y, 3), round(z, 3))))
    return obj("Route", children=out)


CHECKPOINT_EVERY = 25.0  # metres of route between checkpoints


def checkpoints(lv):
    """Trigger walls across the route every CHECKPOINT_EVERY metres: a continue after a fall
    or a fail zone puts the truck back at the last one it passed, at this pose (on the
    ground, facing the finish, tilted with the route)."""
    out = []
    z = CHECKPOINT_EVERY
    k = 0
    while z < lv["length"] - 5:
        y = route_height(lv, z)
        slope = math.degrees(math.atan2(route_height(lv, z + 1) - route_height(lv, z - 1), 2.0))
        out.append(obj("Checkpoint_%d" % k, [
            comp("BoxCollider", isTrigger=True, size=[ground_width(lv), 8.0, 1.0], center=[0, 3.5, 0]),
            comp("RouteCheckpoint", onPass=show_flash(HUD)),
        ], position=(route_x(lv, z), y + 0.5, z), rotation=(-slope, round(route_heading(lv, z), 2), 0)))
        z += CHECKPOINT_EVERY
        k += 1
    return out


TRUCK_CLEARANCE = 1.5  # half a truck's width and a little: what the route needs on each side
START_CLEAR = 8.0  # metres round the start line with nothing solid in them


class LevelDataError(ValueError):
    """A level whose data would make a broken level: the generator stops with it."""


def check_level(n, lv):
    """Refuses a level that could not be played as its data says: no finish, something solid
    on the start line, a route that leaves the ground or runs through a fail zone, a clock or
    a tutorial trigger that cannot work. The message names the level."""
    def fail(why):
        raise LevelDataError("level %d (%s): %s" % (n, lv["name"], why))

    length = lv["length"]
    if not length > START_CLEAR:
        fail("no finish: the finish line must lie more than %g m from the start (length %g)" % (START_CLEAR, length))
    zs = [b[0] for b in lv["bends"]]
    if any(z <= 0 for z in zs) or zs != sorted(set(zs)):
        fail("the bends' z must be above 0 and increasing: %s" % zs)
    half = ground_width(lv) / 2
    for k in range(int(length) + 1):
        x = route_x(lv, float(k))
        if abs(x) + TRUCK_CLEARANCE + RIM_WIDTH + 2.0 > half:
            fail("the route runs off the ground at z = %d (x = %.1f on ground %g m wide)" % (k, x, ground_width(lv)))
    for k, z in enumerate(lv["logs"]):
        if not 0 < z < length:
            fail("log %d at z = %g is off the route (0 to %g)" % (k, z, length))
        if z < START_CLEAR:
            fail("log %d at z = %g is on the start line: the truck would start inside it" % (k, z))
    for k, (x, z, d) in enumerate(lv["rocks"]):
        if not 0 < z < length or not d > 0:
            fail("rock %d at z = %g, %g across, is off the route or has no size" % (k, z, d))
        if math.hypot(x + route_x(lv, z), z) < START_CLEAR + d / 2:
            fail("rock %d at z = %g is on the start line: the truck would start inside it" % (k, z))
    for k, (x, z, w, rl, h) in enumerate(lv["ramps"]):
        if z - rl / 2 < START_CLEAR or z + rl / 2 > length:
            fail("ramp %d from z = %g to %g must lie between the start line and the finish"
                 % (k, z - rl / 2, z + rl / 2))
    for k, (side, z, pl, kind) in enumerate(lv["pools"]):
        if kind not in ("water", "mud") or side not in (-1, 1):
            fail("pool %d must be water or mud on side -1 or +1" % k)
        px = route_x(lv, z + pl / 2) + side * POOL_OFFSET
        if abs(px) + POOL_WIDTH / 2 > half:
            fail("pool %d at z = %g lies off the ground" % (k, z))
        for j in range(int(pl) + 1):
            zz = z + j
            if abs(route_x(lv, zz) - px) < POOL_WIDTH / 2 + TRUCK_CLEARANCE:
                fail("pool %d (%s) lies on the route at z = %g: the route must pass beside it" % (k, kind, zz))
    for k, (z, pool) in enumerate(lv["loose_logs"]):
        if not 0 <= pool < len(lv["pools"]):
            fail("loose log %d names pool %d: there are %d" % (k, pool, len(lv["pools"])))
        _, pz, pl, _ = lv["pools"][pool]
        if not pz <= z <= pz + pl:
            fail("loose log %d at z = %g is not beside its pool (z = %g to %g)" % (k, z, pz, pz + pl))
    if lv["countdown"]:
        m, s = lv["countdown"]
        if m < 0 or not 0 <= s < 60 or m * 60 + s <= 0:
            fail("the countdown %s must be minutes and seconds (0 to 59) above zero" % (lv["countdown"],))
        if lv["stopwatch"]:
            fail("a level shows either a countdown or the stopwatch, not both")
    ends = []
    for k, (z, sl, kind, depth) in enumerate(lv["surfaces"]):
        if kind not in SURFACE_BAND:
            fail("surface %d must be mud, snow or ice, not %r" % (k, kind))
        if not sl > 0 or z < -GROUND_BEFORE or z + sl > length + GROUND_AFTER:
            fail("surface %d from z = %g to %g must have a length and lie on the ground" % (k, z, z + sl))
        if not 0 <= depth <= 2 or (kind != "ice" and not depth > 0):
            fail("surface %d (%s) must be 0 to 2 m deep (mud and snow more than 0), not %g" % (k, kind, depth))
        ends.append((z, z + sl, k))
    for (a0, a1, ka), (b0, b1, kb) in zip(sorted(ends), sorted(ends)[1:]):
        if b0 < a1:
            fail("surfaces %d and %d overlap from z = %g to %g" % (ka, kb, b0, min(a1, b1)))
    if lv["tutorial"] is not None and not START_CLEAR <= lv["tutorial"] < length:
        fail("the tutorial trigger at z = %g must lie on the route past the start line" % lv["tutorial"])
    hillside.check(lv, fail, length, half)


def level_file(n):
    return "levels/level_%02d.json" % n


def truck_file(t):
    return "trucks/truck_%02d.json" % t["index"]


def level(n, lv):
    check_level(n, lv)
    path = "/Levels/Level_%02d" % n
    children = ([ground(lv), obj("Start", position=(0, 0, 0)), start_barrier(lv), route_markers(lv)]
                + checkpoints(lv) + logs(lv) + big_logs(lv) + loose_logs(lv) + rocks(lv) + stumps(lv) + ramps(lv)
                + pools(lv) + mud_zones(lv, route_height, route_x) + surfaces(lv) +
                fords(lv) + [fall_zone(lv)] + finish(lv, path) + clock(lv, path) + tutorial_trigger(lv) +
                winch_points(lv))
    return obj("Level_%02d" % n, hillside.weather(lv), children=children)


# ---- trucks ----

# The tyres, cheapest first: each kind grips at least as well as the one before it and floats
# at least as well, so a truck that moves up a kind loses nothing anywhere. Mud paddles float;
# rock lugs grip more and float as the paddles; snow tyres grip most on every ground.
TYRE_GRIP = {"all": 1.6, "mud": 1.7, "rock": 1.9, "snow": 2.3}  # the vehicle's wheelFriction
TYRE_FLOAT = {"all": 0.0, "mud": 0.2, "rock": 0.2, "snow": 0.25}  # flotation the tread adds
FLOAT_PRESSURE = 2200.0  # kg per square metre of tyre (width x diameter) that floats on nothing


def wheel_count(t):
    return 6 if t["style"] == "sixwheel" else 4


def flotation(t, mass):
    """The share of mud's drag and sinking a truck's tyres stay out of: the less weight on each
    square metre of tyre, the more; treads for loose ground float better still."""
    d, ww = t["wheel_size"]
    pressure = mass / (d * ww * wheel_count(t))
    f = max(0.0, 1.0 - pressure / FLOAT_PRESSURE) + TYRE_FLOAT[t["tyres"]]
    return round(min(f, 0.8), 3)


# Where the mass sits in each body style, above the frame rails (the bottom of the body box,
# 0.25 m over the hubs), as a share of the body box's height: engine, axles and frame keep it
# low; a cab-over carries its cab and engine high over the front axle, a pickup and a long
# bonnet a little above the rails, a flatbed and the heavy six-wheelers' frames down on them.
MASS_HEIGHT = {"pickup": 0.14, "longnose": 0.1, "flatbed": 0.08, "cabover": 0.4, "sixwheel": 0.06}
SPRING_STIFFNESS = 30.0  # per unit of the truck's mass on each wheel (the vehicle's suspensionStiffness)
# The share of the tyres' sideways force that turns the body about its centre of mass. The
# tyres hold at 1.6 times the load on them (wheelFriction), twice what a real tyre holds on
# dirt; at half its lever a tyre at its limit tips the body as a real one would at 0.8 g. The
# stock truck then comes back from a full-lock turn at its top speed, while a tall cab-over
# goes over in one, and a truck turned hard uphill across a steep side slope, or thrown up
# by a kerb or a ramp under one side, rolls.
ROLL_INFLUENCE = 0.5


def center_of_mass(t):
    """The truck's centre of mass in its own axes (the hubs at y = 0 as the scene hangs them):
    over the frame rails by its style's share of the body, a little ahead of the middle. The
    springs settle the body onto the wheels by the weight each carries, so the hubs ride that
    much higher in the truck's axes and the mass is put up as much: its height over the ground
    then comes from the body, not from how soft the springs are."""
    _, h, _ = t["body_size"]
    sag = 9.81 / (SPRING_STIFFNESS * wheel_count(t))
    return [0, round(0.25 + 0.6 * h * MASS_HEIGHT[t["style"]] + sag, 3), 0.1]


def tuning(t):
    """Driving data of a truck: the mass from its size, the engine, top speed, tyres, springs
    and gearbox from its row of trucks.DRIVE."""
    w, h, length = t["body_size"]
    d, _ = t["wheel_size"]
    mass = round(1400 + 260 * w * length * 0.5, 0)
    return dict(mass=mass, engineForce=round(mass * t["power"], 0), topSpeedKmh=t["top_speed"],
                brakeForce=round(mass * 9.0, 0), wheelRadius=d / 2, centerOfMass=center_of_mass(t),
                suspensionRestLength=0.4, suspensionTravel=t["travel"], suspensionStiffness=SPRING_STIFFNESS,
                rollInfluence=ROLL_INFLUENCE,
                wheelFriction=TYRE_GRIP[t["tyres"]], flotation=flotation(t, mass), gears=t["gears"])


def truck(t):
    w, h, length = t["body_size"]
    d, ww = t["wheel_size"]
    name = "Truck_%02d" % t["index"]
    path = "/Trucks/" + name
    body_h = h * 0.6
    body_y = 0.25 + body_h / 2  # above the hubs
    wheels = [obj(wname, [shape("tyre", (ww, d, d), (1, 1, 1, 1))], position=(x, 0, z))
              for wname, x, z in truck_wheel_positions(t)]
    for wl in wheels:  # chained tyres: shown in play when owned and equipped
        wl["children"] = [chain_object(t), tyre_mud(t)]
    controls = dict(gasPedal=CONTROLS + "/Gas", brakePedal=CONTROLS + "/Brake", leftButton=CONTROLS + "/Left",
                    rightButton=CONTROLS + "/Right")
    return obj(name, [
        comp("Rigidbody", mass=tuning(t)["mass"]),
        comp("BoxCollider", size=[w, body_h, length], center=[0, body_y, 0]),
        comp("VehicleController", wheels=[path + "/" + wl["name"] for wl in wheels], **controls, **tuning(t)),
        chained_tyre_gameplay([path + "/" + wl["name"] for wl in wheels]),
        # Chained tyres from the garage, applied as the truck wakes.
        comp("TruckPerformance", car=t["index"]),
        # The player's tuning of this truck, over what its data makes it.
        comp("TruckTuning", car=t["index"]),
        # The body as drawn: frame, arches round the wheels, bonnet, cab, bed (engine/render/truck_model.cpp).
        truck_look(t),
        inclinometer(HUD),
        rollover_warning(t, HUD),
        mud_level([path + "/" + wl["name"] for wl in wheels]),
        *truck_sounds(t),
    ], tag="Player", active=t["index"] == 0, position=(0, d / 2 + 0.15, 0), children=[
        # Mud, dirt or dust from spinning wheels, and smoke from the stack that thickens with the load.
        obj("WheelSpray", [particles("wheels", rate=120, lifetime=1.1, speed=5.0, spread=0.5, size=0.11, end_size=0.08,
                                     gravity=1.0, drag=0.2, color=(0.27, 0.19, 0.12, 1), end_color=(0.3, 0.22, 0.14, 1),
                                     glow=3)]),
        obj("Exhaust", [particles("exhaust", rate=14, lifetime=1.4, speed=1.2, spread=0.25, size=0.12, end_size=0.6,
                                  gravity=-0.04, drag=1.2, color=(0.5, 0.5, 0.5, 0.5), end_color=(0.7, 0.7, 0.72, 0))],
            position=exhaust_top(t)),
        # The hitch: the finish effects and the tow hitch know the truck by this collider's name.
        obj("COLL", [comp("BoxCollider", size=[0.5, 0.4, 0.5], center=[0, 0, 0])],
            position=(0, body_y - body_h / 2, -length / 2 - 0.2)),
        obj("ChaseCam", [comp("Camera", isMain=True, fieldOfView=60.0, minAspect=0.9), comp("ChaseCamera")],
            position=(0, 4.5, -10),
            rotation=(15, 0, 0)),
        winch_child(t),
        driver(t),
        blowoff(path),
        antenna(t, path),
        # A tap on the truck must not anchor the winch under it: the anchoring ray meets this
        # box around body and cab first. A trigger, so it does not change how the truck drives.
        obj("TapShield", [comp("BoxCollider", isTrigger=True, size=[w, body_h + h * 0.55, length],
                               center=[0, body_y + h * 0.27, 0])],
            tag="SceneCollider", layer="groundlayer"),
    ] + wheels)


# ---- winch ----

WINCH_UI = "/WinchControls"
ANCHOR_TEMPLATE = "/WinchTemplates/Anchor"
CABLE = (0.12, 0.11, 0.1, 1)


WINCH_FORCE = 23000  # N on the lightest truck (about its own weight: a 5,200 lbf winch)


def winch_force(t):
    """The pull in newtons: WINCH_FORCE on the lightest truck and as much per kilogram on the
    heavier ones, so every truck climbs what the first one climbs. At full pulling gearing the
    best engines climb faces of 80 degrees where the tyres hold, so a winch that only adds to
    the engine tells no face apart: this one pulls about the truck's own weight, and takes it
    up a sheer iced cliff that no tyre holds on."""
    return int(round(WINCH_FORCE * tuning(t)["mass"] / tuning(TRUCKS[0])["mass"]))


def winch_child(t):
    """The winch on the front bumper at hub height, low enough that the truck can come
    within a metre of a stake on the ground: the cable polyline, the motor's looping sound
    and the Winch."""
    length = t["body_size"][2]
    return obj("winch", [
        comp("Polyline", enabled=False, startWidth=0.03, endWidth=0.03, color=list(CABLE)),
        comp("AudioSource", enabled=False, clip="winch", loop=True, volume=0.0),
        comp("Winch", AnchorObj=ANCHOR_TEMPLATE, winchForce=winch_force(t)),
    ], position=(0, 0.05, length / 2 + 0.08), children=[
        obj("Drum", [shape("cylinder", (0.5, 0.22, 0.22), (0.2, 0.2, 0.22, 1))], position=(0, 0, -0.05),
            rotation=(0, 0, 90)),
        obj("Hook", [shape("box", (0.1, 0.1, 0.12), (0.85, 0.7, 0.1, 1))], position=(0, 0, 0.08)),
        # Where the cable would run while a finger is held on the ground, before the stake.
        obj("CablePreview", [comp("Polyline", enabled=False, startWidth=0.08, endWidth=0.08),
                             comp("CablePreview")]),
    ])


def winch_templates():
    """The anchor stake the winch copies where the player taps: tagged "anchor", with a
    collider the cable's ray meets. Its parent is off, so the template itself is never
    taken for a placed anchor."""
    return obj("WinchTemplates", active=False, children=[
        # Low, so the truck's front can run over it: the winch only comes within a metre of a
        # stake that is under the bumper.
        obj("Anchor", [
            comp("BoxCollider", size=[0.3, 0.6, 0.3], center=[0, 0.1, 0]),
            shape("box", (0.14, 0.55, 0.14), (0.45, 0.3, 0.15, 1), offset=(0, 0.08, 0)),
        ], tag="anchor", children=[
            obj("Head", [shape("box", (0.32, 0.1, 0.32), (0.95, 0.75, 0.1, 1))], position=(0, 0.38, 0)),
            obj("Ring", [shape("cylinder", (0.05, 0.3, 0.3), (0.85, 0.2, 0.1, 1))], position=(0, 0.28, 0),
                rotation=(0, 0, 90)),
        ]),
    ])


WINCH_HINTS = HUD + "/WinchHints"


def winch_controls():
    return obj("WinchControls", [comp(
        "WinchUI",
        HandObject=WINCH_HINTS + "/WinchHand",
        hand3d=WINCH_HINTS + "/TapHint0",
        hand3dv2=WINCH_HINTS + "/TapHint1",
        hand3dv3=WINCH_HINTS + "/TapHint2",
        tutrltrigger="/Levels/Level_00/TutorialTrigger",
        accelratehand=WINCH_HINTS + "/AccelHand",
        tutorialtext=WINCH_HINTS + "/WinchTutorial",
    ), comp("HiddenUnder", target=WINCH_HINTS, panels=["/Panels/LevelComplete", "/Panels/LevelFailed"]),
        comp("WinchPrompts", button=HUD + "/WinchTgl", icon=HUD + "/WinchTgl/Armed", label=HUD + "/WinchTgl/Label",
             letGo=WINCH_HINTS + "/LetGo")])


def winch_hud():
    """The winch button at mid-height on the left edge, its hints and the tutorial line. The
    hints share one screen-filling holder, hidden while a level's end card is up."""
    yellow = (1.0, 0.85, 0.2, 1)

    def tap_hint(name, x):
        # Over the ground ahead of the truck, clear of the truck itself.
        return ui(name, pos=(x, 110), size=(90, 90), active=False, components=[
            comp("Image", color=list(yellow), sprite="arrow_down", raycastTarget=False),
        ], children=[ui("Ring", pos=(0, -70), size=(70, 70), components=[
            comp("Image", color=[1.0, 0.85, 0.2, 0.8], sprite="ring", raycastTarget=False)])])

    hints = [
        ui("WinchHand", pos=(250, 0), anchor=(0, 0.5), size=(90, 70), active=False, components=[
            comp("Image", color=list(yellow), sprite="arrow_left", raycastTarget=False)]),
        # On GAS itself: the tilt gauges stand over the pedals, so an arrow above them pointed
        # at the roll gauge.
        ui("AccelHand", pos=(-100, 150), anchor=(1, 0), size=(64, 64), active=False, components=[
            comp("Image", color=list(yellow), sprite="arrow_down", raycastTarget=False)]),
        tap_hint("TapHint0", 0),
        tap_hint("TapHint1", -180),
        tap_hint("TapHint2", 180),
        portrait(ui("WinchTutorial", pos=(0, -130), anchor=(0.5, 1), size=(1000, 70), components=[
            comp("Text", text="", fontSize=44, color=list(yellow), alignment="center", bold=True)]),
            pos=(0, -380), size=(680, 100)),
        # Pulled up short against the anchor, the truck stays pinned until the winch lets go.
        portrait(ui("LetGo", pos=(0, -200), anchor=(0.5, 1), size=(1000, 60), active=False, components=[
            comp("Text", text="Tap WINCH to let go", fontSize=40, color=list(yellow), alignment="center",
                 bold=True)]), pos=(0, -270), size=(680, 80)),
    ]
    # Armed, the button is lit (WinchPrompts) and a hook ring shows beside it.
    return [
        button("WinchTgl", "WINCH", [call(WINCH_UI, "WinchUI.winchcheck")], pos=(110, 0), anchor=(0, 0.5),
               size=(160, 110), color=(0.2, 0.5, 0.75, 1), font=30, children=[
                   icon("Armed", "ring", pos=(102, 0), size=(40, 40), color=(1.0, 0.85, 0.2, 1), active=False)]),
        ui("WinchHints", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=hints),
    ]


# ---- interface ----

def ctl(op):
    return [call(INPUT, "InputManager_." + op)]


def hud():
    # The pedals: a steel pedal plate drawn on each pedal button (it sinks while held), the
    # button's name under it. Steering: arrow buttons. The top row: restart and home as icons,
    # the coins at the right.
    return canvas("HUD", [
        *drive_controls(ctl),
        tilt_gauges(HUD),
        checkpoint_flash(HUD),
        coin_counter("Coins", pos=(-120, -45), anchor=(1, 1), size=(200, 60), font=30,
                     components=[comp("TotalCoinScript")]),
        button("PauseRestart", "", ctl("RestartScene"), pos=(55, -45), anchor=(0, 1), size=(70, 64), color=GREY,
               icon_sprite="restart"),
        button("PauseHome", "", ctl("HomeButton"), pos=(140, -45), anchor=(0, 1), size=(70, 64), color=GREY,
               icon_sprite="home"),
    ] + winch_hud() + rewind_hud(), sort=1)


def timed_clocks():
    return ["/Levels/Level_%02d/ClockCanvas/Clock" % n for n, lv in enumerate(LEVELS) if lv["countdown"]]


def end_panel(name, title, title_color, tint, main_buttons):
    """A level's end: the screen dimmed, a card with the title, the main way on and restart and
    home under it; in portrait the card is narrower and taller."""
    # The card is drawn first, behind the rest: the buttons stay the panel's own children,
    # where the level's scripts and scenarios find them.
    return panel(name, color=tint, active=False, children=[
        portrait(card("Card", size=(760, 420), color=(0.09, 0.10, 0.13, 0.94)), size=(660, 480)),
        portrait(label("Title", title, pos=(0, 135), size=(700, 100), font=68, color=title_color, bold=True),
                 size=(600, 110), pos=(0, 160)),
    ] + main_buttons + [
        portrait(button("RestartButton", "RESTART", ctl("Restart_"), pos=(-190, -140), size=(240, 80),
                        color=ORANGE, icon_sprite="restart"), pos=(-135, -150), size=(250, 80)),
        portrait(button("HomeButton", "HOME", [call(LOADING_HOME, "GameObject.SetActive", bool=True)],
                        pos=(190, -140), size=(240, 80), color=GREY, icon_sprite="home"),
                 pos=(135, -150), size=(250, 80)),
    ])


def panels():
    # The continue closes the panel too, so the ten seconds can be driven.
    cont = [call(p, "Timer_Script.Continue_afterwatchvideo") for p in timed_clocks()]
    cont.append(call("/Panels/LevelFailed", "GameObject.SetActive", bool=False))
    cont.append(call("/Recovery", "TruckRecovery.Continue"))
    # The hint is a slim bar in the top row (under it in portrait), over the sky and clear of the
    # road ahead: one short line, gone by itself after a few seconds, as it shows at every level's
    # start. It comes first, so the end-of-level panels draw over it.
    hint = portrait(card("Tutorial", pos=(-125, -45), anchor=(0.5, 1), size=(640, 64), active=False, children=[
        portrait(label("Text", "GAS to drive, arrows to steer", pos=(-50, 0),
                       size=(510, 58), font=28, align="left"), pos=(-60, 0), size=(520, 96)),
        portrait(button("OkButton", "OK", ctl("tutorialoff"), pos=(265, 0), size=(90, 48), color=GREEN, font=24),
                 pos=(270, 0), size=(110, 60)),
    ]), pos=(0, -250), size=(680, 110))
    hint["components"].append(comp("ScreenFade", hold=3.5, fade=0.6))
    # Under the hint: the truck asked for is not the player's, and which one drives instead.
    notice = portrait(card("TruckNotice", pos=(0, -125), anchor=(0.5, 1), size=(760, 64), active=False,
                           color=(0.45, 0.12, 0.08, 0.92), children=[
        portrait(label("Text", "", size=(730, 58), font=28, bold=True), size=(660, 90)),
    ]), pos=(0, -380), size=(680, 100))
    notice["components"].append(comp("ScreenFade", hold=5.0, fade=0.6))
    return canvas("Panels", [
        hint,
        notice,
        end_panel("LevelComplete", "LEVEL COMPLETE", TITLE, (0, 0, 0, 0.55),
                  [button("NextButton", "NEXT", ctl("Next_"), pos=(0, -20), size=(300, 90), color=GREEN, font=40,
                          icon_sprite="arrow_right")]),
        end_panel("LevelFailed", "LEVEL FAILED", (1.0, 0.45, 0.35, 1), (0.25, 0.02, 0.0, 0.55), failed_buttons(cont)),
        rate_popup(),
    ], sort=5)


STARS = 5
POPUP = "/Panels/RatePopup"


def rate_popup():
    """Five stars; a press lights it and the ones before it (rateGamePopup). The fourth star or
    a higher one offers the store page, a lower one thanks the player."""
    stars = []
    for k in range(STARS):
        x = (k - (STARS - 1) / 2) * 110
        stars.append(ui("Star%d" % k, pos=(x, 40), size=(96, 96), components=[
            comp("Image", color=[0, 0, 0, 0]),
            comp("Button", onClick=[call(POPUP, "rateGamePopup.clickonstar", int=k)]),
        ], children=[
            panel("Blank", color=(0.45, 0.45, 0.5, 1), size=(90, 90), sprite="star"),
            panel("Glow", color=(1.0, 0.82, 0.15, 1), size=(90, 90), sprite="star", active=False),
        ]))
    # Held upright the screen is 720 wide: the card and its bands keep a margin inside it.
    store_offer = portrait(panel("ContinueRate", color=(0.1, 0.3, 0.15, 0.95), active=False, pos=(0, -150),
                                 size=(760, 160), children=[
        portrait(label("Text", "Thanks! Would you rate us in the store?", pos=(0, 40), size=(720, 50), font=30),
                 size=(640, 50)),
        button("RateButton", "RATE NOW", ctl("continuerate"), pos=(-140, -30), size=(240, 70), color=GREEN),
        button("LaterButton", "LATER", ctl("nothanks"), pos=(140, -30), size=(200, 70), color=GREY),
    ]), size=(680, 160))
    thanks = portrait(panel("OkThanks", color=(0.15, 0.15, 0.25, 0.95), active=False, pos=(0, -150), size=(760, 160),
                            children=[
        portrait(label("Text", "Thank you for your feedback!", pos=(0, 40), size=(720, 50), font=30), size=(640, 50)),
        button("OkButton", "OK", ctl("nothanks"), pos=(0, -30), size=(200, 70), color=BLUE),
    ]), size=(680, 160))
    popup = panel("RatePopup", color=(0, 0, 0, 0.8), active=False, children=[
        # A solid card, so the level-complete panel under the popup does not show through its text.
        portrait(panel("Card", color=PANEL_SOLID, pos=(0, -55), size=(900, 600)), size=(700, 600)),
        portrait(label("Title", "Enjoying the haul? Rate us!", pos=(0, 170), size=(900, 80), font=48, bold=True),
                 size=(660, 80)),
        label("Hint", "Tap a star", pos=(0, 110), size=(600, 40), font=26, color=(0.85, 0.85, 0.85, 1)),
    ] + stars + [
        store_offer,
        thanks,
        button("MoreGames", "MORE GAMES", ctl("moregames"), pos=(-160, -290), size=(260, 64), color=GREY, font=24),
        button("NoThanks", "NO THANKS", ctl("nothanks"), pos=(160, -290), size=(260, 64), color=GREY, font=24),
    ])
    popup["components"].append(comp("rateGamePopup",
                                    stars_glow=[POPUP + "/Star%d/Glow" % k for k in range(STARS)],
                                    Stars_blank=[POPUP + "/Star%d/Blank" % k for k in range(STARS)],
                                    continuerate=POPUP + "/ContinueRate", okthanks=POPUP + "/OkThanks"))
    return popup


LOADING_HOME = "/LoadingHome"
END_CARDS = ["/Panels/LevelComplete", "/Panels/LevelFailed", "/Panels/RatePopup"]


def overlays():
    def overlay(name, text, to_menu=None):
        comps = [canvas_component(20)]
        if to_menu is not None:
            comps.append(comp("LoadNext", Tuning=to_menu))
        return obj(name, comps, [panel("Background", color=PANEL_SOLID),
                                 label("Label", text, size=(640, 80), font=48, bold=True, color=TITLE)],
                   active=False)
    # Next and restart go straight on to the next or the same level (the controller's overlay);
    # home goes to the garage through its own.
    return [overlay("Loading", "LOADING...", to_menu=False), overlay("LoadingHome", "LOADING...", to_menu=True),
            overlay("LoadingNew", "RESTARTING...")]


def truck_notice():
    return obj("TruckNotice", [comp("TruckNotice", notice="/Panels/TruckNotice",
                                    names=[t["name"].upper() for t in TRUCKS])])


def end_cards():
    """The cards that cover the level take the player's controls: the truck brakes to a stop."""
    return obj("EndCards", [comp("CardsTakeControls", cards=END_CARDS)])


def input_manager():
    return obj("Input", [comp(
        "InputManager_",
        Tutorial="/Panels/Tutorial",
        Anim_Accel=HUD + "/AccelPedal",
        Anim_Brake=HUD + "/BrakePedal",
        Loading__="/Loading",
        _Levelcmpt="/Panels/LevelComplete",
        _Levelfailed="/Panels/LevelFailed",
        loadingnew="/LoadingNew",
        All_Levels=["/Levels/Level_%02d" % n for n in range(len(LEVELS))],
        AllCars=["/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        Tuning=False,
        ratepop="/Panels/RatePopup",
    )], tag="Input")


def build():
    # The controller comes first: its creation switches the levels and trucks off before they are
    # created, so only the chosen level and truck build their ground and bodies.
    return {"scene": "Game", "objects": [
        input_manager(),
        obj("Sun", [hillside.sun()], position=(0, 50, 0), rotation=(50, 30, 0)),
        # Each level is built from its own file when the controller first switches it on; the
        # trucks' files are the training ground's too.
        obj("Levels", children=[instance(level(n, lv), level_file(n), active=False, deferred=True)
                                for n, lv in enumerate(LEVELS)]),
        obj("Trucks", children=[instance(truck(t), truck_file(t)) for t in TRUCKS]),
        obj("Recovery", [comp("TruckRecovery")]),
        rewind_keeper(HUD, "/Panels/LevelFailed"),
        winch_templates(),
        winch_controls(),
        end_cards(),
        truck_notice(),
        hud(),
        touch.game_layout(HUD),
        panels(),
        scene_sound(PLAY_MUSIC),
    ] + overlays()}
