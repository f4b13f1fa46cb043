"""The player's own touch layout and the gamepad switch: the settings screen's part (the switch,
the way into the layout editor and the editor itself, with stand-ins of the driving controls
where "Game" has them, over a level seen as the chase camera sees it) and the TouchLayout
object that places a HUD's controls by the stored layout in "Game" and the training ground
(game/shell/TouchLayout.h).
"""
from .common import (obj, comp, call, panel, label, button, ui, portrait, shape, truck_look, ORANGE, GREEN, GREY,
                     BLUE, RED, TEXT_DIM)

# Where "Game" puts its controls (scripts/scenes/game.py hud() and winch_hud()) and the training
# ground its TOW button: the editor's stand-ins start there.
PEDAL = dict(anchor=(1, 0), size=(150, 170))
STEER = dict(anchor=(0, 0), size=(150, 150))
STAND_INS = [
    ("Gas", "GAS", dict(pos=(-100, 110), color=GREEN, **PEDAL)),
    ("Brake", "BRAKE", dict(pos=(-270, 110), color=RED, **PEDAL)),
    ("Left", "arrow_left", dict(pos=(100, 110), color=GREY, **STEER)),
    ("Right", "arrow_right", dict(pos=(270, 110), color=GREY, **STEER)),
    ("Winch", "WINCH", dict(pos=(110, 0), anchor=(0, 0.5), size=(160, 110), color=(0.2, 0.5, 0.75, 1))),
    ("Tow", "TOW", dict(pos=(-200, 480), anchor=(1, 0), size=(200, 90), color=ORANGE)),
    ("Rewind", "REWIND", dict(pos=(110, 150), anchor=(0, 0.5), size=(160, 80), color=(0.50, 0.32, 0.75, 1))),
]


def layout_object(hud, controls, winch=None, tow=None, rewind=None, gas_follow=(), brake_follow=(), winch_follow=()):
    """The TouchLayout of a HUD: `controls` is the parent of its pedals and steering buttons."""
    # Each tilt gauge stands over its pedal (cab.py tilt_gauges) and goes with it, at its own
    # size: left at the right edge, a mirrored layout put the winch button over the roll gauge.
    fields = dict(Gas=controls + "/Gas", Brake=controls + "/Brake", Left=controls + "/Left",
                  Right=controls + "/Right", GasFollow=list(gas_follow), BrakeFollow=list(brake_follow),
                  GasCompanion=[hud + "/TiltGauges/Roll"], BrakeCompanion=[hud + "/TiltGauges/Pitch"])
    if winch:
        fields.update(Winch=winch, WinchFollow=list(winch_follow))
    if tow:
        fields["Tow"] = tow
    if rewind:
        fields["Rewind"] = rewind
    return obj("TouchLayout", [comp("TouchLayout", **fields)])


def game_layout(hud="/HUD"):
    return layout_object(hud, hud + "/Controls", winch=hud + "/WinchTgl", rewind=hud + "/RewindButton",
                         gas_follow=[hud + "/AccelPedal", hud + "/WinchHints/AccelHand"],
                         brake_follow=[hud + "/BrakePedal"],
                         winch_follow=[hud + "/WinchHints/WinchHand"])


def training_layout(hud="/HUD"):
    return layout_object(hud, hud + "/Controls", tow=hud + "/TowButton", gas_follow=[hud + "/AccelPedal"],
                         brake_follow=[hud + "/BrakePedal"])


def stand_in(name, text, pos, anchor, size, color):
    """A control as the HUD shows it, for dragging: no button, so a touch on it presses
    nothing; its picture moves and grows with it."""
    kids = []
    if text.startswith("arrow_"):
        kids.append(ui("Icon", size=(90, 90), components=[comp("Image", color=[0.98, 0.97, 0.94, 1], sprite=text,
                                                               raycastTarget=False)]))
    elif name in ("Gas", "Brake"):
        kids.append(ui("Plate", pos=(0, 18), size=(84, 104), components=[
            comp("Image", color=[0.80, 0.82, 0.86, 1], sprite="pedal", raycastTarget=False)]))
        kids.append(label("Label", text, pos=(0, -62), size=(130, 34), font=24, bold=True))
    else:
        kids.append(label("Label", text, size=(size[0] - 32, size[1] - 10), font=30, bold=True))
    return ui(name, pos=pos, anchor=anchor, size=size, components=[comp("Image", color=list(color), sprite="rounded")],
              children=kids)


def editor(menu):
    path = menu + "/Settings/TouchLayoutEditor"

    def act(op):
        return [call(path, "TouchLayoutEditor." + op)]

    top = (0.5, 1)
    row = [
        # Landscape: one row along the top; portrait: two.
        portrait(button("MirrorButton", "MIRROR: OFF", act("mirror"), pos=(-420, -50), anchor=top, size=(240, 64),
                        color=GREY, font=24), pos=(-215, -50), size=(250, 64)),
        portrait(button("SmallerButton", "-", act("smaller"), pos=(-245, -50), anchor=top, size=(80, 64), color=GREY,
                        font=36), pos=(-200, -130)),
        portrait(label("Size", "GAS 100%", pos=(-120, -50), anchor=top, size=(150, 50), font=24, bold=True),
                 pos=(0, -130), size=(200, 50)),
        portrait(button("BiggerButton", "+", act("bigger"), pos=(5, -50), anchor=top, size=(80, 64), color=GREY,
                        font=36), pos=(200, -130)),
        portrait(button("ResetButton", "RESET", act("reset"), pos=(175, -50), anchor=top, size=(200, 64), color=ORANGE,
                        font=24), pos=(15, -50), size=(130, 64)),
        portrait(button("DoneButton", "DONE", [call(path, "GameObject.SetActive", bool=False)], pos=(390, -50),
                        anchor=top, size=(180, 64), color=GREEN, font=24), pos=(245, -50), size=(200, 64)),
        portrait(label("Hint", "Drag the controls to your thumbs. Pinch, or - and +, to resize.", pos=(-40, -140),
                       anchor=top, size=(760, 50), font=24, color=TEXT_DIM), pos=(0, -210), size=(660, 80)),
    ]
    area = ui("Controls", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
              children=[stand_in(n, t, **kw) for n, t, kw in STAND_INS])
    # The level shows through; the buttons and the hint along the top stand on a dark band.
    band = portrait(ui("Band", pos=(0, -90), anchor=(0, 1), anchor_max=(1, 1), size=(0, 180),
                       components=[comp("Image", color=[0.08, 0.09, 0.12, 0.8], raycastTarget=False)]),
                    pos=(0, -130), size=(0, 260))
    e = panel("TouchLayoutEditor", color=(0, 0, 0, 0.12), active=False, children=[band] + row + [area])
    names = [n for n, _, _ in STAND_INS]
    e["components"].append(comp("TouchLayoutEditor", mirrorLabel=path + "/MirrorButton/Label",
                                sizeLabel=path + "/Size", backdrop="/" + BACKDROP,
                                sceneCamera=menu + "/Garage/GarageCam",
                                **{n: path + "/Controls/" + n for n in names}))
    return e


BACKDROP = "LayoutBackdrop"


def backdrop(level=1, truck=0):
    """A level's start as its chase camera shows it, far off the garage, shown behind the
    layout editor's stand-ins: the ground, its trees, and the truck on the start line."""
    # Imported here: the level scene's builder imports this module for its layout object.
    from . import game
    from .cab import driver
    from .trucks import TRUCKS
    lv = game.LEVELS[level]
    t = TRUCKS[truck]
    d, ww = t["wheel_size"]
    y = game.route_height(lv, 0.0)
    wheels = [obj(name, [shape("tyre", (ww, d, d), (1, 1, 1, 1))], position=(x, d / 2, z))
              for name, x, z in game.truck_wheel_positions(t)]
    hub = y + d / 2 + 0.15  # where the level's truck has its origin at the start
    return obj(BACKDROP, active=False, position=(5000.0, 0.0, 0.0), children=[
        game.ground(lv),
        obj("Truck", [truck_look(t, hub_height=d / 2)], position=(0.0, y + 0.05, 0.0),
            children=wheels + [driver(t, hub_height=d / 2)]),
        obj("Camera", [comp("Camera", isMain=True, fieldOfView=60.0, minAspect=0.9)], position=(0.0, hub + 4.5, -10.0),
            rotation=(15, 0, 0)),
    ])


def settings(menu):
    """The settings screen's part: the gamepad switch, the way into the layout editor, and the
    editor, which covers the whole screen while it is open."""
    s = menu + "/Settings"
    pad = button("GamepadButton", "GAMEPAD: ON", [call(s + "/GamepadButton", "GamepadSetting.toggle")],
                 pos=(0, 10), size=(420, 70), color=GREY, font=26)
    pad["components"].append(comp("GamepadSetting"))
    open_editor = button("TouchLayoutButton", "TOUCH LAYOUT", [call(s + "/TouchLayoutEditor", "GameObject.SetActive",
                                                                    bool=True)],
                         pos=(0, -75), size=(420, 70), color=BLUE, font=26)
    return [portrait(pad, pos=(0, -145)), portrait(open_editor, pos=(0, -230)), editor(menu)]
