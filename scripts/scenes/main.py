"""The menu scene "Main": the menu object (tag "Main") with the garage controller, the garage's
display trucks, its car-selection screen and the black screen of a truck switch.

The menu screens and the level grid come from scenes/main_menu.py when it exists. Contract:

    main_menu.build(ctx) -> dict

ctx holds
    "menu":                  path of the menu object, "/Menu" (tag "Main"); Manager_Main is its
                             first component, so its first frame runs before anything added here
    "car_selection_screen":  path of the garage's car-selection screen (a Canvas under the menu
                             object, shown at start); it belongs in manager_Ui.AllScreens[1]
    "garage_views":          {"browse": path of CarSelectUI, "chosen": path of CarSelectedUI}
    "trucks":                the truck list of scenes/trucks.py
and the returned dict may hold
    "components":            components appended to the menu object after Manager_Main
    "children":              objects appended under the menu object (screens, grid, loading screens)
    "roots":                 further root objects of the scene
    "garage_menu":           path of the object Manager_Main.menu shows on a return from a level;
                             without it the garage uses its own small panel
    "car_selection_children": objects appended under the car-selection screen (the way on to the
                             level grid)
Without main_menu.py the scene still loads and the garage works on its own.
"""
import importlib

from .common import obj, comp, call, canvas, ui, panel, label, button, shape
from .trucks import TRUCKS

MENU = "/Menu"
SCREEN = MENU + "/CarSelection"
BROWSE = SCREEN + "/CarSelectUI"
CHOSEN = SCREEN + "/CarSelectedUI"
BOTTOM = SCREEN + "/TruckPanel"
BLACK = MENU + "/BlackCanvas/BlackScreen"

TIPS = [
    "Tip: anchor the winch on solid ground, then reel in slowly.",
    "Tip: chained tyres bite into mud and snow.",
    "Tip: keep the truck level on side slopes; watch the tilt gauge.",
    "Tip: watch videos to unlock trucks without spending coins.",
    "Tip: a towed car follows wide; take corners gently.",
]

ORANGE = (0.95, 0.55, 0.1, 1)
GREEN = (0.2, 0.7, 0.25, 1)
GREY = (0.3, 0.3, 0.3, 0.9)


def garage_call(op):
    return [call(MENU, "Manager_Main." + op)]


def display_truck(t):
    """A truck of the garage as look data: body, cab and four wheels."""
    w, h, length = t["body_size"]
    d, ww = t["wheel_size"]
    base = t["wheel_base"]
    wheel_y = d / 2
    body_y = d * 0.6 + h / 2
    wheels = []
    for side, sx in (("L", -1), ("R", 1)):
        for end, sz in (("F", 1), ("B", -1)):
            wheels.append(obj("Wheel_" + end + side, [shape("cylinder", (ww, d, d), (0.08, 0.08, 0.08, 1),
                                                          texture="tread")],
                              position=(sx * (w / 2 + ww / 2 - 0.05), wheel_y, sz * base / 2)))
    cab_len = length * 0.35
    return obj("Truck_%02d" % t["index"], active=False, children=[
        obj("Body", [shape("box", (w, h * 0.6, length), t["body_color"])], position=(0, body_y - h * 0.2, 0)),
        obj("Cab", [shape("box", (w * 0.95, h * 0.7, cab_len), t["cab_color"])],
            position=(0, body_y + h * 0.45, length / 2 - cab_len / 2 - 0.1)),
    ] + wheels)


def garage_display():
    vfx = [obj("Vfx_%d" % k, [shape("sphere", (0.3, 0.3, 0.3), (1.0, 0.85, 0.3, 0.8))],
               position=(x, 0.2, 3.5)) for k, x in enumerate((-3.0, 3.0))]
    return obj("Garage", children=[
        obj("Turntable", [shape("cylinder", (0.2, 9.0, 9.0), (0.35, 0.33, 0.3, 1))], position=(0, -0.1, 0),
            rotation=(0, 0, 90)),
        obj("Trucks", children=[display_truck(t) for t in TRUCKS]),
        obj("Vfx", children=vfx),
    ])


def car_selection_screen(own_menu):
    tips = [label("Tip_%d" % k, text, pos=(0, 30), anchor=(0.5, 0), size=(1100, 40), font=24,
                  color=(0.95, 0.9, 0.7, 1), active=False) for k, text in enumerate(TIPS)]
    browse = ui("CarSelectUI", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=[
        button("PrevButton", "<", garage_call("PrevCar"), pos=(90, 0), anchor=(0, 0.5), size=(100, 100),
               sprite="arrow_left"),
        button("NextButton", ">", garage_call("NextCar"), pos=(-90, 0), anchor=(1, 0.5), size=(100, 100),
               sprite="arrow_right"),
    ])
    chosen = ui("CarSelectedUI", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False, children=[
        button("FreeRoamButton", "FREE ROAM", garage_call("FreeRoam"), pos=(-160, 60), anchor=(1, 0),
               size=(260, 80), color=GREY),
        button("BackButton", "BACK", garage_call("CarSelectUIEnable"), pos=(100, -60), anchor=(0, 1),
               size=(160, 70), color=GREY),
    ])
    # The buy button's first child is the price label the garage writes.
    truck_panel = ui("TruckPanel", anchor=(0.5, 0), size=(900, 260), pos=(0, 200), children=[
        button("PlayButton", "PLAY", garage_call("Play_BtnFun"), pos=(0, -40), size=(260, 90), color=GREEN,
               font=40),
        label("PlayText", "Ready to haul", pos=(0, 40), size=(400, 50), font=28),
        button("BuyButton", "0", garage_call("buy_Car"), pos=(-200, -40), size=(220, 80), color=ORANGE),
        label("BuyText", "Buy this truck", pos=(0, 40), size=(400, 50), font=28),
        button("BuyCenterButton", "BUY", garage_call("buy_Car"), pos=(0, -40), size=(160, 80), color=ORANGE),
        panel("LockImage", color=(0.1, 0.1, 0.1, 0.85), pos=(0, 110), size=(70, 70), sprite="lock"),
        button("WatchVideoButton", "WATCH VIDEOS", None, pos=(240, -40), size=(240, 80), color=(0.25, 0.45, 0.9, 1),
               font=24),
        label("WatchVideoText", "0/5", pos=(240, 20), size=(200, 40), font=26),
    ])
    top = ui("TopBar", anchor=(0.5, 1), size=(1280, 90), pos=(0, -45), children=[
        button("MoreGamesButton", "MORE GAMES", garage_call("moregames"), pos=(-480, 0), size=(240, 64),
               color=GREY, font=24),
        button("RateButton", "RATE", garage_call("RATEGAME"), pos=(480, 0), size=(160, 64), color=GREY, font=24),
    ])
    children = [browse, chosen, truck_panel, top, ui("Tips", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                                                      children=tips)]
    if own_menu:
        children.append(panel("MenuPanel", color=(0, 0, 0, 0.5), pos=(0, 0), size=(500, 120), active=False,
                              children=[label("Label", "Welcome back", font=36)]))
    return obj("CarSelection", [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0,
                                     matchWidthOrHeight=0.5, sortOrder=0)], children)


def black_screen():
    # Shown on each truck switch; it ends its own display after the switch (ScreenFade).
    return canvas("BlackCanvas", [
        obj("BlackScreen", [comp("RectTransform", anchorMin=[0, 0, 0], anchorMax=[1, 1, 0], pivot=[0.5, 0.5, 0],
                                 sizeDelta=[0.0, 0.0, 0]),
                            comp("Image", color=[0, 0, 0, 1]),
                            comp("ScreenFade", hold=0.9, fade=0.3)], active=False),
    ], sort=20)


def build():
    try:
        main_menu = importlib.import_module(__package__ + ".main_menu")
    except ModuleNotFoundError as e:
        if e.name != __package__ + ".main_menu":
            raise
        main_menu = None
    ctx = {"menu": MENU, "car_selection_screen": SCREEN, "garage_views": {"browse": BROWSE, "chosen": CHOSEN},
           "trucks": TRUCKS}
    extra = main_menu.build(ctx) if main_menu else {}
    garage_menu = extra.get("garage_menu")
    screen = car_selection_screen(own_menu=garage_menu is None)
    screen["children"] += extra.get("car_selection_children", [])

    manager_main = comp(
        "Manager_Main",
        protips=[SCREEN + "/Tips/Tip_%d" % k for k in range(len(TIPS))],
        All_CarsUI=[MENU + "/Garage/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        PresentCar_ID=0,
        All_car_Prices=[t["price"] for t in TRUCKS],
        menu=garage_menu or SCREEN + "/MenuPanel",
        Play_btn=BOTTOM + "/PlayButton",
        Buy_Btn=BOTTOM + "/BuyButton",
        Play_btn_text=BOTTOM + "/PlayText",
        Buy_Btn_text=BOTTOM + "/BuyText",
        buy_Btn_center=BOTTOM + "/BuyCenterButton",
        winchdisplayvfx=[MENU + "/Garage/Vfx/Vfx_0", MENU + "/Garage/Vfx/Vfx_1"],
        blckscreen=BLACK,
        watchavideo=BOTTOM + "/WatchVideoButton",
        watchvideo_txt=BOTTOM + "/WatchVideoText",
        lock_image=BOTTOM + "/LockImage",
        CarSelectUI=BROWSE,
        CarSelectedUI=CHOSEN,
    )
    # The garage controller comes first on the menu object, so its first frame runs before the
    # menu controller's (see Manager_Main::start).
    menu = obj("Menu", [manager_main] + extra.get("components", []),
               [garage_display(), screen, black_screen()] + extra.get("children", []), tag="Main")
    return {"scene": "Main", "objects": [menu] + extra.get("roots", [])}
