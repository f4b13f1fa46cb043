"""Five trucks of the garage side by side, one of each body style, for the documentation's
picture of them (scripts/screenshots.sh writes it out and opens it); not a scene of the build."""
from .common import obj, comp, shape, canvas, label, TITLE
from .garage import display_truck
from .trucks import TRUCKS

PICKS = [0, 3, 5, 10, 16]  # pickup, flatbed, cab-over, long-nose, six-wheeler
# Where each truck stands in the picture (1600 x 560), left to right: its name goes under it.
PLATE_X = [-610, -320, 0, 300, 620]


def build():
    trucks = []
    for k, index in enumerate(PICKS):
        t = display_truck(TRUCKS[index])
        t.pop("active", None)
        # The garage's own name plate sits at one place on the screen, for the one truck on show:
        # five of them would print over each other. The picture gets a plate under each truck.
        t["children"] = [c for c in t["children"] if c["name"] != "NameCanvas"]
        t["position"] = [round(11.6 - k * 5.8, 3), 0.0, 0.0]
        t["rotation"] = [0.0, -35.0, 0.0]
        trucks.append(t)
    plates = [label("Name_%d" % k, TRUCKS[index]["name"].upper(), pos=(PLATE_X[k], 150), anchor=(0.5, 0),
                    size=(280, 50), font=30, bold=True, color=TITLE) for k, index in enumerate(PICKS)]
    return {"scene": "Lineup", "objects": [
        obj("Sun", position=(0, 50, 0), rotation=(50, 30, 0)),
        obj("Floor", [shape("cylinder", (0.2, 400.0, 400.0), (0.35, 0.33, 0.3, 1))], position=(0, -0.1, 0),
            rotation=(0, 0, 90)),
        obj("Trucks", children=trucks),
        obj("Camera", [comp("Camera", isMain=True, fieldOfView=20.0)], position=(0, 5.6, 31), rotation=(8, 180, 0)),
        canvas("Plates", plates, ref=(1600, 560)),
    ]}
