"""Scene pieces of the garage subsystem, shared by the scene modules:

- display_truck(t, chained), garage_display(): the trucks of the menu scene as look data, plain
  and wearing chains;
- chain_object(t), chained_tyre_gameplay(wheel_paths): the chained tyres of a driveable truck.
  Append chain_object(t) to each wheel's children and add
  chained_tyre_gameplay([path of each wheel]) to the truck's components; the chains then
  show in play only when the current truck owns chained tyres and they are equipped;
- car_list(trucks, path): the training scene's car list, one mycarscript button per truck.
"""
from .cab import driver, orbit_camera, showroom_framing
from .common import (obj, comp, call, ui, label, panel, shape, truck_look, truck_wheel_positions,
                     canvas_component, portrait, TITLE)

STEEL = (0.72, 0.74, 0.78, 1)


def display_truck(t, chained=False):
    """A truck of the garage as look data: the body drawn from its data, on its wheels, which
    stand where the driveable truck's do; chained, each wheel wears its chains."""
    d, ww = t["wheel_size"]
    chains = [{k: v for k, v in chain_object(t).items() if k != "active"}] if chained else []
    wheels = [obj(name, [shape("tyre", (ww, d, d), (1, 1, 1, 1))], position=(x, d / 2, z), children=chains)
              for name, x, z in truck_wheel_positions(t)]
    # Painted as the player painted it on the tuning screen.
    return obj("Truck_%02d" % t["index"], [truck_look(t, hub_height=d / 2), comp("TruckTuning", car=t["index"])],
               active=False,
               children=wheels + [driver(t, hub_height=d / 2), name_plate(t)])


def name_plate(t):
    """The truck's name over the turntable, between the browse arrows: a canvas of the display
    truck's own, so it shows exactly while that truck is on show."""
    return obj("NameCanvas", [canvas_component(1)], [
        portrait(label("Name", t["name"].upper(), pos=(0, -130), anchor=(0.5, 1), size=(380, 60), font=40, bold=True,
                       color=TITLE), pos=(0, -300)),
    ])


def garage_display(trucks, menu="/Menu"):
    # Two small lamps on the turntable's rim, to either side of the truck as the camera first
    # sees it (in front of it they looked like coins behind the buttons).
    vfx = [obj("Vfx_%d" % k, [shape("sphere", (0.22, 0.22, 0.22), (1.0, 0.93, 0.75, 0.9))],
               position=(x, 0.08, z)) for k, (x, z) in enumerate(((3.3, 3.0), (-3.0, -3.3)))]
    return obj("Garage", children=[
        obj("Turntable", [shape("cylinder", (0.2, 9.0, 9.0), (0.35, 0.33, 0.3, 1))], position=(0, -0.1, 0),
            rotation=(0, 0, 90)),
        obj("Trucks", children=[display_truck(t) for t in trucks]),
        # The same trucks wearing their chains, shown by ChainedTruckDisplay in place of the
        # garage's own while the chains are owned and equipped.
        obj("ChainedTrucks", children=[display_truck(t, chained=True) for t in trucks]),
        obj("Vfx", children=vfx),
        # The point the camera orbits: the middle of a truck on the stand.
        obj("Stand", position=(0, 0.9, 0)),
        obj("GarageCam", [comp("Camera", isMain=True, fieldOfView=50.0, minAspect=0.85),
                          orbit_camera(menu + "/Garage/Stand"),
                          # Upright, the truck stands between its name (up to 950 px of 1280)
                          # and the panels' top (550 px).
                          showroom_framing([menu + "/Garage/Trucks", menu + "/Garage/ChainedTrucks"],
                                           menu + "/Garage/Stand", portraitBottom=0.445, portraitTop=0.735,
                                           portraitFill=1.0)],
            position=(-7.5, 3.2, 7.5), rotation=(14, 135, 0)),
    ])


def chain_object(t):
    """Chains around one wheel: steel cross links over the tread between two side chains, the
    tyre showing through; hidden until the level's first frame decides."""
    d, ww = t["wheel_size"]
    return obj("Chain", [shape("chain", (ww, d, d), STEEL)], active=False)


def chained_tyre_gameplay(wheel_paths):
    return comp("ChainedTyreGameplay", chaintyres=[p + "/Chain" for p in wheel_paths])


def car_button(t, list_path, x, y):
    name = "Car_%02d" % t["index"]
    path = list_path + "/" + name
    # Dark text on a light body colour, light text on a dark one.
    r, g, b = t["body_color"][:3]
    ink = (0.08, 0.08, 0.1, 1) if 0.3 * r + 0.59 * g + 0.11 * b > 0.6 else (0.98, 0.97, 0.94, 1)
    return ui(name, pos=(x, y), size=(200, 120), components=[
        comp("Image", color=list(t["body_color"]), sprite="rounded"),
        comp("Button", onClick=[call(path, "mycarscript.CarSelected")]),
        comp("mycarscript", watchavideo=path + "/WatchVideo", Selected=path + "/Selected", Carno=t["index"],
             watchedvideos=path + "/Progress"),
    ], children=[
        label("Name", t["name"], pos=(0, 35), size=(190, 40), font=24, bold=True, color=ink),
        label("Progress", "0/5", pos=(0, -8), size=(190, 36), font=22, color=ink),
        panel("WatchVideo", color=(0.25, 0.45, 0.9, 0.9), pos=(0, -42), size=(180, 30), sprite="video",
              children=[label("Label", "WATCH VIDEO", size=(180, 30), font=18)]),
        panel("Selected", color=(0.2, 0.8, 0.3, 0.5), pos=(0, 0), size=(200, 120), active=False),
    ])


def car_list(trucks, path, columns=5):
    """The training scene's car list: a grid of buttons, one per truck, at `path`."""
    buttons = []
    for t in trucks:
        row, col = divmod(t["index"], columns)
        b = car_button(t, path, -440 + col * 220, 180 - row * 140)
        # Three columns on a portrait screen.
        prow, pcol = divmod(t["index"], 3)
        buttons.append(portrait(b, pos=(-220 + pcol * 220, 405 - prow * 135)))
    name = path.rsplit("/", 1)[1]
    # Opaque, so the HUD and the drill's messages under it do not read through between the
    # tiles; in landscape it starts under the top row of buttons instead of halfway across them.
    # It reaches the screen's sides and bottom: the pedals and arrows must not show, and so take
    # a thumb, round its edges.
    return portrait(ui(name, pos=(0, -41), anchor=(0, 0), anchor_max=(1, 1), size=(0, -82), components=[
        comp("Image", color=[0.09, 0.10, 0.13, 1]),
        comp("CarSelectionScript", carnames=[t["name"] for t in trucks],
             mycars=[path + "/" + b["name"] for b in buttons]),
    ], children=buttons), pos=(0, -80), size=(-20, -160))
