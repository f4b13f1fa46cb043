"""The menu screens of "Main": start screen, level selection with its paged grid and page dots,
the two loading screens and settings, on top of the garage's car-selection screen. main.py calls
build(ctx) and puts manager_Ui on the menu object beside the garage controller.

Screens by index in manager_Ui.AllScreens:
    0 start screen      1 car selection (the garage's)   2 level selection
    3 loading a level   4 settings                        5 loading the training ground
"""
from .common import obj, comp, call, canvas, ui, panel, label, button
from .levels import LEVELS

LEVELS_PER_PAGE = 4
PAGE_WIDTH = 850  # in the strip's local units; pages run toward negative x
BUTTON_SPACING = 190
STRIP_START = 0.0  # the strip's x that shows page 0

ORANGE = (0.95, 0.55, 0.1, 1)
GREEN = (0.2, 0.7, 0.25, 1)
GREY = (0.3, 0.3, 0.3, 0.9)
BLUE = (0.25, 0.45, 0.9, 1)


def page_count(levels=len(LEVELS)):
    return max(1, (levels + LEVELS_PER_PAGE - 1) // LEVELS_PER_PAGE)


def screen(name, children, active=False, sort=5):
    return obj(name, [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0, matchWidthOrHeight=0.5, screenMatchMode="expand",
                           sortOrder=sort)], children, active=active)


def level_button(n, menu):
    page, slot = divmod(n, LEVELS_PER_PAGE)
    x = page * PAGE_WIDTH + (slot - (LEVELS_PER_PAGE - 1) / 2) * BUTTON_SPACING
    # Child 0 is the number, child 1 the lock mark that Myval shows on a locked level.
    lock = panel("Lock", color=(0.05, 0.05, 0.05, 0.8), pos=(0, 0), size=(150, 150), sprite="lock")
    b = button("Level_%02d" % n, str(n + 1), None, pos=(x, 0), size=(150, 150), color=ORANGE, font=48,
               children=[lock])
    path = menu + "/LevelSelection/Grid/Strip/Level_%02d" % n
    for c in b["components"]:
        if c["type"] == "Button":
            c["fields"] = {"onClick": [call(path, "Myval.Play_lev")]}
    b["components"].append(comp("Myval", MyLevNum=n))
    return b


def start_screen(menu):
    def ui_call(op):
        return [call(menu, "manager_Ui." + op)]
    return screen("StartScreen", [
        panel("Background", color=(0.16, 0.12, 0.08, 0.92)),
        label("Title", "MUDHAUL", pos=(0, 200), size=(900, 140), font=110, color=(0.98, 0.72, 0.2, 1), bold=True),
        button("PlayButton", "PLAY", ui_call("Main_Play"), pos=(0, 30), size=(320, 100), color=GREEN, font=44),
        button("LevelsButton", "LEVELS", ui_call("modeUI_play"), pos=(0, -90), size=(320, 90), color=ORANGE),
        button("TrainingButton", "TRAINING", ui_call("startgame"), pos=(-380, -220), size=(280, 80), color=BLUE),
        button("SettingsButton", "SETTINGS", ui_call("Settings"), pos=(380, -220), size=(280, 80), color=GREY),
    ])


def level_selection(menu):
    def ui_call(op):
        return [call(menu, "manager_Ui." + op)]
    pages = page_count()
    dots = [panel("Dot_%d" % p, color=(1, 1, 1, 1), pos=((p - (pages - 1) / 2) * 40, 110), anchor=(0.5, 0),
                  size=(22, 22), sprite="round", active=False) for p in range(pages)]
    # Dim dots under the lit ones, so every page shows where it sits.
    marks = [panel("Mark_%d" % p, color=(1, 1, 1, 0.3), pos=((p - (pages - 1) / 2) * 40, 110), anchor=(0.5, 0),
                   size=(22, 22), sprite="round") for p in range(pages)]
    strip = ui("Strip", pos=(STRIP_START, 0), size=(PAGE_WIDTH, 200),
               children=[level_button(n, menu) for n in range(len(LEVELS))])
    return screen("LevelSelection", [
        panel("Background", color=(0.12, 0.1, 0.08, 0.94)),
        label("Title", "CHOOSE A LEVEL", pos=(0, -70), anchor=(0.5, 1), size=(800, 80), font=56, bold=True),
        ui("Grid", size=(PAGE_WIDTH, 220), components=[comp("RectMask")], children=[strip]),
        button("PreviousButton", "<", ui_call("Previous_"), pos=(90, 0), anchor=(0, 0.5), size=(100, 100),
               sprite="arrow_left"),
        button("NextButton", ">", ui_call("Next_"), pos=(-90, 0), anchor=(1, 0.5), size=(100, 100),
               sprite="arrow_right"),
        ui("Dots", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=marks + dots),
        label("MoreSoon", "more levels soon", pos=(0, 40), anchor=(0.5, 0), size=(600, 40), font=24,
              color=(0.9, 0.85, 0.7, 1)),
        button("BackButton", "BACK", ui_call("Leve_Back"), pos=(110, -60), anchor=(0, 1), size=(180, 70), color=GREY),
        button("HomeButton", "HOME", ui_call("enableSS"), pos=(-110, -60), anchor=(1, 1), size=(180, 70), color=GREY),
    ])


def loading_screen(name, text, load_next):
    comps = [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0, matchWidthOrHeight=0.5, screenMatchMode="expand", sortOrder=10)]
    if load_next:
        # Its loader runs each time the screen is shown: the level scene a tenth of a second later.
        comps.append(comp("LoadNext", Tuning=False))
    return obj(name, comps, [
        panel("Background", color=(0.05, 0.05, 0.05, 1)),
        label("Label", text, size=(800, 80), font=48),
    ], active=False)


def settings_screen(menu):
    return screen("Settings", [
        panel("Background", color=(0.1, 0.1, 0.12, 0.94)),
        label("Title", "SETTINGS", pos=(0, -70), anchor=(0.5, 1), size=(600, 80), font=56, bold=True),
        label("VolumeLabel", "Volume", pos=(-250, 40), size=(200, 50), font=32),
        ui("VolumeSlider", pos=(100, 40), size=(420, 40),
           components=[comp("Image", color=[0.4, 0.4, 0.4, 1]), comp("Slider", value=1.0),
                       comp("soundSettingsScript", volumeslider=".")]),
        button("BackButton", "BACK", [call(menu, "manager_Ui.enableSS")], pos=(110, -60), anchor=(0, 1),
               size=(180, 70), color=GREY),
    ])


def build(ctx):
    menu = ctx["menu"]
    sel = menu + "/LevelSelection"
    pages = page_count()
    manager_ui = comp(
        "manager_Ui",
        LevelMain_Scroller=sel + "/Grid/Strip",
        no_of_grids=pages,
        End_pos=STRIP_START,
        circles_All=[sel + "/Dots/Dot_%d" % p for p in range(pages)],
        AllScreens=[menu + "/StartScreen", ctx["car_selection_screen"], sel, menu + "/LoadingLevel",
                    menu + "/Settings", menu + "/LoadingTraining"],
        i=0,
    )
    children = [
        start_screen(menu),
        level_selection(menu),
        loading_screen("LoadingLevel", "LOADING LEVEL...", load_next=True),
        settings_screen(menu),
        loading_screen("LoadingTraining", "LOADING TRAINING...", load_next=False),
    ]
    # On the car-selection screen, in both garage views: the way on to the level grid and home.
    car_selection = [
        button("LevelsButton", "LEVELS", [call(menu, "manager_Ui.modeUI_play")], pos=(170, 150), anchor=(0, 0),
               size=(260, 80), color=ORANGE),
        button("HomeButton", "HOME", [call(menu, "manager_Ui.enableSS")], pos=(-100, -140), anchor=(1, 1),
               size=(160, 64), color=GREY, font=24),
    ]
    return {"components": [manager_ui], "children": children, "car_selection_children": car_selection}
