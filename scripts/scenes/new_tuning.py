"""The training ground "New Tuning": for now a flat ground and a title; the training controller
and the car list join it later."""
from .common import obj, canvas, label, shape


def build():
    return {
        "scene": "New Tuning",
        "objects": [
            obj("Ground", [shape("box", (200, 1, 200), (0.45, 0.38, 0.28, 1), texture="mud")], position=(0, -0.5, 0)),
            canvas("TrainingCanvas", [
                label("Title", "TRAINING GROUND", pos=(0, -60), anchor=(0.5, 1), size=(800, 80), font=48),
            ]),
        ],
    }
