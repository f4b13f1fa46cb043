"""The menu screens of "Main": start screen, level selection with its paged grid and page dots,
the two loading screens and settings, on top of the garage's car-selection screen. main.py calls
build(ctx) and puts manager_Ui on the menu object beside the garage controller.

Screens by index in manager_Ui.AllScreens:
    0 start screen      1 car selection (the garage's)   2 level selection
    3 loading a level   4 settings                        5 loading the training ground
"""
from .common import (obj, comp, call, canvas_component, ui, panel, label, button, icon, portrait,
                     ORANGE, GREEN, GREY, BLUE, GOLD, TEXT, TEXT_DIM, TITLE, PANEL_SOLID)
from .levels import LEVELS
from . import privacy, touch
from .replay import best_time_label, feature_switches

LEVELS_PER_PAGE = 4
PAGE_WIDTH = 850  # in the strip's local units; pages run toward negative x
BUTTON_SPACING = 190
STRIP_START = 0.0  # the strip's x that shows page 0

GRID_SCALE = 0.84  # the grid drawn smaller than its strip's units, so a page fits a portrait screen
LOCKED = (0.26, 0.29, 0.35, 1)


def page_count(levels=len(LEVELS)):
    return max(1, (levels + LEVELS_PER_PAGE - 1) // LEVELS_PER_PAGE)


def screen(name, children, active=False, sort=5):
    return obj(name, [canvas_component(sort)], children, active=active)


def level_button(n, menu):
    page, slot = divmod(n, LEVELS_PER_PAGE)
    x = page * PAGE_WIDTH + (slot - (LEVELS_PER_PAGE - 1) / 2) * BUTTON_SPACING
    # Child 0 is the number, child 1 the lock mark that Myval shows on a locked level: a slate
    # face over the tile with the number and a padlock. Child 2 is the finished mark, a green
    # badge with a tick in the corner (LevelDoneMark).
    path = menu + "/LevelSelection/Grid/Strip/Level_%02d" % n
    lock = panel("Lock", color=LOCKED, size=(170, 170), sprite="rounded", children=[
        label("Number", str(n + 1), pos=(0, 22), size=(150, 90), font=60, bold=True, color=(0.78, 0.8, 0.84, 1)),
        icon("Padlock", "lock", pos=(0, -45), size=(46, 46), color=GOLD),
    ])
    done = ui("Done", pos=(62, 62), size=(54, 54), active=False,
              components=[comp("Image", color=list(GREEN), sprite="round", raycastTarget=False)],
              children=[icon("Tick", "tick", size=(34, 34), color=TEXT)])
    b = button("Level_%02d" % n, str(n + 1), None, pos=(x, 0), size=(170, 170), color=ORANGE, font=64,
               children=[lock, done])
    # The best time under the number (the number moves up to make room).
    b["children"][0]["components"][0]["fields"]["sizeDelta"] = [150.0, 96.0, 0]
    b["children"][0]["position"] = [0, 14, 0]
    b["children"].append(best_time_label(n))
    b["components"].append(comp("LevelDoneMark", level=n, mark=path + "/Done"))
    for c in b["components"]:
        if c["type"] == "Button":
            c["fields"] = {"onClick": [call(path, "Myval.Play_lev")]}
    b["components"].append(comp("Myval", MyLevNum=n))
    return b


def start_screen(menu):
    def ui_call(op):
        return [call(menu, "manager_Ui." + op)]
    # Title at the top, the two big ways on in the middle, training and settings below; in
    # portrait all four stack.
    return screen("StartScreen", [
        panel("Background", color=PANEL_SOLID),
        portrait(label("Title", "MUDHAUL", pos=(0, 205), size=(900, 150), font=120, color=TITLE, bold=True),
                 pos=(0, 380), size=(680, 160)),
        portrait(label("Tagline", "winch it, tow it, haul it", pos=(0, 120), size=(700, 44), font=30, color=TEXT_DIM),
                 pos=(0, 290), size=(660, 44)),
        button("PlayButton", "PLAY", ui_call("Main_Play"), pos=(0, 10), size=(340, 100), color=GREEN, font=46,
               icon_sprite="arrow_right"),
        button("LevelsButton", "LEVELS", ui_call("modeUI_play"), pos=(0, -110), size=(340, 90), color=ORANGE,
               font=40, icon_sprite="star"),
        portrait(button("TrainingButton", "TRAINING", ui_call("startgame"), pos=(-400, -230), size=(280, 80),
                        color=BLUE), pos=(0, -230), size=(340, 80)),
        portrait(button("SettingsButton", "SETTINGS", ui_call("Settings"), pos=(400, -230), size=(280, 80),
                        color=GREY), pos=(0, -340), size=(340, 80)),
    ])


def level_selection(menu):
    def ui_call(op):
        return [call(menu, "manager_Ui." + op)]
    pages = page_count()

    # The row of dots stays within 600 px (a portrait screen's width less its margins) however
    # many pages there are: closer and smaller dots once 40 px apart would not fit.
    spacing = min(40.0, 600.0 / max(1, pages - 1))
    dot = min(22.0, spacing - 6)

    def dot_x(p):
        return (p - (pages - 1) / 2) * spacing
    dots = [panel("Dot_%d" % p, color=(1, 1, 1, 1), pos=(dot_x(p), 175), anchor=(0.5, 0),
                  size=(dot, dot), sprite="round", active=False) for p in range(pages)]
    # Dim dots under the lit ones, so every page shows where it sits.
    marks = [panel("Mark_%d" % p, color=(1, 1, 1, 0.3), pos=(dot_x(p), 175), anchor=(0.5, 0),
                   size=(dot, dot), sprite="round") for p in range(pages)]
    strip = ui("Strip", pos=(STRIP_START, 0), size=(PAGE_WIDTH, 200),
               children=[level_button(n, menu) for n in range(len(LEVELS))])
    grid = ui("Grid", size=(PAGE_WIDTH, 220), components=[comp("RectMask")], children=[strip])
    grid["scale"] = [GRID_SCALE, GRID_SCALE, 1.0]
    portrait(grid, pos=(0, 120))
    return screen("LevelSelection", [
        panel("Background", color=PANEL_SOLID),
        portrait(label("Title", "CHOOSE A LEVEL", pos=(0, -60), anchor=(0.5, 1), size=(760, 80), font=56, bold=True,
                       color=TITLE), pos=(0, -150), size=(680, 80)),
        grid,
        # Beside the grid in landscape, under the page dots in portrait.
        portrait(button("PreviousButton", "", ui_call("Previous_"), pos=(80, 0), anchor=(0, 0.5), size=(90, 90),
                        sprite="arrow_left"), anchor=(0.5, 0.5), pos=(-200, -160)),
        portrait(button("NextButton", "", ui_call("Next_"), pos=(-80, 0), anchor=(1, 0.5), size=(90, 90),
                        sprite="arrow_right"), anchor=(0.5, 0.5), pos=(200, -160)),
        portrait(ui("Dots", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), children=marks + dots),
                 pos=(0, 415)),
        button("BackButton", "BACK", ui_call("Leve_Back"), pos=(90, -45), anchor=(0, 1), size=(150, 60), color=GREY,
               icon_sprite="arrow_left", font=22),
        button("HomeButton", "HOME", ui_call("enableSS"), pos=(-90, -45), anchor=(1, 1), size=(150, 60), color=GREY,
               icon_sprite="home", font=22),
    ])


def loading_screen(name, text, load_next):
    comps = [canvas_component(10)]
    if load_next:
        # Its loader runs each time the screen is shown: the level scene a tenth of a second later.
        comps.append(comp("LoadNext", Tuning=False))
    return obj(name, comps, [
        panel("Background", color=PANEL_SOLID),
        label("Label", text, size=(640, 80), font=48, bold=True, color=TITLE),
    ], active=False)


def cable_preview_switch(menu):
    b = button("CablePreviewButton", "CABLE PREVIEW: ON",
               [call(menu + "/Settings/CablePreviewButton", "CablePreviewSetting.toggle")], pos=(0, 95),
               size=(420, 70), color=GREY, font=26)
    b["components"].append(comp("CablePreviewSetting"))
    return portrait(b, pos=(0, -60))


def quality_switch(menu):
    """QUALITY: LOW, MEDIUM, HIGH or AUTO, stepped by each press; right of the column."""
    b = button("QualityButton", "QUALITY: HIGH", [call(menu + "/Settings/QualityButton", "QualitySetting.next")],
               pos=(430, 95), size=(300, 70), color=GREY, font=24)
    b["components"].append(comp("QualitySetting"))
    return portrait(b, pos=(0, -485), size=(420, 70))


# The settings column held upright: the stack of volume and switches is tall but far shorter
# than the screen, so it stands this much higher than its placements say, about the middle.
SETTINGS_PORTRAIT_RISE = 160


def _raised_in_portrait(objs, dy):
    for o in objs:
        rt = next(c for c in o["components"] if c["type"] == "RectTransform")["fields"]
        if rt.get("portrait"):
            shift = rt.get("portraitShift", [0.0, 0.0, 0.0])
            rt["portraitShift"] = [shift[0], round(shift[1] + dy, 4), 0.0]
    return objs


def settings_screen(menu):
    column = _raised_in_portrait([
        portrait(label("VolumeLabel", "Volume", pos=(-250, 180), size=(200, 50), font=32), pos=(0, 100)),
        portrait(ui("VolumeSlider", pos=(100, 180), size=(420, 48),
                    components=[comp("Image", color=[0.4, 0.4, 0.4, 1]), comp("Slider", value=1.0),
                                comp("soundSettingsScript", volumeslider=".")]),
                 pos=(0, 30), size=(560, 48)),
        cable_preview_switch(menu),
    ] + feature_switches(menu) + [quality_switch(menu)], SETTINGS_PORTRAIT_RISE)
    switches, editor = touch.settings(menu)[:-1], touch.settings(menu)[-1:]
    children = [
        panel("Background", color=PANEL_SOLID),
        label("Title", "SETTINGS", pos=(0, -60), anchor=(0.5, 1), size=(600, 80), font=56, bold=True, color=TITLE),
    ] + column + [
        button("BackButton", "BACK", [call(menu, "manager_Ui.enableSS")], pos=(90, -45), anchor=(0, 1),
               size=(150, 60), color=GREY, icon_sprite="arrow_left", font=22),
    ] + _raised_in_portrait(switches, SETTINGS_PORTRAIT_RISE) + privacy.settings(menu)
    # While the layout editor is open the rest of the screen gives way to the level behind it.
    editor_comp = next(c for c in editor[0]["components"] if c["type"] == "TouchLayoutEditor")
    # (the garage's truck, whose name stands over the view, too).
    editor_comp["fields"]["cover"] = [menu + "/Settings/" + c["name"] for c in children] + [
        menu + "/Garage/Trucks", menu + "/Garage/ChainedTrucks"]
    return screen("Settings", children + editor)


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
        portrait(button("LevelsButton", "LEVELS", [call(menu, "manager_Ui.modeUI_play")], pos=(170, 160), anchor=(0, 0),
                        size=(260, 80), color=ORANGE, icon_sprite="star"), pos=(125, 130), size=(210, 80)),
        portrait(button("HomeButton", "HOME", [call(menu, "manager_Ui.enableSS")], pos=(-80, -45), anchor=(1, 1),
                        size=(140, 60), color=GREY, font=22, icon_sprite="home"), anchor=(0, 1), pos=(80, -45)),
    ]
    return {"components": [manager_ui], "children": children, "car_selection_children": car_selection,
            "roots": [touch.backdrop()]}
