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

from .common import (obj, comp, call, canvas, canvas_component, ui, panel, label, button, card, icon, coin_counter,
                     portrait, ORANGE, GREEN, GREY, BLUE, GOLD, TEXT, TEXT_DIM, PANEL, PANEL_SOLID)
from .cab import scene_sound, MENU_MUSIC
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


def garage_call(op):
    return [call(MENU, "Manager_Main." + op)]


PORTRAIT_BAR_Y = {"Acceleration": 80, "Damage": 50, "Fuel": 20, "Speed": -10}


def bar(name, text, y):
    """A statistic bar: a dark rounded track with a horizontally filled image over it, its name
    to the left."""
    return portrait(ui(name, pos=(70, y), size=(240, 22),
                       components=[comp("Image", color=[0.03, 0.03, 0.05, 0.9], sprite="rounded",
                                        raycastTarget=False)],
                       children=[
                           portrait(label("Label", text, pos=(-195, 0), size=(140, 28), font=20, align="right"),
                                    pos=(-155, 0), size=(120, 28)),
                           ui("Fill", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                              components=[comp("Image", color=list(GOLD), sprite="rounded", fillMethod="horizontal",
                                               fillAmount=0.0, raycastTarget=False)]),
                       ]), pos=(60, PORTRAIT_BAR_Y[name]), size=(190, 22))


def accessory_row(name, title, y, check, portrait_y):
    """Offer, equip switch and equipped mark of one accessory; every one presses the same check.
    The count beside the offer is the videos still to watch."""
    return portrait(ui(name, pos=(0, y), size=(330, 90), children=[
        label("Title", title, pos=(-10, 24), size=(300, 32), font=24, bold=True, align="left"),
        # The count rides on the offer, so it goes with it: an owned accessory shows EQUIP or
        # EQUIPPED alone (the count beside EQUIPPED read as "EQUIPPED 1").
        waits_for_video(button("Offer", "WATCH 2 VIDEOS", garage_call(check), pos=(-30, -16), size=(250, 48),
                               color=BLUE, font=20, icon_sprite="arrow_right", children=[
                                   label("Progress", "0", pos=(160, 0), size=(50, 40), font=24, color=GOLD,
                                         bold=True)]), "WAITING..."),
        button("Equip", "EQUIP", garage_call(check), pos=(0, -16), size=(230, 48), color=GREY, font=22),
        button("Equipped", "EQUIPPED", garage_call(check), pos=(0, -16), size=(230, 48), color=GREEN, font=22,
               icon_sprite="tick"),
    ]), pos=(0, portrait_y))


def with_component(o, c):
    o["components"].append(c)
    return o


def waits_for_video(b, text="WAITING FOR VIDEO..."):
    """A button that asks for a rewarded video: it reads `text` while the video waits for the
    ad network, so the player sees the tap was taken."""
    return with_component(b, comp("VideoWaitLook", waitingText=text))


def upgrades_panel():
    # A card at the left in landscape; in portrait the lower left, beside the accessories.
    up = ui("Upgrades", pos=(235, 20), anchor=(0, 0.5), size=(430, 330),
            components=[comp("Image", color=list(PANEL), sprite="panel", raycastTarget=False)], children=[
        portrait(with_component(label("LevelLine", "Level 1", pos=(0, 135), size=(390, 44), font=30, bold=True),
                                comp("LevelDisplayCar")), size=(320, 40), pos=(0, 125)),
        bar("Acceleration", "Acceleration", 88),
        bar("Damage", "Damage", 56),
        bar("Fuel", "Fuel", 24),
        bar("Speed", "Speed", -8),
        portrait(with_component(label("UpgradeLine", "", pos=(0, -56), size=(400, 46), font=18, color=TEXT_DIM),
                                comp("upgradetext")), size=(320, 42), pos=(0, -57)),
        portrait(button("UpgradeButton", "UPGRADE", garage_call("upgradecarcheck"), pos=(-100, -120),
                        size=(190, 58), color=ORANGE, font=24), pos=(-82, -115), size=(155, 52)),
        portrait(button("TuningButton", "TUNING", garage_call("Tuning_"), pos=(100, -120), size=(190, 58),
                        color=GREEN, font=24), pos=(82, -115), size=(155, 52)),
        portrait(button("TuningLockedButton", "UNLOCK TUNING", garage_call("Tuning_"), pos=(100, -120),
                        size=(190, 58), color=GREY, font=20, icon_sprite="lock"), pos=(82, -115), size=(155, 52)),
    ])
    return portrait(up, pos=(183, 395), anchor=(0, 0), size=(350, 310))


def accessories_panel():
    acc = ui("Accessories", pos=(-205, 40), anchor=(1, 0.5), size=(370, 230),
             components=[comp("Image", color=list(PANEL), sprite="panel", raycastTarget=False)], children=[
        accessory_row("Tyres", "Chained tyres", 55, "CarTyrecheck_button", 75),
        accessory_row("Winch", "Winch", -55, "CarWinchcheck_button", -70),
    ])
    return portrait(acc, pos=(-183, 395), anchor=(1, 0), size=(350, 310))


def video_progress():
    # The truck's progress is the locked truck's video text the garage shows and hides.
    return obj("VideoProgress", [comp("watchvideodisplay", watchedWinchvideos=ACC + "/Winch/Offer/Progress",
                                      watchedTyrevideos=ACC + "/Tyres/Offer/Progress",
                                      watchedvideos=BOTTOM + "/WatchVideoText")])


def car_selection_screen(extra_children):
    tips = [portrait(label("Tip_%d" % k, text, pos=(0, 30), anchor=(0.5, 0), size=(1000, 40), font=24,
                           color=TEXT_DIM, active=False), size=(680, 50), pos=(0, 54))
            for k, text in enumerate(TIPS)]
    browse = ui("CarSelectUI", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=[
        portrait(button("PrevButton", "", garage_call("PrevCar"), pos=(-250, 230), size=(80, 80), sprite="arrow_left"),
                 pos=(-270, 340)),
        portrait(button("NextButton", "", garage_call("NextCar"), pos=(250, 230), size=(80, 80), sprite="arrow_right"),
                 pos=(270, 340)),
    ])
    # BACK sits under the top bar's left end and FREE ROAM above the version line's corner; in
    # portrait FREE ROAM goes across from BACK, in the sky over the truck, since the panels and
    # the LEVELS and PLAY row fill the bottom.
    chosen = ui("CarSelectedUI", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), active=False, children=[
        portrait(button("FreeRoamButton", "FREE ROAM", garage_call("FreeRoam"), pos=(-160, 150), anchor=(1, 0),
                        size=(260, 80), color=BLUE), anchor=(1, 1), pos=(-125, -220), size=(210, 60)),
        portrait(button("BackButton", "BACK", garage_call("CarSelectUIEnable"), pos=(90, -140), anchor=(0, 1),
                        size=(140, 60), color=GREY, icon_sprite="arrow_left", font=22), pos=(85, -220)),
    ])
    # The buy button's first child is the price label the garage writes; a coin beside it says
    # what the number is. The lock sits by the "Buy this truck" line, not over the truck.
    truck_panel = portrait(ui("TruckPanel", anchor=(0.5, 0), size=(900, 260), pos=(0, 200), children=[
        button("PlayButton", "PLAY", garage_call("Play_BtnFun"), pos=(0, -40), size=(260, 90), color=GREEN,
               font=40, icon_sprite="arrow_right"),
        label("PlayText", "Ready to haul", pos=(0, 40), size=(400, 50), font=28, color=TEXT_DIM),
        portrait(button("BuyButton", "0", ask_to_buy(), pos=(-210, -40), size=(200, 80), color=ORANGE,
                        font=30, icon_sprite="coin"), pos=(-150, -40), size=(150, 80)),
        label("BuyText", "Buy this truck", pos=(20, 40), size=(360, 50), font=28),
        portrait(button("BuyCenterButton", "BUY", ask_to_buy(), pos=(0, -40), size=(160, 80), color=ORANGE),
                 pos=(-5, -40), size=(120, 80)),
        icon("LockImage", "lock", pos=(-130, 40), size=(38, 38), color=GOLD),
        portrait(waits_for_video(button("WatchVideoButton", "WATCH VIDEOS", garage_call("dontwantcoins") +
                                        garage_call("watchavideomethod"), pos=(210, -40), size=(220, 80), color=BLUE,
                                        font=22), "WAITING..."),
                 pos=(145, -40), size=(170, 80)),
        portrait(label("WatchVideoText", "0/5", pos=(210, 25), size=(120, 40), font=26, color=GOLD, bold=True),
                 pos=(170, 25)),
    ]), pos=(115, 170), size=(470, 260))
    top = portrait(ui("TopBar", anchor=(0.5, 1), size=(1280, 90), pos=(0, -45), children=[
        portrait(button("MoreGamesButton", "MORE GAMES", garage_call("moregames"), pos=(-510, 0), size=(220, 60),
                        color=GREY, font=22), pos=(-235, -35), size=(210, 60)),
        portrait(coin_counter("Coins", pos=(0, 0), size=(210, 60), font=30, components=[comp("TotalCoinScript")]),
                 pos=(0, 35)),
        portrait(button("RateButton", "RATE", garage_call("RATEGAME"), pos=(425, 0), size=(120, 60), color=GREY,
                        font=22, icon_sprite="star"), pos=(275, 35), size=(150, 60)),
        portrait(waits_for_video(button("FreeCoinsButton", "FREE COINS",
                                        garage_call("wantcoins") + garage_call("watchavideomethod"), pos=(250, 0),
                                        size=(210, 60), color=BLUE, font=22, icon_sprite="coin"), "WAITING..."),
                 pos=(235, -35), size=(210, 60)),
    ]), size=(720, 160), pos=(0, -80))
    children = [browse, chosen, truck_panel, top, upgrades_panel(), accessories_panel(), video_progress(),
                ui("Tips", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=tips)]
    children += extra_children
    promo = ads.cross_promotion_opener()
    portrait(promo, pos=(0, -115))
    children.append(promo)
    return obj("CarSelection", [canvas_component(0)], children)


BUY_CONFIRM = MENU + "/BuyConfirm"


def ask_to_buy():
    return [call(BUY_CONFIRM, "BuyConfirm.Ask")]


def buy_confirm():
    """BUY asks first: a dimmed garage under a card with the truck, its price, YES and NO."""
    dim = BUY_CONFIRM + "/Dim"
    box = portrait(card("Card", size=(700, 300), color=PANEL_SOLID, children=[
        portrait(label("Question", "", pos=(0, 60), size=(660, 100), font=36, bold=True), size=(600, 110)),
        button("Yes", "YES", [call(BUY_CONFIRM, "BuyConfirm.Yes")], pos=(-150, -80), size=(220, 80), color=GREEN,
               font=32),
        button("No", "NO", [call(BUY_CONFIRM, "BuyConfirm.No")], pos=(150, -80), size=(220, 80), color=GREY, font=32),
    ]), size=(640, 320))
    return obj("BuyConfirm", [canvas_component(15),
                              comp("BuyConfirm", card=dim, question=dim + "/Card/Question", yesButton=dim + "/Card/Yes",
                                   noButton=dim + "/Card/No",
                                   names=[t["name"].upper() for t in TRUCKS])],
               [panel("Dim", color=(0, 0, 0, 0.6), active=False, children=[box])])


def welcome_back():
    # The garage's own `menu`: a slim banner low on every screen on a return from a level (clear
    # of the titles, the truck arrows and the buttons), which ends its own display.
    banner = panel("MenuPanel", color=(0.06, 0.06, 0.08, 0.85), pos=(0, 85), anchor=(0.5, 0), size=(440, 46),
                   active=False, sprite="panel", touch=False,
                   children=[label("Label", "Welcome back, driver!", size=(400, 40), font=26, color=TEXT)])
    portrait(banner, pos=(0, 54), size=(440, 50))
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
    # The bars start at 0.1 + 0.05 x the car index; the trucks' driving data rises with them.
    statistics = comp("StatiticsScript", acceleration=UP + "/Acceleration/Fill", damage=UP + "/Damage/Fill",
                      fuel=UP + "/Fuel/Fill", speed=UP + "/Speed/Fill", Carlength=len(TRUCKS))
    # The garage controller comes first on the menu object, so its first frame runs before the
    # menu controller's (see Manager_Main::start).
    chained = comp("ChainedTruckDisplay",
                   chaineddisplays=[MENU + "/Garage/ChainedTrucks/Truck_%02d" % t["index"] for t in TRUCKS])
    menu = obj("Menu", [manager_main, statistics, chained] + extra.get("components", []),
               [garage_display(TRUCKS, MENU), screen, buy_confirm(), black_screen()]
               + ([] if garage_menu else [welcome_back()]) + extra.get("children", []), tag="Main")
    return {"scene": "Main", "objects": [menu] + extra.get("roots", []) + [ads.cross_promotion(MENU),
                                                                           scene_sound(MENU_MUSIC)]}
