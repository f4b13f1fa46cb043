"""The start-up scene: the game's name on a splash while the menu loads. It writes the launch
keys and loads "Main" ten seconds after it starts (AutoLoadMenuScene), and schedules the two
reminders of every launch (NotificationExample). It brings the kept ad objects of the run."""
from .common import obj, comp, canvas, panel, label
from . import ads


def build():
    return {
        "scene": "Splash",
        "objects": [
            obj("Startup", [comp("AutoLoadMenuScene"), comp("NotificationExample")]),
            canvas("Canvas", [
                panel("Background", color=(0.16, 0.12, 0.08, 1)),
                label("Title", "MUDHAUL", pos=(0, 60), size=(1000, 160), font=120, color=(0.98, 0.72, 0.2, 1),
                      bold=True),
                label("Tagline", "winch it, tow it, haul it", pos=(0, -60), size=(900, 60), font=36,
                      color=(0.9, 0.85, 0.75, 1)),
                label("Loading", "loading...", pos=(0, 60), anchor=(0.5, 0), size=(400, 50), font=28,
                      color=(0.8, 0.8, 0.8, 1)),
            ]),
            # Kept for the whole run: the version line in a corner of every scene.
            obj("KeptUI", [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0, matchWidthOrHeight=0.5, screenMatchMode="expand",
                                sortOrder=30), comp("UIChecker")], [
                label("Version", "mudhaul 0.1", pos=(-110, 24), anchor=(1, 0), size=(200, 30), font=18,
                      color=(1, 1, 1, 0.5), align="right"),
            ]),
        ] + ads.build_objects(),
    }
