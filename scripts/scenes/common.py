"""Helpers that build scene objects as plain dicts, in the scene-file format the engine reads.

Every generator module under scripts/scenes/ returns objects made with these; gen_scenes.py
writes them as assets/scenes/*.json. Paths in references are absolute ("/Menu/UI/Buy") or
relative to the object that carries the component ("Child", "../Sibling").
"""


def obj(name, components=None, children=None, tag=None, layer=None, active=True,
        position=None, rotation=None, scale=None, keep=False):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [round(float(v), 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(float(v), 4) for v in rotation]
    if scale is not None:
        o["scale"] = [round(float(v), 4) for v in scale]
    if keep:
        o["keep"] = True
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def call(target, method, **arg):
    """A button event entry: call Class.operation on the target object, with at most one
    argument given as int=, float=, string= or bool=."""
    c = {"target": target, "call": method}
    c.update(arg)
    return c


# ---- UI ----

# One palette for every screen: dark slate panels with a light rim, amber for the main way on,
# green to go, red to stop, blue for anything that plays a video, slate for the rest, gold for
# coins. Text is warm white; dim text is for hints. Buttons and panels are rounded.
PANEL = (0.09, 0.10, 0.13, 0.84)       # a card over the 3D view
PANEL_SOLID = (0.12, 0.13, 0.17, 1)  # a full screen's backdrop
SHADE = (0.0, 0.0, 0.0, 0.55)          # dims what is behind a popup
ACCENT = (0.97, 0.60, 0.12, 1)
GO = (0.20, 0.66, 0.28, 1)
STOP = (0.80, 0.22, 0.16, 1)
VIDEO = (0.24, 0.46, 0.90, 1)
NEUTRAL = (0.30, 0.33, 0.39, 0.96)
GOLD = (1.0, 0.80, 0.20, 1)
TEXT = (0.98, 0.97, 0.94, 1)
TEXT_DIM = (0.82, 0.80, 0.74, 1)
TITLE = (0.99, 0.74, 0.22, 1)
# Older names the scene modules use.
ORANGE, GREEN, GREY, BLUE, RED = ACCENT, GO, NEUTRAL, VIDEO, STOP

# Canvases lay out a 1280 x 720 reference turned to the screen ("orient"): text keeps its size
# in portrait, and rectangles that must move in portrait say where (portrait() below).
CANVAS_MODE = "orient"
MIN_TEXT = 14  # no label is drawn smaller, in reference pixels


def canvas_component(sort=0, ref=(1280, 720), match=0.5):
    return comp("Canvas", referenceWidth=float(ref[0]), referenceHeight=float(ref[1]),
                matchWidthOrHeight=float(match), screenMatchMode=CANVAS_MODE, sortOrder=sort)


def canvas(name, children, ref=(1280, 720), match=0.5, sort=0, active=True):
    return obj(name, [canvas_component(sort, ref, match)], children, active=active)


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pivot=(0.5, 0.5)):
    if anchor_max is None:
        anchor_max = anchor_min
    return comp("RectTransform", anchorMin=[anchor_min[0], anchor_min[1], 0],
                anchorMax=[anchor_max[0], anchor_max[1], 0], pivot=[pivot[0], pivot[1], 0],
                sizeDelta=[float(size[0]), float(size[1]), 0])


def stretch():
    """A rectangle that fills its parent."""
    return rect((0, 0), (1, 1), (0, 0))


def ui(name, pos=(0, 0), anchor=(0.5, 0.5), size=(100, 100), components=None, children=None,
       active=True, anchor_max=None, tag=None):
    comps = [rect(anchor, anchor_max, size)] + (components or [])
    return obj(name, comps, children, active=active, position=(pos[0], pos[1], 0), tag=tag)


def panel(name, color=(0, 0, 0, 0.6), children=None, active=True, pos=(0, 0), anchor=(0.5, 0.5),
          size=None, sprite="", touch=True):
    comps = [comp("Image", color=list(color), sprite=sprite)]
    if not touch:
        comps[0]["fields"]["raycastTarget"] = False
    if size is None:
        return obj(name, [stretch()] + comps, children, active=active)
    return ui(name, pos, anchor, size, comps, children, active)


def card(name, pos=(0, 0), anchor=(0.5, 0.5), size=(400, 300), children=None, color=PANEL, active=True):
    """A rounded panel with a light rim: the box a group of controls sits in."""
    return panel(name, color=color, children=children, active=active, pos=pos, anchor=anchor, size=size,
                 sprite="panel", touch=False)


def icon(name, sprite, pos=(0, 0), anchor=(0.5, 0.5), size=(40, 40), color=TEXT, active=True):
    """A drawn shape ("coin", "lock", "tick", "home", "restart", "star", "arrow_left" ...) that
    lets touches through to whatever is under it."""
    return ui(name, pos, anchor, size, [comp("Image", color=list(color), sprite=sprite, raycastTarget=False)],
              active=active)


def label(name, text, pos=(0, 0), anchor=(0.5, 0.5), size=(400, 60), font=32, color=TEXT,
          align="center", active=True, bold=False, min_font=MIN_TEXT):
    fields = dict(text=text, fontSize=font, color=list(color), alignment=align, bold=bold)
    if min_font != MIN_TEXT:
        fields["minFontSize"] = min_font
    return ui(name, pos, anchor, size, [comp("Text", **fields)], active=active)


def button(name, text, on_click=None, pos=(0, 0), anchor=(0.5, 0.5), size=(220, 80),
           color=ORANGE, text_color=TEXT, font=30, active=True,
           on_press=None, on_release=None, sprite="", children=None, icon_sprite=None, bold=True):
    """A rounded button. Its first child is the label (the garage writes the price into it);
    with an icon the label moves right to make room for it, and an icon without text stands
    alone in the middle."""
    fields = {}
    if on_click:
        fields["onClick"] = on_click
    if on_press:
        fields["onPress"] = on_press
    if on_release:
        fields["onRelease"] = on_release
    w, h = size
    kids = []
    isz = min(h * 0.55, 48)
    pad = 16
    # The label and icon hang from the button's edges, so they follow it when its portrait
    # placement gives it another size.
    if text:
        if icon_sprite:
            lab = label("Label", text, pos=(isz / 2 + 4, 0), anchor=(0, 0), size=(-(isz + 2 * pad + 8), -10), font=font,
                        color=text_color, bold=bold)
        else:
            lab = label("Label", text, anchor=(0, 0), size=(-2 * pad, -10), font=font, color=text_color, bold=bold)
        lab["components"][0]["fields"]["anchorMax"] = [1.0, 1.0, 0]
        kids.append(lab)
    if icon_sprite:
        if text:
            kids.append(icon("Icon", icon_sprite, pos=(pad + isz / 2, 0), anchor=(0, 0.5), size=(isz, isz),
                             color=GOLD if icon_sprite == "coin" else text_color))
        else:
            s = min(w, h) * 0.6
            kids.append(icon("Icon", icon_sprite, size=(s, s), color=text_color))
    kids += children or []
    return ui(name, pos, anchor, size,
              [comp("Image", color=list(color), sprite=sprite), comp("Button", **fields)],
              kids, active=active)


def coin_counter(name, pos=(0, 0), anchor=(0.5, 0.5), size=(200, 60), font=32, components=None):
    """A pill with a coin and the amount; the amount is the child "Amount", whose components
    (the coin label's script) come from the caller."""
    w, h = size
    c = h * 0.62
    return card(name, pos, anchor, size, color=(0.06, 0.06, 0.08, 0.8), children=[
        icon("Coin", "coin", pos=(-w / 2 + h / 2 + 2, 0), size=(c, c), color=GOLD),
        ui("Amount", pos=(h * 0.45, 0), size=(w - h - 24, h - 8), components=[
            comp("Text", text="0", fontSize=font, color=list(GOLD), alignment="center", bold=True)] +
           (components or [])),
    ])


def portrait(o, pos=None, anchor=None, anchor_max=None, size=None, pivot=None):
    """Gives a UI object a second placement for portrait screens. Unset parts repeat the
    landscape ones; pos is where the object sits in portrait (its landscape position plus the
    shift the engine adds)."""
    rt = next(c for c in o["components"] if c["type"] == "RectTransform")["fields"]
    lpos = o.get("position", [0, 0, 0])
    f = rt
    amin = list(anchor) + [0] if anchor is not None else f["anchorMin"]
    if anchor_max is not None:
        amax = list(anchor_max) + [0]
    elif anchor is not None:
        amax = amin
    else:
        amax = f["anchorMax"]
    rt["portrait"] = True
    rt["portraitAnchorMin"] = [float(v) for v in amin]
    rt["portraitAnchorMax"] = [float(v) for v in amax]
    rt["portraitPivot"] = [float(v) for v in (list(pivot) + [0] if pivot is not None else f["pivot"])]
    rt["portraitSizeDelta"] = [float(v) for v in ([size[0], size[1], 0] if size is not None else f["sizeDelta"])]
    if pos is not None:
        rt["portraitShift"] = [round(float(pos[0] - lpos[0]), 4), round(float(pos[1] - lpos[1]), 4), 0.0]
    return o


# ---- 3D looks ----

def shape(kind="box", size=(1, 1, 1), color=(0.8, 0.8, 0.8, 1), offset=(0, 0, 0), texture=""):
    fields = dict(kind=kind, size=[float(v) for v in size], color=list(color))
    if any(offset):
        fields["offset"] = [float(v) for v in offset]
    if texture:
        fields["texture"] = texture
    return comp("Shape", **fields)


def particles(drive="", rate=20.0, burst=0, lifetime=1.2, speed=3.0, spread=0.5, direction=(0, 1, 0), size=0.3,
              end_size=0.6, gravity=1.0, drag=0.5, color=(0.5, 0.4, 0.3, 0.9), end_color=(0.5, 0.4, 0.3, 0.0),
              glow=0.0, area=None):
    """A ParticleEmitter (drawn by the renderer only; see engine/render/particles.h)."""
    fields = dict(drive=drive, rate=float(rate), burst=int(burst), lifetime=float(lifetime), speed=float(speed),
                  spread=float(spread), direction=[float(v) for v in direction], size=float(size),
                  endSize=float(end_size), gravity=float(gravity), drag=float(drag), color=list(color),
                  endColor=list(end_color), glow=float(glow))
    if area is not None:
        fields["area"] = [float(v) for v in area]
    return comp("ParticleEmitter", **fields)


def truck_look(t, hub_height=0.0):
    """A truck's body as look data for the renderer: its collider's box, wheels and style."""
    w, h, length = t["body_size"]
    d, ww = t["wheel_size"]
    fields = dict(style=t["style"], size=[float(w), round(h * 0.6, 4), float(length)], bottom=0.25,
                  wheelDiameter=float(d), wheelWidth=float(ww), bodyColor=list(t["body_color"]),
                  cabColor=list(t["cab_color"]))
    if hub_height:
        fields["hubHeight"] = float(hub_height)
    return comp("TruckLook", **fields)


def truck_wheel_positions(t):
    """(name, x, z) of each wheel's hub: a front axle and one rear axle, or two for a six-wheeler."""
    w, _, _ = t["body_size"]
    d, ww = t["wheel_size"]
    base = t["wheel_base"]
    axles = [("F", base / 2), ("B", -base / 2)]
    if t["style"] == "sixwheel":
        # A tandem a tyre's width apart, centred a little ahead of the wheel base's end.
        axles = [("F", base / 2), ("M", -base / 2 + d * 0.85), ("B", -base / 2 - d * 0.25)]
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        for end, z in axles:
            out.append(("Wheel_" + end + side, sx * (w / 2 - ww / 2 + 0.05), z))
    return out


def exhaust_top(t):
    """Where the truck model's exhaust stack ends (engine/render/truck_model.cpp lays it out)."""
    w, h, length = t["body_size"]
    body_h = h * 0.6
    belt = 0.25 + body_h
    cab_len = min(max(length * 0.27, 1.3), 2.1)
    cab_h = body_h * 0.92
    if t["style"] in ("cabover", "sixwheel"):
        z0 = length / 2 - 0.22 - cab_len
        return (w / 2 - 0.16, belt + cab_h * 1.1 + 0.35, z0 - 0.07)
    bonnet = length * (0.34 if t["style"] == "longnose" else 0.25)
    cz0 = length / 2 - 0.22 - bonnet - cab_len
    return (w / 2 - 0.16, belt + cab_h + (0.5 if t["style"] == "longnose" else 0.2), cz0 - 0.07)


# The driving controls both driving scenes share: pedal buttons with the button's name under a
# steel plate (`pedal_plate`, drawn separately so it can sink while held), arrow buttons to
# steer. `ctl` makes the call to the scene's input controller.
def pedal_button(ctl, name, text, x, down, color):
    return button(name, "", None, pos=(x, 110), anchor=(1, 0), size=(150, 170), color=color,
                  on_press=ctl(down), on_release=ctl("Brake_Accel_Release"),
                  children=[label("Label", text, pos=(0, -62), size=(130, 34), font=24, bold=True)])


def steer_button(ctl, name, sprite, x, down):
    return button(name, "", None, pos=(x, 110), anchor=(0, 0), size=(150, 150), color=GREY,
                  on_press=ctl(down), on_release=ctl("Left_Right_Release"), icon_sprite=sprite)


def pedal_plate(name, x):
    return obj(name, [
        comp("RectTransform", anchorMin=[1, 0, 0], anchorMax=[1, 0, 0], pivot=[0.5, 0.5, 0],
             sizeDelta=[84.0, 104.0, 0]),
        comp("Image", color=[0.80, 0.82, 0.86, 1], sprite="pedal", raycastTarget=False),
        comp("Animator", poseOffset=[0, -10.0, 0]),
    ], position=(x, 128, 0))


def drive_controls(ctl):
    """GAS and BRAKE at the bottom right, the steering arrows at the bottom left, and the two
    pedal plates: what the level and the training ground lay out alike."""
    return [
        ui("Controls", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=[
            pedal_button(ctl, "Gas", "GAS", -100, "accel_down", GREEN),
            pedal_button(ctl, "Brake", "BRAKE", -270, "brake_down", RED),
            steer_button(ctl, "Left", "arrow_left", 100, "Left_down"),
            steer_button(ctl, "Right", "arrow_right", 270, "Right_down"),
        ]),
        pedal_plate("AccelPedal", -100),
        pedal_plate("BrakePedal", -270),
    ]


# ---- instances ----

INSTANCE_KEYS = ("name", "tag", "layer", "active", "position", "rotation", "scale", "keep")


def instance(o, file, overrides=None, active=None, deferred=False):
    """The object `o` as a scene instance: its name, tag, active flag and pose stay in the
    scene, and its components and children go to the file `file` (below assets/scenes/). The
    engine reads the file with the scene, or with `deferred` the first time the object is
    switched on. `overrides` change the content as it is built there
    ([{"path": "ChaseCam", "position": [...]}]); `active` replaces the object's own flag.
    gen_scenes.py writes the file; entries naming one file must carry the same content."""
    entry = {k: o[k] for k in INSTANCE_KEYS if k in o}
    if deferred:
        entry["deferred"] = True
    if active is not None:
        entry.pop("active", None)
        if not active:
            entry["active"] = False
    entry["instance"] = file
    if overrides:
        entry["overrides"] = overrides
    content = {k: o[k] for k in ("components", "children") if k in o}
    entry[CONTENT] = content
    return entry


CONTENT = "__content__"  # where an instance entry carries its file's content until it is written
