"""The start-up scene: the game's name on a splash while the menu loads."""
from .common import obj, comp, canvas, panel, label


def build():
    return {
        "scene": "Splash",
        "objects": [
            canvas("Canvas", [
                panel("Background", color=(0.16, 0.12, 0.08, 1)),
                label("Title", "MUDHAUL", pos=(0, 60), size=(1000, 160), font=120, color=(0.98, 0.72, 0.2, 1),
                      bold=True),
                label("Tagline", "winch it, tow it, haul it", pos=(0, -60), size=(900, 60), font=36,
                      color=(0.9, 0.85, 0.75, 1)),
                label("Loading", "loading...", pos=(0, 60), anchor=(0.5, 0), size=(400, 50), font=28,
                      color=(0.8, 0.8, 0.8, 1)),
            ]),
        ],
    }
