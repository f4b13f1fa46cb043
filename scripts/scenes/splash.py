"""The start-up scene: the game's name on a splash while the menu loads. It writes the launch
keys and loads "Main" ten seconds after it starts (AutoLoadMenuScene), and schedules the two
reminders of every launch (NotificationExample). It brings the kept ad objects of the run."""
from .common import obj, comp, canvas, canvas_component, panel, label, portrait, TITLE, TEXT_DIM, PANEL_SOLID
from . import ads
from .cab import scene_sound, MENU_MUSIC


def build():
    return {
        "scene": "Splash",
        "objects": [
            obj("Startup", [comp("AutoLoadMenuScene"), comp("NotificationExample")]),
            canvas("Canvas", [
                panel("Background", color=PANEL_SOLID),
                portrait(label("Title", "MUDHAUL", pos=(0, 60), size=(1000, 160), font=120, color=TITLE, bold=True),
                         size=(680, 160)),
                portrait(label("Tagline", "winch it, tow it, haul it", pos=(0, -60), size=(900, 60), font=36,
                               color=TEXT_DIM), size=(660, 60)),
                label("Loading", "loading...", pos=(0, 60), anchor=(0.5, 0), size=(400, 50), font=28,
                      color=TEXT_DIM),
            ]),
            # Kept for the whole run: the version line in a corner of every scene.
            obj("KeptUI", [canvas_component(30), comp("UIChecker")], [
                label("Version", "mudhaul 0.1", pos=(-75, 14), anchor=(1, 0), size=(130, 24), font=16,
                      color=(1, 1, 1, 0.5), align="right", min_font=16),
            ]),
            scene_sound(MENU_MUSIC),
        ] + ads.build_objects(),
    }
