"""The training ground "New Tuning": a flat ground, a title and the car list (one button per
truck; a locked truck's button asks for a video that counts toward its unlock). The training
controller joins it later."""
from .common import obj, canvas, label, shape
from .garage import car_list
from .trucks import TRUCKS


def build():
    return {
        "scene": "New Tuning",
        "objects": [
            obj("Ground", [shape("box", (200, 1, 200), (0.45, 0.38, 0.28, 1), texture="mud")], position=(0, -0.5, 0)),
            canvas("TrainingCanvas", [
                label("Title", "TRAINING GROUND", pos=(0, -60), anchor=(0.5, 1), size=(800, 80), font=48),
                car_list(TRUCKS, "/TrainingCanvas/CarList"),
            ]),
        ],
    }
