"""The menu scene "Main": the menu object (tag "Main") with the garage controller, the garage's
display trucks, its car-selection screen and the black screen of a truck switch.

The menu screens and the level grid come from scenes/main_menu.py when it exists. Contract:

    main_menu.build(ctx) -> dict

ctx holds
    "menu":                  path of the menu object, "/Menu" (tag "Main"); Manager_Main is its
                             first component (StatiticsScript the second), so its first frame
                             runs before anything added here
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

from .common import obj, comp, call, canvas, ui, panel, label, button
from .garage import garage_display
from .trucks import TRUCKS
from . import ads

MENU = "/Menu"
SCREEN = MENU + "/CarSelection"
BROWSE = SCREEN + "/CarSelectUI"
CHOSEN = SCREEN + "/CarSelectedUI"
BOTTOM = SCREEN + "/TruckPanel"
BLACK = MENU + "/BlackCanvas/BlackScreen"
UP = SCREEN + "/Upgrades"
ACC = SCREEN + "/Accessories"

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


def bar(name, text, y):
    """A statistic bar: a dark track with a horizontally filled image over it."""
    return ui(name, pos=(40, y), size=(260, 26), components=[comp("Image", color=[0.15, 0.15, 0.15, 0.9])],
              children=[
                  label("Label", text, pos=(-210, 0), size=(150, 26), font=20, align="right"),
                  ui("Fill", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                     components=[comp("Image", color=[0.95, 0.7, 0.15, 1], fillMethod="horizontal",
                                      fillAmount=0.0, raycastTarget=False)]),
              ])


def accessory_row(name, title, y, check):
    """Offer, equip switch and equipped mark of one accessory; every one presses the same check."""
    return ui(name, pos=(0, y), size=(330, 70), children=[
        label("Title", title, pos=(0, 26), size=(330, 30), font=22),
        button("Offer", "WATCH 2 VIDEOS", garage_call(check), pos=(-40, -10), size=(230, 46),
               color=(0.25, 0.45, 0.9, 1), font=20),
        label("Progress", "0", pos=(120, -10), size=(60, 40), font=22),
        button("Equip", "EQUIP", garage_call(check), pos=(0, -10), size=(200, 46), color=GREY, font=22),
        button("Equipped", "EQUIPPED", garage_call(check), pos=(0, -10), size=(200, 46), color=GREEN, font=22),
    ])


def with_component(o, c):
    o["components"].append(c)
    return o


def upgrades_panel():
    return ui("Upgrades", pos=(270, 0), anchor=(0, 0.5), size=(420, 330), children=[
        with_component(label("LevelLine", "Level 1", pos=(0, 140), size=(400, 40), font=30, bold=True),
                       comp("LevelDisplayCar")),
        bar("Acceleration", "Acceleration", 95),
        bar("Damage", "Damage", 60),
        bar("Fuel", "Fuel", 25),
        bar("Speed", "Speed", -10),
        with_component(label("UpgradeLine", "", pos=(0, -55), size=(420, 36), font=20), comp("upgradetext")),
        button("UpgradeButton", "UPGRADE", garage_call("upgradecarcheck"), pos=(-100, -110), size=(190, 60),
               color=ORANGE, font=24),
        button("TuningButton", "TUNING", garage_call("Tuning_"), pos=(100, -110), size=(190, 60), color=GREEN,
               font=24),
        button("TuningLockedButton", "UNLOCK TUNING", garage_call("Tuning_"), pos=(100, -110), size=(190, 60),
               color=GREY, font=20),
    ])


def accessories_panel():
    return ui("Accessories", pos=(-200, 40), anchor=(1, 0.5), size=(340, 200), children=[
        accessory_row("Tyres", "Chained tyres", 50, "CarTyrecheck_button"),
        accessory_row("Winch", "Winch", -50, "CarWinchcheck_button"),
    ])


def video_progress():
    # The truck's progress is the locked truck's video text the garage shows and hides.
    return obj("VideoProgress", [comp("watchvideodisplay", watchedWinchvideos=ACC + "/Winch/Progress",
                                      watchedTyrevideos=ACC + "/Tyres/Progress",
                                      watchedvideos=BOTTOM + "/WatchVideoText")])


def car_selection_screen(extra_children):
    tips = [label("Tip_%d" % k, text, pos=(0, 30), anchor=(0.5, 0), size=(1100, 40), font=24,
                  color=(0.95, 0.9, 0.7, 1), active=False) for k, text in enumerate(TIPS)]
    browse = ui("CarSelectUI", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=[
        button("PrevButton", "<", garage_call("PrevCar"), pos=(-190, 210), size=(90, 90),
               sprite="arrow_left"),
        button("NextButton", ">", garage_call("NextCar"), pos=(190, 210), size=(90, 90),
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
        button("WatchVideoButton", "WATCH VIDEOS", garage_call("dontwantcoins") + garage_call("watchavideomethod"),
               pos=(240, -40), size=(240, 80), color=(0.25, 0.45, 0.9, 1), font=24),
        label("WatchVideoText", "0/5", pos=(240, 20), size=(200, 40), font=26),
    ])
    top = ui("TopBar", anchor=(0.5, 1), size=(1280, 90), pos=(0, -45), children=[
        button("MoreGamesButton", "MORE GAMES", garage_call("moregames"), pos=(-480, 0), size=(240, 64),
               color=GREY, font=24),
        button("RateButton", "RATE", garage_call("RATEGAME"), pos=(480, 0), size=(160, 64), color=GREY, font=24),
        button("FreeCoinsButton", "FREE COINS", garage_call("wantcoins") + garage_call("watchavideomethod"),
               pos=(260, 0), size=(220, 64), color=(0.25, 0.45, 0.9, 1), font=24),
    ])
    children = [browse, chosen, truck_panel, top, upgrades_panel(), accessories_panel(), video_progress(), ui("Tips", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                                                      children=tips)]
    children += extra_children
    children.append(ads.cross_promotion_opener())
    return obj("CarSelection", [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0,
                                     matchWidthOrHeight=0.5, screenMatchMode="expand", sortOrder=0)], children)


def welcome_back():
    # The garage's own `menu`: a banner over every screen on a return from a level, which
    # ends its own display.
    banner = panel("MenuPanel", color=(0, 0, 0, 0.6), pos=(0, -140), anchor=(0.5, 1), size=(520, 90), active=False,
                   children=[label("Label", "Welcome back, driver", size=(520, 90), font=34)])
    banner["components"].append(comp("ScreenFade", hold=2.5, fade=0.5))
    return canvas("MenuCanvas", [banner], sort=10)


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
    screen = car_selection_screen(extra.get("car_selection_children", []))

    manager_main = comp(
        "Manager_Main",
        protips=[SCREEN + "/Tips/Tip_%d" % k for k in range(len(TIPS))],
        All_CarsUI=[MENU + "/Garage/Trucks/Truck_%02d" % t["index"] for t in TRUCKS],
        PresentCar_ID=0,
        All_car_Prices=[t["price"] for t in TRUCKS],
        menu=garage_menu or MENU + "/MenuCanvas/MenuPanel",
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
        watchavideotyre=ACC + "/Tyres/Offer",
        tyreequip=ACC + "/Tyres/Equip",
        tyreequipped=ACC + "/Tyres/Equipped",
        watchavideowinch=ACC + "/Winch/Offer",
        winchequip=ACC + "/Winch/Equip",
        winchequipped=ACC + "/Winch/Equipped",
        ActiveTuning=UP + "/TuningButton",
        Inactivetuning=UP + "/TuningLockedButton",
    )
    statistics = comp("StatiticsScript", acceleration=UP + "/Acceleration/Fill", damage=UP + "/Damage/Fill",
                      fuel=UP + "/Fuel/Fill", speed=UP + "/Speed/Fill", Carlength=len(TRUCKS))
    # The garage controller comes first on the menu object, so its first frame runs before the
    # menu controller's (see Manager_Main::start).
    menu = obj("Menu", [manager_main, statistics] + extra.get("components", []),
               [garage_display(TRUCKS), screen, black_screen()] + ([] if garage_menu else [welcome_back()]) + extra.get("children", []), tag="Main")
    return {"scene": "Main", "objects": [menu] + extra.get("roots", []) + [ads.cross_promotion(MENU)]}
