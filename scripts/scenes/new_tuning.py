"""The training scene "New Tuning": the training controller, the garage's first truck with its
hitch collider, the training yard (cones, a ramp, a parked car to tow with its hitch zone,
parking marker and guide line, winch points with their cables, the drop-off zone and the
drill that runs it) and the free-roam ground (512 x 512 m of hills, mud, water, logs and
winch points). The driving screen carries the pedals, steering, the tow button and the drill's
messages; the car list, the lost-wheel screen, the tuning screen and the training-complete
screen sit over it.

The truck starts at the origin heading +z on either ground. The car to tow stands behind it,
facing it: the player reverses the truck's back (its "COLL") into the zone in front of the
car, tows it past the ramp and turns into the drop-off zone on the right.
"""
import math

from .common import (obj, comp, call, canvas, ui, panel, card, label, button, shape, truck_look, portrait,
                     GO, STOP, NEUTRAL, ACCENT, TEXT, TEXT_DIM, TITLE, GOLD, GREY, BLUE,
                     drive_controls, instance)
from .cab import scene_sound, tilt_gauges, PLAY_MUSIC
from .garage import car_list, display_truck
from .game import truck, truck_file, winch_templates
from .trucks import TRUCKS
from . import touch

CTL = "/Training"
HUD = "/HUD"
CONTROLS = HUD + "/Controls"
MSG = HUD + "/Messages"
YARD = "/TrainingYard"
ROAM = "/FreeRoam"
TRUCK = "/Trucks/Truck_00"

CAR_Z = -14.0  # the towed car's centre; it faces +z, toward the truck
CAR_LEN = 4.2
ZONE_Z = -8.6  # the hitch zone's centre, in front of the car's bumper
DROP = (10.0, 70.0)  # drop-off centre (x, z)
DROP_RADIUS = 5.0

CONE = (1.0, 0.45, 0.05, 1)
CABLE = (0.12, 0.11, 0.1, 1)
GUIDE = (0.2, 0.85, 1.0, 1)


YARD_POINTS = [("WinchPoint_0", (-30, 0, 45)), ("WinchPoint_1", (30, 0, 30))]
ROAM_POINTS = [(-10, 235), (14, 265), (-70, -20), (110, 80)]  # two beside the way north, two further out
WINCH_POINTS = ([YARD + "/" + n for n, _ in YARD_POINTS] +
                [ROAM + "/WinchPoint_%d" % k for k in range(len(ROAM_POINTS))])


def ctl(op):
    return [call(CTL, "InputManagerTraining." + op)]


# ---- the training yard ----

def cones():
    out = []
    # Two lines of cones along the tow route and a gate into the drop-off.
    for k, z in enumerate(range(6, 60, 6)):
        out.append((-5.5, z))
        out.append((5.5, z))
    for k in range(5):
        a = math.pi * (0.15 + 0.7 * k / 4)
        out.append((DROP[0] + math.cos(a) * (DROP_RADIUS + 1.5), DROP[1] + 3 + math.sin(a) * (DROP_RADIUS + 1.5)))
    return [obj("Cone_%02d" % k, [shape("cylinder", (0.45, 0.7, 0.45), CONE, offset=(0, 0.35, 0))], position=(x, 0, z))
            for k, (x, z) in enumerate(out)]


def winch_point(name, pos, look_height=3.0):
    """A post tagged "winchtag": a tap on it pulls the truck toward it while its cable is drawn
    from the post's ring to the truck's winch."""
    x, y, z = pos
    return obj(name, [
        comp("BoxCollider", size=[0.8, look_height, 0.8], center=[0, look_height / 2 - 0.6, 0]),
        comp("Polyline", enabled=False, startWidth=0.1, endWidth=0.1, color=list(CABLE)),
        # The truck itself until the controller ends the cable at the chosen truck's winch (the
        # trucks' insides are built only as one is chosen).
        comp("Linerenderscript", enabled=False, destination=TRUCK, PointAlongline=[0, 1.2, 0]),
    ], tag="winchtag", position=(x, y + 0.6, z), children=[
        obj("Post", [shape("cylinder", (0.5, look_height, 0.5), (0.45, 0.3, 0.15, 1))],
            position=(0, look_height / 2 - 0.6, 0)),
        obj("Ring", [shape("cylinder", (0.7, 0.25, 0.7), (1.0, 0.8, 0.1, 1))], position=(0, 1.2, 0)),
    ])


def towed_car():
    t = TRUCKS[1]
    w, h, length = t["body_size"]
    d, ww = t["wheel_size"]
    body_h = h * 0.6
    base = t["wheel_base"]
    wheels = [obj("Wheel_%d" % k, [shape("tyre", (ww, d, d), (1, 1, 1, 1))],
                  position=(sx * (w / 2 - ww / 2 + 0.05), 0, sz * base / 2))
              for k, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)])]
    # The car rolls on a low-friction box: the hitch drags it as a car on free wheels. Its
    # joint pivots at the truck's hitch, in front of its bumper; yaw is free, pitch and roll
    # are limited so the car follows over the ramp and round the turn without rolling over.
    hitch = ZONE_Z - CAR_Z
    return obj("TowCar", [
        comp("Rigidbody", mass=1200.0, isKinematic=True, friction=0.08, angularDrag=0.5, centerOfMass=[0, -0.3, 0]),
        comp("BoxCollider", size=[w, body_h + 0.35, length], center=[0, (body_h + 0.35) / 2 - d / 2, 0]),
        comp("ConfigurableJoint", connectedBody=YARD + "/TowDummy", anchor=[0, 0, hitch],
             xMotion="Locked", yMotion="Limited", zMotion="Locked", linearLimit=0.15,
             angularXMotion="Limited", lowAngularXLimit=-25.0, highAngularXLimit=25.0,
             angularYMotion="Limited", angularYLimit=80.0, angularZMotion="Limited", angularZLimit=20.0),
        comp("Polyline", enabled=False, startWidth=0.1, endWidth=0.1, color=list(GUIDE)),
        comp("ToeCarScript", enabled=False, destination=YARD + "/DropOff/Centre", PointAlongline=[0, 1.2, 0]),
        truck_look(t),
    ], position=(0, d / 2 + 0.05, CAR_Z), children=wheels)


def hitch_zone():
    return [
        obj("HitchZone", [
            comp("BoxCollider", isTrigger=True, size=[3.0, 2.5, 3.2]),
            comp("ToeEnable", TargetCar=YARD + "/TowCar", hologram=YARD + "/Hologram", emptyobject=YARD + "/TowDummy"),
        ], position=(0, 1.0, ZONE_Z)),
        obj("HitchPoint", position=(0, 0.6, ZONE_Z)),
        # The parking marker: a glowing frame on the ground where the truck's back must stop. It is
        # plainly blue, as the prompts call it, so it is not taken for the green drop-off ahead.
        obj("Hologram", [shape("box", (2.8, 0.04, 3.0), (0.1, 0.35, 1.0, 0.55))], position=(0, 0.03, ZONE_Z), children=[
            obj("Bar", [shape("box", (2.8, 0.06, 0.12), (0.15, 0.45, 1.0, 0.95))], position=(0, 0.02, 0)),
            obj("Arrow", [shape("box", (0.2, 1.6, 0.2), (0.15, 0.45, 1.0, 0.85))], position=(0, 1.8, 0)),
        ]),
        obj("TowDummy", [comp("Rigidbody", isKinematic=True)], position=(0, -6, CAR_Z)),
    ]


def drop_off():
    x, z = DROP
    return obj("DropOff", [shape("cylinder", (DROP_RADIUS * 2, 0.04, DROP_RADIUS * 2), (0.2, 0.75, 0.3, 0.45))],
               position=(x, 0.03, z), children=[
        obj("Centre", position=(0, 0.6, 0)),
        obj("Flag", [shape("box", (0.12, 3.0, 0.12), (0.9, 0.9, 0.9, 1), offset=(0, 1.5, 0))],
            position=(DROP_RADIUS, 0, 0), children=[
            obj("Cloth", [shape("box", (1.2, 0.7, 0.05), (0.2, 0.8, 0.3, 1))], position=(0.6, 2.6, 0))]),
    ])


def ramp():
    # A slab up to a 1.2 m deck and down again, beside the route.
    return obj("Ramp", children=[
        obj("Up", [comp("BoxCollider", size=[4.0, 0.4, 8.1]), shape("box", (4.0, 0.4, 8.1), (0.55, 0.42, 0.3, 1))],
            layer="groundlayer", position=(-14, 0.4, 20), rotation=(-8.5, 0, 0)),
        obj("Deck", [comp("BoxCollider", size=[4.0, 1.2, 4.0]), shape("box", (4.0, 1.2, 4.0), (0.5, 0.38, 0.26, 1))],
            layer="groundlayer", position=(-14, 0.6, 26)),
        obj("Down", [comp("BoxCollider", size=[4.0, 0.4, 8.1]), shape("box", (4.0, 0.4, 8.1), (0.55, 0.42, 0.3, 1))],
            layer="groundlayer", position=(-14, 0.4, 32), rotation=(8.5, 0, 0)),
    ])


def training_yard():
    return obj("TrainingYard", [
        comp("TowDrill", zone=YARD + "/HitchZone", hitchPoint=YARD + "/HitchPoint", tolerance=0.8,
             dropoff=YARD + "/DropOff", dropoffRadius=DROP_RADIUS, reachTime=240.0, clock=YARD + "/YardHUD/Clock/Time"),
    ], children=[
        obj("Ground", [shape("box", (160, 1, 200), (0.45, 0.38, 0.28, 1), texture="mud"),
                       comp("BoxCollider", size=[160, 1, 200])], layer="groundlayer", position=(0, -0.5, 40)),
        obj("Walls", children=[
            obj("Wall_%d" % k, [comp("BoxCollider", size=list(size)), shape("box", size, (0.5, 0.45, 0.4, 1))],
                tag="SceneCollider", layer="groundlayer", position=pos)
            for k, (pos, size) in enumerate([((0, 0.6, -60), (160, 1.2, 1)), ((0, 0.6, 140), (160, 1.2, 1)),
                                             ((-80, 0.6, 40), (1, 1.2, 200)), ((80, 0.6, 40), (1, 1.2, 200))])]),
        # The drill's clock belongs to the yard: free roam has no time to beat.
        # Held upright, the screen is too narrow for it beside the top buttons: it goes below them.
        canvas("YardHUD", [portrait(card("Clock", pos=(-130, -45), anchor=(1, 1), size=(200, 64), children=[
            label("Time", "4:00", size=(190, 56), font=34, color=GOLD, bold=True)]), pos=(-130, -125))], sort=1),
        towed_car(),
        drop_off(),
        ramp(),
    ] + [winch_point(n, p) for n, p in YARD_POINTS] + hitch_zone() + cones(), active=False)


# ---- free roam ----

ROAM_SIZE = 512.0
ROAM_RES = 129


def roam_height(x, z):
    """Rolling hills that grow away from the start, mud hollows and a lake: metres above the
    start's level at world (x, z)."""
    r = math.hypot(x, z)
    grow = min(1.0, max(0.0, (r - 25) / 60))
    hills = (3.2 * math.sin(x / 37.0) * math.cos(z / 53.0) + 2.2 * math.sin((x + z) / 29.0) +
             1.3 * math.cos((x - 2 * z) / 17.0))
    h = hills * grow
    for (cx, cz, rad, depth) in MUD_HOLLOWS + [LAKE]:
        d = math.hypot(x - cx, z - cz) / rad
        if d < 1:
            h = h * d * d - depth * (1 - d * d)
    return h


MUD_HOLLOWS = [(18, 70, 14, 0.5), (-40, 120, 18, 0.6), (90, 10, 16, 0.5), (-110, -60, 20, 0.6)]
LAKE = (60, 150, 28, 2.2)


def roam_heights():
    n = ROAM_RES
    cell = ROAM_SIZE / (n - 1)
    out = []
    for j in range(n):
        for i in range(n):
            out.append(round(roam_height(-ROAM_SIZE / 2 + i * cell, -ROAM_SIZE / 2 + j * cell), 3))
    return out


def free_roam():
    lx, lz, lr, _ = LAKE
    logs = [(4, 40, 20), (-12, 95, -35), (35, 60, 80), (-60, 30, 10), (70, 90, 45), (0, 170, 0)]
    return obj("FreeRoam", active=False, children=[
        obj("Start", position=(0, 0, 0)),
        obj("Ground", [
            comp("Heightfield", resolution=ROAM_RES, size=[ROAM_SIZE, 1.0, ROAM_SIZE], heights=roam_heights(),
                 mudDepth=0.15),
            comp("GroundLook", routeX=0.0, trees=420, rocks=90, tufts=1400),
        ], layer="groundlayer", position=(-ROAM_SIZE / 2, 0, -ROAM_SIZE / 2)),
        obj("Lake", [shape("cylinder", (lr * 1.7, 0.1, lr * 1.7), (0.16, 0.34, 0.46, 0.72), texture="water"),
                     comp("BoxCollider", isTrigger=True, size=[lr * 1.7, 0.1, lr * 1.7])],
            tag="SceneCollider", layer="groundlayer", position=(lx, -0.9, lz)),
    ] + [obj("Log_%d" % k, [comp("CapsuleCollider", radius=0.18, height=6.0, direction=0),
                            shape("capsule", (6.0, 0.36, 0.36), (0.45, 0.3, 0.15, 1))],
             layer="groundlayer", position=(x, roam_height(x, z) + 0.12, z), rotation=(0, yaw, 0))
         for k, (x, z, yaw) in enumerate(logs)]
      + [winch_point("WinchPoint_%d" % k, (x, roam_height(x, z), z)) for k, (x, z) in enumerate(ROAM_POINTS)])


# ---- screens ----

def message(name, text, color=TEXT):
    # Held upright, below the drill's clock (which goes under the top buttons there), with room
    # for a long message's two lines.
    return portrait(card(name, pos=(0, -150), anchor=(0.5, 1), size=(660, 80), active=False, children=[
        portrait(label("Text", text, size=(640, 70), font=28, color=color, bold=True), size=(640, 96))]),
        pos=(0, -245), size=(680, 110))


def hud():
    # As the level's: pedal buttons with a steel plate drawn on each (it sinks while held), the
    # name under it; arrow buttons to steer; restart and home as icons in the top row, and the
    # gauges beside the pedals.
    return canvas("HUD", [
        *drive_controls(ctl),
        tilt_gauges(HUD),
        button("TowButton", "TOW", ctl("towcar") + [call(YARD, "TowDrill.towpressed")], pos=(-185, 470),
               anchor=(1, 0), size=(200, 90), color=ACCENT, font=34),
        button("Retry", "", ctl("retry"), pos=(55, -45), anchor=(0, 1), size=(70, 64), color=GREY,
               icon_sprite="restart"),
        button("Home", "", ctl("HomeButton"), pos=(140, -45), anchor=(0, 1), size=(70, 64), color=GREY,
               icon_sprite="home"),
        button("TrucksButton", "TRUCKS", [call("/TrainingCanvas/CarList", "GameObject.SetActive", bool=True)],
               pos=(280, -45), anchor=(0, 1), size=(180, 64), color=GREY, font=24),
        # Free roam only: a look round from over the truck's roof, dragging the view.
        button("LookButton", "LOOK", [call(CTL, "FreeLook.toggle")], pos=(465, -45), anchor=(0, 1), size=(160, 64),
               color=BLUE, font=24, active=False),
        ui("Messages", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=[
            message("TooFar", "TOO FAR - back up onto the blue marker"),
            message("TooClose", "TOO CLOSE - pull forward a little"),
            message("TowNow", "TOW NOW - press TOW", GO),
            message("TowFinish", "TOW FINISHED - well parked!", GO),
            message("TakeReverse", "TOWING - pull it to the green zone"),
            message("ReachTime", "Back onto the blue marker behind you before time runs out"),
            message("LostWheel", "YOU LOST A WHEEL!", STOP),
            message("NoWinch", "This truck has no winch", STOP),
        ]),
    ], sort=1)


def training_complete():
    return canvas("TrainingComplete", [
        panel("Shade", color=(0, 0, 0, 0.6)),
        card("Card", size=(760, 420), children=[
            label("Title", "TRAINING COMPLETE", pos=(0, 120), size=(720, 90), font=60, color=TITLE, bold=True),
            label("Hint", "You can tow. Try free roam from the menu.", pos=(0, 40), size=(700, 50), font=28,
                  color=TEXT_DIM),
            button("Retry", "AGAIN", ctl("retry"), pos=(-170, -100), size=(260, 90), color=NEUTRAL),
            button("Menu", "MENU", ctl("returntoCarselection"), pos=(170, -100), size=(260, 90), color=GO),
        ]),
    ], sort=6, active=True)


TUNE = "/TuningUI"
STAND = "/TuningStand"
# The paints of game/garage/TruckTuning.cpp, in its order (0 is the truck's own colours).
PAINTS = [("STOCK", (0.62, 0.62, 0.64, 1)), ("FIRE", (0.85, 0.16, 0.12, 1)), ("FOREST", (0.16, 0.40, 0.22, 1)),
          ("OCEAN", (0.12, 0.32, 0.70, 1)), ("SAND", (0.86, 0.72, 0.45, 1)), ("NIGHT", (0.10, 0.10, 0.12, 1)),
          ("LIME", (0.55, 0.85, 0.15, 1))]
SLIDERS = [("RideHeight", "RIDE HEIGHT   low - high"), ("Stiffness", "SUSPENSION   soft - firm"),
           ("TyrePressure", "TYRE PRESSURE   grip - speed"), ("Gearing", "GEARING   pull - top speed")]
BARS = [("Pull", "PULL"), ("Speed", "TOP SPEED"), ("Grip", "GRIP"), ("Clearance", "CLEARANCE"),
        ("Firmness", "FIRMNESS")]


def tuning_stand():
    """The truck on a turning stand in a dim bay, seen from the front by the tuning screen's own
    camera; off until the tuning screen opens."""
    displays = []
    for t in TRUCKS:
        d = display_truck(t)
        d["children"] = [c for c in d["children"] if c["name"] != "NameCanvas"]
        displays.append(d)
    return obj("TuningStand", active=False, children=[
        obj("Floor", [shape("box", (80, 0.1, 80), (0.24, 0.25, 0.27, 1))], position=(0, -0.25, 0)),
        obj("Backdrop", [shape("box", (80, 24, 0.2), (0.17, 0.18, 0.21, 1))], position=(0, 11.8, -16)),
        obj("Turntable", position=(0, 0, 0), children=[
            obj("Plate", [shape("cylinder", (0.2, 9.0, 9.0), (0.36, 0.34, 0.31, 1))], position=(0, -0.1, 0),
                rotation=(0, 0, 90)),
            obj("Trucks", children=displays),
        ]),
        obj("Lamp_0", [shape("sphere", (0.22, 0.22, 0.22), (1.0, 0.93, 0.75, 0.9))], position=(3.4, 0.08, 3.0)),
        obj("Lamp_1", [shape("sphere", (0.22, 0.22, 0.22), (1.0, 0.93, 0.75, 0.9))], position=(-3.4, 0.08, 3.0)),
        obj("StandCam", [comp("Camera", isMain=True, fieldOfView=45.0, minAspect=0.85)],
            position=(0, 3.0, 10.5), rotation=(11, 180, 0)),
    ])


def tuning_slider(name, text, y, py):
    # py: the slider's line upright, where the rows stand closer to leave the truck in view.
    return [
        portrait(label(name + "Label", text, pos=(0, y + 22), size=(390, 34), font=22, align="left", bold=True),
                 pos=(0, py + 22)),
        # As tall as a fingertip: the knob is the slider's height.
        portrait(ui(name, pos=(0, y - 18), size=(380, 44), components=[
            comp("Image", color=[0.32, 0.35, 0.41, 1], sprite="rounded"),
            comp("Slider", minValue=-1.0, maxValue=1.0, value=0.0)]), pos=(0, py - 18)),
    ]


def tuning_bar(name, text, y, py):
    return [
        portrait(label(name + "Label", text, pos=(-95, y), size=(150, 34), font=20, align="left", bold=True,
                       color=TEXT_DIM), pos=(-95, py)),
        portrait(ui(name + "Track", pos=(75, y), size=(180, 22), components=[
            comp("Image", color=[0.25, 0.27, 0.32, 1], sprite="rounded", raycastTarget=False)], children=[
            ui("Fill", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), components=[
                comp("Image", color=list(GOLD), fillMethod="horizontal", fillAmount=0.5, raycastTarget=False)]),
        ]), pos=(75, py)),
    ]


def tuning_screen():
    modify = []
    # Held upright the screen is too short for the truck between the cards as they stand in
    # landscape: the rows close up, the stats card goes under the title and the sliders to the
    # bottom edge, and the truck shows whole between them.
    for k, (name, text) in enumerate(SLIDERS):
        modify += tuning_slider(name, text, 185 - 90 * k, 170 - 82 * k)
    modify.append(portrait(label("PaintName", "PAINT: STOCK", pos=(0, -150), size=(390, 34), font=22, align="left",
                                 bold=True), pos=(0, -130)))
    for k, (pname, color) in enumerate(PAINTS):
        modify.append(portrait(button("Paint_%d" % k, "", [call(TUNE, "TuningScreen.choosePaint", int=k)],
                                      pos=(-165 + 55 * k, -200), size=(46, 46), color=color, sprite="panel"),
                               pos=(-165 + 55 * k, -175)))
    stats = []
    for k, (name, text) in enumerate(BARS):
        stats += tuning_bar(name, text, 120 - 60 * k, 80 - 40 * k)
    screen = canvas("TuningUI", [
        panel("Back", color=(0.12, 0.13, 0.17, 0.25), touch=False),
        label("Title", "TUNING", pos=(0, -60), anchor=(0.5, 1), size=(600, 80), font=52, color=TITLE, bold=True),
        portrait(label("TruckName", "", pos=(0, -118), anchor=(0.5, 1), size=(500, 44), font=30, color=GOLD,
                       bold=True), size=(400, 44)),
        button("BackButton", "BACK", ctl("Back_"), pos=(120, -60), anchor=(0, 1), size=(180, 70), color=NEUTRAL),
        button("HomeButton", "HOME", ctl("HomeButton"), pos=(-120, -60), anchor=(1, 1), size=(180, 70),
               color=NEUTRAL),
        portrait(card("Modify", pos=(235, -30), anchor=(0, 0.5), size=(430, 500), children=modify),
                 pos=(0, 246), anchor=(0.5, 0), size=(680, 450)),
        portrait(card("Stats", pos=(-200, -30), anchor=(1, 0.5), size=(360, 340), children=stats),
                 pos=(0, -300), anchor=(0.5, 1), size=(680, 220)),
        portrait(button("Stock", "STOCK", [call(TUNE, "TuningScreen.stockTuning")], pos=(-200, 80), anchor=(1, 0),
                        size=(220, 70), color=NEUTRAL, font=26), pos=(-120, -150), anchor=(1, 1), size=(180, 60)),
    ], sort=4)
    screen["components"].append(comp(
        "TuningScreen",
        displays=[STAND + "/Turntable/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        trucks=["/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        stand=STAND, turntable=STAND + "/Turntable", camera=STAND + "/StandCam",
        rideHeight=TUNE + "/Modify/RideHeight", stiffness=TUNE + "/Modify/Stiffness",
        tyrePressure=TUNE + "/Modify/TyrePressure", gearing=TUNE + "/Modify/Gearing",
        pullBar=TUNE + "/Stats/PullTrack/Fill", speedBar=TUNE + "/Stats/SpeedTrack/Fill",
        gripBar=TUNE + "/Stats/GripTrack/Fill", clearanceBar=TUNE + "/Stats/ClearanceTrack/Fill",
        firmnessBar=TUNE + "/Stats/FirmnessTrack/Fill",
        truckName=TUNE + "/TruckName", paintName=TUNE + "/Modify/PaintName",
        carnames=[t["name"].upper() for t in TRUCKS], covers=["/TrainingCanvas/CarList"]))
    return screen


def truck_list():
    # Shown on arrival (pick a truck, or close it and drive) and after a lost wheel.
    lst = car_list(TRUCKS, "/TrainingCanvas/CarList")
    # Closing the list goes back to driving as choosing a truck does: after a lost wheel the
    # truck is made whole and the HUD comes back (closing it alone left a three-wheeled truck
    # with no controls).
    # Inside the card and clear of the tiles: in landscape in the band over them, upright in the
    # last row's empty place.
    lst["children"].append(portrait(button("Close", "X", [call("/Training", "InputManagerTraining.continuefreeroam")],
                                           pos=(-44, -38), anchor=(1, 1), size=(56, 56), color=STOP),
                                    pos=(-60, 130), anchor=(1, 0)))
    return canvas("TrainingCanvas", [lst], sort=5)


def training_truck(t):
    """A truck of the garage, its chase camera higher and further back than in a level so a car
    on the hitch stays in view below it: the level's truck file, with that one change."""
    return instance(truck(t), truck_file(t),
                    overrides=[{"path": "ChaseCam", "position": [0.0, 7.5, -16.0], "rotation": [20.0, 0.0, 0.0]}])


def controller():
    return obj("Training", [comp(
        "InputManagerTraining",
        DrivingUI=HUD, TuningUI="/TuningUI", TrainingCompleteUI="/TrainingComplete",
        wheellostUI="/TrainingCanvas/CarList", TowButton=HUD + "/TowButton",
        Anim_Accel=HUD + "/AccelPedal", Anim_Brake=HUD + "/BrakePedal",
        towtxt=MSG + "/TowNow", toofartxt=MSG + "/TooFar", tooclosetxt=MSG + "/TooClose",
        youlostawheel=MSG + "/LostWheel", Towfinishtxt=MSG + "/TowFinish", TakeReversetxt=MSG + "/TakeReverse",
        reachtimetxt=MSG + "/ReachTime", ground1=YARD, ground2=ROAM, slider="/TrainingCanvas/CarList/Scroll",
    ), comp(
        # Which truck drives: switches them all off but the chosen one before they are built.
        "TrainingTruck", trucks=["/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        carnames=[t["name"] for t in TRUCKS], cables=WINCH_POINTS, hitch=YARD + "/HitchZone", drivingUI=HUD,
    ), comp("WheelLoss", threshold=6.0),
        comp("FreeLook", look="/FreeLookCam", freeRoam=ROAM, button=HUD + "/LookButton")], tag="TrainingInput")


def build():
    lst = truck_list()
    # The bar the controller resets to the top. Every truck fits on the list in both
    # orientations, so there is nothing to scroll: shown, it was a bar that moved nothing.
    lst["children"][0]["children"].append(ui("Scroll", pos=(585, 30), size=(16, 500), active=False, components=[
        comp("Image", color=[0.3, 0.33, 0.39, 0.9]), comp("Scrollbar", value=1.0, size=0.5)]))
    return {
        "scene": "New Tuning",
        # The controller comes first: its creation switches one ground off before it is built.
        "objects": [
            controller(),
            obj("Sun", position=(0, 50, 0), rotation=(50, 30, 0)),
            obj("WinchSystem", [comp("winchSystem", currentCar=TRUCK, nowinchtext=MSG + "/NoWinch"),
                                comp("winchSelect")], tag="winchsystem"),
            # Before the trucks, so its camera is the one that shows while the tuning screen is up.
            tuning_stand(),
            obj("Trucks", children=[training_truck(t) for t in TRUCKS]),
            # Before the trucks' chase cameras are switched off for it, so it is the main one then.
            obj("FreeLookCam", [comp("Camera", isMain=True, fieldOfView=65.0, minAspect=0.9),
                                comp("MouseLook")],
                active=False),
            winch_templates(),
            training_yard(),
            free_roam(),
            hud(),
            touch.training_layout(HUD),
            tuning_screen(),
            lst,
            scene_sound(PLAY_MUSIC),
            training_complete(),
        ],
    }
