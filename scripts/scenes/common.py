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

def canvas(name, children, ref=(1280, 720), match=0.5, sort=0, active=True):
    return obj(name, [comp("Canvas", referenceWidth=float(ref[0]), referenceHeight=float(ref[1]),
                           matchWidthOrHeight=float(match), screenMatchMode="expand", sortOrder=sort)], children, active=active)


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
          size=None, sprite=""):
    comps = [comp("Image", color=list(color), sprite=sprite)]
    if size is None:
        return obj(name, [stretch()] + comps, children, active=active)
    return ui(name, pos, anchor, size, comps, children, active)


def label(name, text, pos=(0, 0), anchor=(0.5, 0.5), size=(400, 60), font=32, color=(1, 1, 1, 1),
          align="center", active=True, bold=False):
    return ui(name, pos, anchor, size,
              [comp("Text", text=text, fontSize=font, color=list(color), alignment=align, bold=bold)],
              active=active)


def button(name, text, on_click=None, pos=(0, 0), anchor=(0.5, 0.5), size=(220, 80),
           color=(0.95, 0.55, 0.1, 1), text_color=(1, 1, 1, 1), font=30, active=True,
           on_press=None, on_release=None, sprite="", children=None):
    fields = {}
    if on_click:
        fields["onClick"] = on_click
    if on_press:
        fields["onPress"] = on_press
    if on_release:
        fields["onRelease"] = on_release
    kids = []
    if text:
        kids.append(label("Label", text, size=(size[0], size[1]), font=font, color=text_color))
    kids += children or []
    return ui(name, pos, anchor, size,
              [comp("Image", color=list(color), sprite=sprite), comp("Button", **fields)],
              kids, active=active)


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
