"""The driver in every cab: a seated figure (hips, legs, torso, arms, a head on a neck bone)
holding a steering wheel, with the keyframed "Steer" clip that turns the wheel and moves the
hands with it, and the DriverController that plays it.

driver(t, hub_height) is a child for the truck object of truck t. Where it sits comes from the
truck's data, laid out as the truck's body is (engine/render/truck_model.cpp): the hip point on
the left-hand seat, the wheel ahead of it, the figure scaled to the cab's headroom. A test
(tests/game/cab/driver_figure_test.cpp) holds the two layouts together.
"""
import math

from .common import obj, comp, call, shape, ui, label

SKIN = (0.93, 0.74, 0.58, 1)
SHIRT = (0.20, 0.42, 0.68, 1)
TROUSERS = (0.16, 0.18, 0.26, 1)
CAP = (0.95, 0.55, 0.10, 1)
HAIR = (0.25, 0.17, 0.10, 1)
WHEEL = (0.08, 0.08, 0.09, 1)

# The figure in its own metres, from the hip point: x right, y up, z forward.
FIGURE_HEIGHT = 0.90  # hip point to the top of the cap
SHOULDER = (0.19, 0.54, -0.03)
NECK = (0.0, 0.60, -0.04)
UPPER_ARM = 0.30
FOREARM = 0.32
GRIP = 30.0  # degrees above the wheel's horizontal: hands at ten to two
REACH = 0.36  # metres from the hip point forward to the wheel's centre, at most
WHEEL_TURN = 90.0  # degrees the wheel turns at full lock
# The clip's keys: full right, half right, centre, half left, full left.
STEER_KEYS = [(0.0, 1.0), (0.175, 0.5), (0.35, 0.0), (0.525, -0.5), (0.7, -1.0)]


def cab_layout(t):
    """The cab of truck t as the body model lays it out, in the truck's axes with the hubs at
    y 0: (hip point, wheel centre, wheel radius, wheel tilt in degrees, headroom)."""
    w, h, length = t["body_size"]
    size_y = round(h * 0.6, 4)
    bottom = 0.25
    belt = bottom + size_y
    cab_len = min(max(length * 0.27, 1.3), 2.1)
    cab_h = size_y * 0.92
    front = length / 2
    if t["style"] in ("cabover", "sixwheel"):
        z1 = front - 0.22
        z0 = z1 - cab_len
        roof = belt + cab_h * 1.1
    else:
        bonnet = length * (0.34 if t["style"] == "longnose" else 0.25)
        z1 = front - 0.22 - bonnet
        z0 = z1 - cab_len
        roof = belt + cab_h
    cw = w * 0.95 * 0.5
    seat_z = z0 + (z1 - z0) * 0.32
    hip = (-cw * 0.45, belt - 0.15, seat_z + 0.15)
    # The steering column runs from the dash down and back toward the driver.
    a = (belt + 0.2, z1 - 0.45)
    b = (belt + 0.16, z1 - 0.38)
    centre = (-cw * 0.45, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    tilt = math.degrees(math.atan2(a[0] - b[0], b[1] - a[1]))
    return hip, centre, 0.17, tilt, (roof - 0.07) - hip[1]


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def _mul(a, s):
    return tuple(x * s for x in a)


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def _norm(a):
    n = math.sqrt(_dot(a, a))
    return _mul(a, 1 / n) if n > 1e-9 else a


def _look(d):
    """Euler degrees (x, y, 0) that turn the forward axis onto direction d (the engine's
    Y-then-X-then-Z order: the pitch is about x, the yaw about y)."""
    d = _norm(d)
    return (math.degrees(math.asin(max(-1.0, min(1.0, -d[1])))), math.degrees(math.atan2(d[0], d[2])), 0.0)


def _elbow(shoulder, hand, pole):
    """Two-bone reach: where the elbow goes for the hand, bending toward the pole."""
    to = _sub(hand, shoulder)
    dist = math.sqrt(_dot(to, to))
    reach = UPPER_ARM + FOREARM - 1e-3
    if dist > reach:  # out of reach: the hand stops short of the rim
        hand = _add(shoulder, _mul(to, reach / dist))
        to = _sub(hand, shoulder)
        dist = reach
    axis = _mul(to, 1 / dist)
    along = (UPPER_ARM ** 2 - FOREARM ** 2 + dist ** 2) / (2 * dist)
    up = math.sqrt(max(0.0, UPPER_ARM ** 2 - along ** 2))
    side = _norm(_sub(pole, _mul(axis, _dot(pole, axis))))
    return _add(_add(shoulder, _mul(axis, along)), _mul(side, up)), hand


def _wheel_frame(tilt):
    """The wheel's right and up axes: it faces the driver, its top leaning away by `tilt`."""
    r = math.radians(tilt)
    return (1.0, 0.0, 0.0), (0.0, math.cos(r), math.sin(r))


def steer_pose(centre, radius, tilt, steer):
    """Bone poses (name -> (position, euler)) of the figure at a steering value, 1 full right."""
    right, up = _wheel_frame(tilt)
    turn = -WHEEL_TURN * steer  # a right turn is clockwise as the driver sees it
    pose = {"Steering/Wheel": ((0.0, 0.0, 0.0), (0.0, 0.0, turn))}
    for side, sx in (("L", -1), ("R", 1)):
        grip = math.radians((180.0 - GRIP if sx < 0 else GRIP) + turn)
        hand = _add(centre, _add(_mul(right, radius * math.cos(grip)), _mul(up, radius * math.sin(grip))))
        shoulder = (sx * SHOULDER[0], SHOULDER[1], SHOULDER[2])
        elbow, hand = _elbow(shoulder, hand, (sx * 1.0, -0.7, -0.2))
        pose["UpperArm" + side] = (shoulder, _look(_sub(elbow, shoulder)))
        pose["Forearm" + side] = (elbow, _look(_sub(hand, elbow)))
        pose["Hand" + side] = (hand, _look(_sub(hand, elbow)))
    return pose


def _rounded(v):
    return [round(float(x), 4) for x in v]


def steer_clip(centre, radius, tilt):
    poses = [steer_pose(centre, radius, tilt, s) for _, s in STEER_KEYS]
    bones = list(poses[0].keys())
    rotations, positions = [], []
    for b in bones:
        for p in poses:
            positions.append(_rounded(p[b][0]))
            rotations.append(_rounded(p[b][1]))
    return comp("AnimationClip", stateName="Steer", bones=bones, times=[k for k, _ in STEER_KEYS],
                rotations=rotations, positions=positions)


def _box(name, size, color, position, rotation=None, children=None):
    return obj(name, [shape("box", size, color)], position=position, rotation=rotation, children=children)


def steering_wheel(centre, radius, tilt, column):
    rim = []
    segments = 12
    seg_len = 2 * radius * math.sin(math.pi / segments) * 1.08
    for k in range(segments):
        a = 2 * math.pi * (k + 0.5) / segments
        # Each piece of rim lies along the circle: a box along its own x, turned about the axis.
        rim.append(obj("Rim_%d" % k, [shape("box", (seg_len, 0.035, 0.035), WHEEL)],
                       position=(radius * math.cos(a), radius * math.sin(a), 0),
                       rotation=(0, 0, math.degrees(a) + 90)))
    spokes = [obj("Spoke_%d" % k, [shape("box", (radius, 0.025, 0.02), (0.25, 0.25, 0.27, 1))],
                  position=(radius / 2 * math.cos(math.radians(a)), radius / 2 * math.sin(math.radians(a)), 0.01),
                  rotation=(0, 0, a)) for k, a in enumerate((0, 180, 270))]
    hub = obj("Hub", [shape("cylinder", (0.05, 0.08, 0.08), (0.3, 0.3, 0.32, 1))], position=(0, 0, 0.02),
              rotation=(0, 90, 0))
    return obj("Steering", [shape("box", (0.04, 0.04, column), (0.12, 0.12, 0.13, 1), offset=(0, 0, column / 2))],
               position=centre, rotation=(tilt, 0, 0),
               children=[obj("Wheel", children=rim + spokes + [hub])])


def driver(t, hub_height=0.0):
    hip, wheel_at, radius, tilt, headroom = cab_layout(t)
    s = min(1.0, (headroom - 0.04) / FIGURE_HEIGHT)
    # In a long cab the column reaches back from the dash to where the driver's hands are.
    dash = wheel_at
    reach = REACH * s
    if wheel_at[2] - hip[2] > reach:
        wheel_at = (wheel_at[0], wheel_at[1], hip[2] + reach)
    column = 0.17 + (dash[2] - wheel_at[2]) / math.cos(math.radians(tilt))
    # The wheel in the figure's own (scaled) units.
    centre = _mul(_sub(wheel_at, hip), 1 / s)
    radius /= s
    pose = steer_pose(centre, radius, tilt, 0.0)

    def arm(side):
        (sh, sh_rot), (el, el_rot), (hd, hd_rot) = (pose["UpperArm" + side], pose["Forearm" + side],
                                                    pose["Hand" + side])
        return [
            obj("UpperArm" + side, [shape("box", (0.1, 0.1, UPPER_ARM), SHIRT, offset=(0, 0, UPPER_ARM / 2))],
                position=sh, rotation=sh_rot, children=[obj("Shoulder", [shape("sphere", (0.12, 0.12, 0.12), SHIRT)])]),
            obj("Forearm" + side, [shape("box", (0.085, 0.085, FOREARM), SHIRT, offset=(0, 0, FOREARM / 2))],
                position=el, rotation=el_rot, children=[obj("Elbow", [shape("sphere", (0.1, 0.1, 0.1), SHIRT)])]),
            obj("Hand" + side, [shape("sphere", (0.09, 0.08, 0.1), SKIN)], position=hd, rotation=hd_rot),
        ]

    legs = []
    for side, sx in (("L", -1), ("R", 1)):
        legs.append(_box("Thigh" + side, (0.15, 0.15, 0.44), TROUSERS, (sx * 0.09, 0.03, 0.2)))
        legs.append(_box("Shin" + side, (0.12, 0.44, 0.12), TROUSERS, (sx * 0.09, -0.17, 0.4)))
    head = obj("Neck", [shape("capsule", (0.09, 0.12, 0.09), SKIN, offset=(0, 0.03, 0))], position=NECK, children=[
        obj("Head", [shape("sphere", (0.2, 0.23, 0.21), SKIN)], position=(0, 0.16, 0.01)),
        obj("Hair", [shape("sphere", (0.21, 0.12, 0.2), HAIR)], position=(0, 0.2, -0.02)),
        obj("Cap", [shape("sphere", (0.215, 0.1, 0.215), CAP)], position=(0, 0.245, 0.0)),
        # The visor shows which way the head is turned.
        obj("Visor", [shape("box", (0.17, 0.02, 0.11), CAP)], position=(0, 0.23, 0.13)),
    ])
    return obj("Driver", [
        comp("Animator", states=["Steer"], state="Steer", normalizedTime=0.35),
        steer_clip(centre, radius, tilt),
        comp("DriverController", Driver_Main=".", Neck_Bone="Neck"),
    ], position=(hip[0], hip[1] + hub_height, hip[2]), scale=(s, s, s), children=[
        _box("Hips", (0.34, 0.16, 0.3), TROUSERS, (0, 0.02, 0.0)),
        _box("Torso", (0.36, 0.5, 0.22), SHIRT, (0, 0.33, -0.05)),
        head,
        steering_wheel(centre, radius, tilt, column / s),
    ] + legs + arm("L") + arm("R"))


# ---- tilt gauges on the HUD ----

GAUGE_SIZE = 150
GAUGE_FACE = (0.08, 0.09, 0.1, 0.85)
GAUGE_BEZEL = (0.75, 0.76, 0.74, 0.95)
GAUGE_MARK = (0.95, 0.95, 0.92, 1)
SILHOUETTE = (0.95, 0.62, 0.15, 1)
TYRE = (0.12, 0.12, 0.12, 1)


def _piece(name, centre, size, color, sprite="", angle=0.0):
    """A flat piece of a gauge whose pivot is the dial's centre: when the gauge turns, every
    piece turns about that one point, so the drawing turns as one."""
    cx, cy = centre
    w, h = size
    fields = dict(anchorMin=[0.5, 0.5, 0], anchorMax=[0.5, 0.5, 0],
                  pivot=[round(0.5 - cx / w, 4), round(0.5 - cy / h, 4), 0], sizeDelta=[float(w), float(h), 0])
    return obj(name, [comp("RectTransform", **fields),
                      comp("Image", color=list(color), sprite=sprite, raycastTarget=False)],
               rotation=(0, 0, angle) if angle else None)


def _rear_view():
    """The truck from behind: body, cab, wheels on an axle."""
    return [
        _piece("Axle", (0, -30), (70, 6), TYRE),
        _piece("WheelL", (-34, -30), (18, 30), TYRE, "rect"),
        _piece("WheelR", (34, -30), (18, 30), TYRE, "rect"),
        _piece("Body", (0, -10), (78, 24), SILHOUETTE),
        _piece("Cab", (0, 14), (58, 26), SILHOUETTE),
        _piece("Window", (0, 15), (40, 14), (0.25, 0.35, 0.45, 1)),
    ]


def _side_view():
    """The truck from its left side, nose to the left: a nose-down pitch turns it anticlockwise."""
    return [
        _piece("WheelF", (-30, -28), (24, 24), TYRE, "round"),
        _piece("WheelB", (30, -28), (24, 24), TYRE, "round"),
        _piece("Body", (0, -12), (96, 18), SILHOUETTE),
        _piece("Cab", (-12, 8), (34, 24), SILHOUETTE),
        _piece("Window", (-14, 10), (22, 12), (0.25, 0.35, 0.45, 1)),
    ]


def _dial(name, title, pos, pieces):
    ticks = []
    for k, a in enumerate((-40, -30, -20, -10, 0, 10, 20, 30, 40)):
        long = a % 20 == 0
        # Marks round the top of the face: a short bar pivoting on the centre, turned by its angle.
        ticks.append(_piece("Tick_%d" % k, (0, 62 if long else 65), (4 if long else 3, 14 if long else 8),
                            (1.0, 0.35, 0.25, 1) if abs(a) == 40 else GAUGE_MARK, angle=a))
    return ui(name, pos=pos, anchor=(1, 0), size=(GAUGE_SIZE, GAUGE_SIZE),
              # The bezel takes the touch: a thumb on a gauge is no tap on the ground behind it.
              components=[comp("Image", color=list(GAUGE_BEZEL), sprite="round")],
              children=[
                  _piece("Face", (0, 0), (GAUGE_SIZE - 10, GAUGE_SIZE - 10), GAUGE_FACE, "round"),
                  _piece("Level", (0, 0), (120, 2), (0.6, 0.6, 0.6, 0.6)),
              ] + ticks + [
                  obj("Truck", [comp("RectTransform", anchorMin=[0.5, 0.5, 0], anchorMax=[0.5, 0.5, 0],
                                     pivot=[0.5, 0.5, 0], sizeDelta=[0.0, 0.0, 0])], children=pieces),
                  label("Title", title, pos=(0, -GAUGE_SIZE / 2 - 16), size=(GAUGE_SIZE, 30), font=20, bold=True),
              ])


def tilt_gauges(hud_path):
    """The side (roll) and front (pitch) tilt gauges, each over its pedal at the right edge;
    they sound the rollover warning too."""
    # Over the pedals, held sideways or upright: between the steering and the pedals they
    # stood under the middle of the view and hid the truck's wheels and what it tows.
    return ui("TiltGauges", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
              components=[comp("AudioSource", volume=0.8)], children=[
        _dial("Roll", "ROLL", (-100, 310), _rear_view()),
        _dial("Pitch", "PITCH", (-270, 310), _side_view()),
    ])


def inclinometer(hud_path):
    """The gauges' driver, for a truck: only the truck that is switched on turns them."""
    base = hud_path + "/TiltGauges"
    return comp("InclinometerScript", player=".", siderectTransform=base + "/Roll/Truck",
                frontrecttransform=base + "/Pitch/Truck")


# Each truck's tipping angle: the roll, in degrees, past which it falls over when let go on the
# wheels of one side, measured in the physics by tests/game/cab/rollover_test.cpp (which fails,
# printing the new table, when a truck's data changes how it tips). The centre of mass sits
# over the frame rails (game.py's center_of_mass), so the angle is about the one whose tangent
# is half the track over the mass's height above the ground: 46-50 for the pickups, flatbeds,
# long bonnets and six-wheelers, about 40 for the tall cab-overs (5, 8, 13, 15). A side slope
# of 0.42 (23 degrees) leaves the stock truck about 24 degrees; a turn uphill across it, a
# kerb or a ramp under one side takes the rest, and the warning sees that coming from the spin.
TIP_ANGLES = {0: 47.7, 1: 47.3, 2: 48.1, 3: 48.9, 4: 47.1, 5: 39.4, 6: 50.0, 7: 48.1, 8: 40.4, 9: 49.3, 10: 49.5,
              11: 47.1, 12: 48.9, 13: 40.0, 14: 48.3, 15: 40.3, 16: 49.7, 17: 45.7, 18: 48.7, 19: 50.1}


def roll_settle(t):
    """How fast the truck's weight pulls a roll back, in degrees per second squared: the weight
    on the half track turning the truck about the wheels of one side, against the truck's
    inertia about them (the centre of mass as high as the tipping angle says, the body a box).
    A bounce that sets the body swinging is slowed by this much, so only a swing that carries
    on to the tipping angle warns; the big trucks swing back more slowly than the small."""
    w, h, _ = t["body_size"]
    d, ww = t["wheel_size"]
    half_track = w / 2 - ww / 2 + 0.05
    height = half_track / math.tan(math.radians(TIP_ANGLES[t["index"]]))
    gyration = (w * w + (1.2 * h) ** 2) / 12
    return round(math.degrees(9.81 * half_track / (height * height + half_track * half_track + gyration)), 0)


def rollover_warning(t, hud_path):
    """Turns the gauges amber, then red, and sounds them when the truck is about to roll over."""
    base = hud_path + "/TiltGauges"
    return comp("RolloverWarning", tipAngle=TIP_ANGLES[t["index"]], settle=roll_settle(t),
                rims=[base + "/Roll", base + "/Pitch"], faces=[base + "/Roll/Face", base + "/Pitch/Face"], alarm=base)


def checkpoint_flash(hud_path):
    """A green tick that flashes once, fading in and out, as the truck passes a checkpoint: the
    image goes transparent each time it is shown (SelfDestroy), its clip brings it up and down
    again, and the clip's end switches it off."""
    path = hud_path + "/CheckpointFlash"
    green = [0.35, 0.95, 0.45]
    # Under the coin counter: clear of the winch tutorial's line and the hint across the top.
    return ui("CheckpointFlash", pos=(-120, -138), anchor=(1, 1), size=(100, 100), active=False, components=[
        comp("Image", color=[0, 0, 0, 0], sprite="tick", raycastTarget=False),
        comp("SelfDestroy"),
        comp("AnimationClip", stateName="Flash", times=[0.0, 0.2, 0.55, 1.0],
             colors=[[0, 0, 0, 0], green + [0.95], green + [0.8], green + [0.0]]),
        comp("Animator", states=["Flash"], state="Flash", speed=1.1,
             onEnd=[call(path, "SelfDestroy.deactivate")]),
    ])


def show_flash(hud_path):
    return [call(hud_path + "/CheckpointFlash", "GameObject.SetActive", bool=True)]


# ---- sound ----

def master_volume():
    """Holds the listener at the stored master volume from the scene's first frame."""
    return obj("MasterVolume", [comp("Audioenable")])


MENU_MUSIC = 0.45  # the tune in the menus ...
PLAY_MUSIC = 0.12  # ... and well under the engine while driving


def scene_sound(music):
    """Every scene's own sound beside its master volume (gen_scenes.py adds that): a tap for
    each button clicked, and the tune at this scene's loudness."""
    return obj("Sound", [comp("UiTapSound"), comp("MusicPlayer", volume=music)])


def blowoff(truck_path):
    """The truck's blow-off valve: a hiss when the throttle is let go at high revs."""
    path = truck_path + "/BlowOff"
    return obj("BlowOff", [
        comp("AudioSource", volume=0.7),
        comp("blowoffsoundscirpt", blowoffsounds=["blowoff1", "blowoff2", "blowoff3"]),
        comp("ThrottleLift", highRevs=0.7, onLift=[call(path, "blowoffsoundscirpt.blowoffsoundplay")]),
    ])


# ---- effects ----

def antenna(t, truck_path):
    """A whip antenna on the cab's roof that sways behind a spring."""
    w, _, _ = t["body_size"]
    hip, _, _, _, headroom = cab_layout(t)
    roof = hip[1] + headroom + 0.07
    cw = w * 0.95 * 0.5
    base = truck_path + "/Antenna"
    tip = (0, 1.1, 0)
    return obj("Antenna", [
        comp("Springy", springTarget=base + "/Tip", springObj=base + "/Ball", GeoParent=base + "/Rod",
             drag=2.5, springForce=80.0),
    ], position=(cw * 0.8, roof, hip[2] - 0.25), children=[
        obj("Mount", [shape("cylinder", (0.08, 0.06, 0.06), (0.1, 0.1, 0.1, 1))], rotation=(0, 0, 90)),
        obj("Rod", [shape("box", (0.02, 0.02, 1.1), (0.12, 0.12, 0.12, 1), offset=(0, 0, 0.55))],
            rotation=(-90, 0, 0)),
        obj("Tip", position=tip),
        obj("Ball", [comp("Rigidbody", mass=0.2, drag=0.0, angularDrag=0.0),
                     shape("sphere", (0.06, 0.06, 0.06), (0.95, 0.25, 0.15, 1))], position=tip),
    ])


MUD_ON_TYRES = (0.30, 0.22, 0.13, 1)


def tyre_mud(t):
    """Mud caked on one tyre, shown by the truck's mud level."""
    d, ww = t["wheel_size"]
    return obj("Mud", [shape("tyremud", (ww, d, d), MUD_ON_TYRES, texture="mud")], active=False)


def mud_level(wheel_paths=()):
    """How muddy the truck is; its paint and its tyres show it."""
    return comp("mudtextureScript", body=".", tyres=[p + "/Mud" for p in wheel_paths])


def mud_zones(lv, route_height, route_x, width=6.0):
    """Beside each mud pool the route is churned mud that dirties a truck driven through it (the
    level's fords wash it off again)."""
    out = []
    for k, (_, z, length, kind) in enumerate(lv["pools"]):
        if kind != "mud":
            continue
        zc = z + length / 2
        y = max(route_height(lv, z), route_height(lv, z + length), route_height(lv, zc))
        op = "NormaltoMud"
        out.append(obj("MudZone_%d" % k, [
            comp("BoxCollider", isTrigger=True, size=[width, 6.0, length]),
            comp("MudZone", operation=op),
        ], position=(route_x(lv, zc), y + 1.0, zc)))
    return out


CONFETTI = [(1.0, 0.8, 0.2, 1), (0.95, 0.3, 0.25, 1), (0.35, 0.75, 1.0, 1), (0.4, 0.9, 0.4, 1),
            (1.0, 1.0, 1.0, 1)]


def confetti(path, top=5.0, floor=-2.9, pieces=18, seconds=3.5):
    """Streamers that flutter down from over the finish gate once, then lie where they fell:
    the clip's end switches its animator off (AnimFalse)."""
    import random
    rng = random.Random(5)
    times = [0.0, 0.25, 0.5, 0.75, 1.0]
    bones, rotations, positions, kids = [], [], [], []
    for k in range(pieces):
        x0 = rng.uniform(-4.5, 4.5)
        z0 = rng.uniform(-1.0, 1.0)
        drift = rng.uniform(-1.5, 1.5)
        spin = rng.uniform(360, 900) * rng.choice((-1, 1))
        name = "Piece_%02d" % k
        bones.append(name)
        for i, t in enumerate(times):
            fall = t ** 1.3  # slow at first, then drifting down
            y = top + (floor - top) * fall if t < 1 else floor
            positions.append(_rounded((x0 + drift * t, y, z0 + 0.5 * math.sin(6 * t + k))))
            rotations.append(_rounded((0 if t == 1 else 40 * math.sin(9 * t + k), spin * t if t < 1 else 0,
                                       0 if t == 1 else 60 * math.cos(7 * t + k))))
        kids.append(obj(name, [shape("box", (0.09, 0.015, 0.22), CONFETTI[k % len(CONFETTI)], )],
                        position=(x0, top, z0)))
    return obj("Confetti", [
        comp("Animator", states=[], state="Fall", speed=round(1.0 / seconds, 4), loop=False,
             onEnd=[call(path + "/Confetti", "AnimFalse.False_")]),
        comp("AnimationClip", stateName="Fall", bones=bones, times=times, rotations=rotations, positions=positions),
        comp("AnimFalse"),
    ], children=kids)


def orbit_camera(target):
    """The garage's camera: drag to turn round the truck, wheel or pinch to zoom, and when left
    alone it drifts slowly round."""
    return comp("CameraRotate", targetObject=target, averageDistance=10.6, minDistance=6.0, maxDistance=16.0,
                yMinLimit=4, yMaxLimit=40, XMinLimit=-360, XMaxLimit=360, xSpeed=120.0, ySpeed=60.0,
                zoomSpeed=20, rotateOnOff=1.0)


def showroom_framing(truck_parents, stand, **fields):
    """Frames the garage camera by the size of the truck on show (and, upright, into the band
    the fields name)."""
    return comp("ShowroomFraming", trucks=list(truck_parents), stand=stand, **fields)


# How many cylinders each body style's engine has: the note's beat (a four-stroke engine fires
# half its cylinders each turn), so a cab-over's four chug lower than a long bonnet's eight.
CYLINDERS = {"pickup": 6, "longnose": 8, "flatbed": 6, "cabover": 4, "sixwheel": 6}
IDLE_RPM, MAX_RPM = 800.0, 3200.0  # the vehicle's own (VehicleTuning's defaults)


def truck_sounds(t):
    """The truck's engine note (its revs and load), its tyres on the ground and its knocks."""
    return [
        comp("EngineSound", idleRpm=IDLE_RPM, maxRpm=MAX_RPM, cylinders=CYLINDERS[t["style"]], volume=0.7),
        comp("TyreSound"),
        comp("ImpactSound"),
    ]
