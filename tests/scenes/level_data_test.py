#!/usr/bin/env python3
"""The levels' data as the generator builds it: every level starts on its ground, its route
leads from the start to the finish gate, and it carries a clock exactly where its data asks;
and data that would make a broken level stops the generator with a message naming it."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

from scenes import game  # noqa: E402
from scenes.levels import LEVELS  # noqa: E402


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def types_under(o):
    """Every component type on o and its descendants."""
    out = {c["type"] for c in o.get("components", [])}
    for c in o.get("children", []):
        out |= types_under(c)
    return out


class EveryLevel(unittest.TestCase):
    def test_start_route_finish_and_clock(self):
        for n, lv in enumerate(LEVELS):
            with self.subTest(level=n):
                built = game.level(n, lv)
                ground = child(built, "Ground")
                hf = next(c for c in ground["components"] if c["type"] == "Heightfield")["fields"]
                # The start line stands on the ground's profile, inside its width.
                prof = hf["profile"]
                u = -ground["position"][2] / hf["size"][2] * (len(prof) - 1)
                k = int(u)
                self.assertAlmostEqual(prof[k] + (prof[k + 1] - prof[k]) * (u - k), game.route_height(lv, 0.0),
                                       places=2)
                self.assertLess(abs(ground["position"][0] + hf["size"][0] / 2), 1e-6)
                # The route's last point is the finish trigger, and each point lies on the ground.
                points = child(built, "Route")["children"]
                finish = child(built, "Finish")["position"]
                self.assertEqual([round(v, 2) for v in points[-1]["position"]][::2], [round(finish[0], 2),
                                                                                      round(finish[2], 2)])
                for p in points:
                    x, y, z = p["position"]
                    self.assertLess(abs(x), hf["size"][0] / 2 - 2)
                    self.assertAlmostEqual(y, game.route_height(lv, z), places=2)
                # Points at most a marker spacing apart: a drive through them cannot cut a bend.
                for a, b in zip([[0, 0, 0]] + points, points):
                    pa, pb = a["position"] if isinstance(a, dict) else a, b["position"]
                    self.assertLessEqual(((pa[0] - pb[0]) ** 2 + (pa[2] - pb[2]) ** 2) ** 0.5, game.MARKER_EVERY * 1.6)
                kinds = types_under(built)
                self.assertEqual("Timer_Script" in kinds, bool(lv["countdown"]))
                self.assertEqual("Timer_Script1" in kinds, bool(lv["stopwatch"]))
                if lv["bends"]:
                    self.assertGreaterEqual(hf["size"][0], 60.0)
                # A level that says it needs the winch has a face no truck drives up, and lists
                # where to winch, each use placed in the scene with its stop.
                if lv["winch"]:
                    self.assertTrue(any(rise / run >= 0.7 for _, run, rise in lv["steps"]), lv["steps"])
                    uses = child(built, "WinchPoints")["children"]
                    self.assertEqual(len(uses), len(lv["anchors"]))
                    for u in uses:
                        self.assertEqual([c["name"] for c in u["children"]][0], "Stop")
                    # The hint to use the winch shows where its first face is met: a trigger
                    # across the whole ground, between the start line and the face's foot.
                    trigger = child(built, "TutorialTrigger")
                    self.assertIn("Tutscript", {c["type"] for c in trigger["components"]})
                    size = next(c for c in trigger["components"] if c["type"] == "BoxCollider")["fields"]["size"]
                    face = min(z for z, run, rise in lv["steps"] if rise / run >= 0.7)
                    near = trigger["position"][2] - size[2] / 2
                    self.assertLessEqual(near, face)
                    self.assertGreaterEqual(near + size[2], 0.0)
                    self.assertGreaterEqual(size[0], hf["size"][0])


class Stumps(unittest.TestCase):
    def test_the_dressing_is_only_drawn(self):
        # Roots, a sawn top or a dead tree's branches are looks alone: a collider or a body
        # among them would catch the cable or the truck and change every recorded winch drive.
        seen = 0
        for n, lv in enumerate(LEVELS):
            for k, _ in enumerate(lv["stumps"]):
                with self.subTest(level=n, stump=k):
                    stump = child(game.level(n, lv), "Stump_%d" % k)
                    self.assertEqual([c["type"] for c in stump["components"]], ["BoxCollider", "Shape"])
                    self.assertTrue(stump["children"])
                    for part in stump["children"]:
                        self.assertEqual(types_under(part), {"Shape"}, part["name"])
                    seen += 1
        self.assertGreater(seen, 0)


class Surfaces(unittest.TestCase):
    def test_each_stretch_is_a_zone_over_the_ground_and_drawn_on_it(self):
        lv = copy.deepcopy(LEVELS[5])
        lv["surfaces"] = [(30.0, 40.0, "mud", 0.4), (90.0, 20.0, "ice", 0.0)]
        built = game.level(5, lv)
        ground = child(built, "Ground")
        hf = next(c for c in ground["components"] if c["type"] == "Heightfield")["fields"]
        z0 = ground["position"][2]
        self.assertEqual(hf["bands"], [[30.0 - z0, 70.0 - z0, 1], [90.0 - z0, 110.0 - z0, 4]])
        for name, (z, length, kind, depth) in zip(["SurfaceMud_0", "SurfaceIce_1"], lv["surfaces"]):
            zone = child(built, name)
            fields = {c["type"]: c.get("fields", {}) for c in zone["components"]}
            self.assertEqual(fields["SurfaceZone"], dict(kind=kind, depth=depth))
            box = fields["BoxCollider"]
            self.assertTrue(box["isTrigger"])
            self.assertAlmostEqual(zone["position"][2], z + length / 2)
            self.assertEqual(box["size"][2], length)
            self.assertEqual(box["size"][0], hf["size"][0])
            # From under the ground to over it all along the stretch.
            for i in range(11):
                h = game.route_height(lv, z + length * i / 10)
                self.assertLess(zone["position"][1] - box["size"][1] / 2, h - 2)
                self.assertGreater(zone["position"][1] + box["size"][1] / 2, h + 2)
            self.assertEqual("MudZone" in fields, kind == "mud")


class TruckLadder(unittest.TestCase):
    def test_each_truck_has_at_least_what_the_one_before_it_has(self):
        from scenes.trucks import TRUCKS
        tunes = [game.tuning(t) for t in TRUCKS]
        columns = {"power": [u["engineForce"] / u["mass"] for u in tunes],
                   "top speed": [u["topSpeedKmh"] for u in tunes],
                   "grip": [u["wheelFriction"] for u in tunes],
                   "flotation": [u["flotation"] for u in tunes],
                   "mass": [u["mass"] for u in tunes],
                   "tyre": [t["wheel_size"][0] for t in TRUCKS],
                   "travel": [u["suspensionTravel"] for u in tunes]}
        for name, values in columns.items():
            for k in range(1, len(TRUCKS)):
                self.assertGreaterEqual(values[k], values[k - 1] * 0.999, "%s: truck %d" % (name, k))
        # The first truck stays what the shipped level solutions were recorded with.
        self.assertEqual((tunes[0]["engineForce"], tunes[0]["topSpeedKmh"], tunes[0]["wheelFriction"],
                          tunes[0]["flotation"]), (14016.0, 42.0, 1.6, 0.157))

    def test_the_garage_bars_start_from_the_car_index_alone(self):
        import json
        from scenes.trucks import TRUCKS
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "..", "..", "assets", "scenes", "main.json")) as f:
            scene = json.load(f)

        def find(o):
            for c in o.get("components", []):
                if c["type"] == "StatiticsScript":
                    return c["fields"]
            for k in o.get("children", []):
                r = find(k)
                if r:
                    return r
        fields = next(r for r in map(find, scene["objects"]) if r)
        self.assertEqual(sorted(fields), ["Carlength", "acceleration", "damage", "fuel", "speed"])
        self.assertEqual(fields["Carlength"], len(TRUCKS))


class BrokenData(unittest.TestCase):
    CASES = [
        ("no finish", dict(length=0.0), "no finish"),
        ("log on the start line", dict(logs=[3.0]), "log 0 at z = 3 is on the start line"),
        ("rock on the start line", dict(rocks=[(0.5, 2.0, 1.0)]), "rock 0 at z = 2 is on the start line"),
        ("route off the ground", dict(bends=[(40.0, 40.0)]), "the route runs off the ground"),
        ("pool across the route", dict(bends=[(40.0, 7.0)], pools=[(-1, 10, 30, "mud")]),
         "pool 0 (mud) lies on the route"),
        ("bends out of order", dict(bends=[(50.0, 5.0), (40.0, 0.0)]), "increasing"),
        ("countdown of nothing", dict(countdown=(0, 0)), "countdown"),
        ("surface of sand", dict(surfaces=[(20.0, 30.0, "sand", 0.3)]), "surface 0 must be mud, snow or ice"),
        ("mud of no depth", dict(surfaces=[(20.0, 30.0, "mud", 0.0)]), "surface 0 (mud) must be 0 to 2 m deep"),
        ("surface past the ground", dict(surfaces=[(120.0, 90.0, "ice", 0.0)]), "surface 0 from z = 120 to 210"),
        ("surfaces overlapping", dict(surfaces=[(20.0, 30.0, "mud", 0.3), (40.0, 20.0, "snow", 0.2)]),
         "surfaces 0 and 1 overlap from z = 40 to 50"),
        ("log on a hillside", dict(hillsides=[(20.0, 60.0, 0.4)], logs=[30.0]), "log 0 at z = 30 lies on hillside 0"),
        ("hillside into the fall zone", dict(hillsides=[(20.0, 60.0, 1.5)], logs=[]), "would reach the fall zone"),
        ("weather that is none", dict(weather="rain"), "the weather must be"),
        ("loose log off its pool", dict(loose_logs=[(10.0, 0)]), "loose log 0 at z = 10 is not beside its pool"),
    ]

    def test_each_fault_names_the_level(self):
        for what, change, message in self.CASES:
            with self.subTest(what):
                lv = copy.deepcopy(LEVELS[4])
                lv.update(change)
                with self.assertRaises(game.LevelDataError) as e:
                    game.level(4, lv)
                self.assertIn("level 4 (%s)" % lv["name"], str(e.exception))
                self.assertIn(message, str(e.exception))


if __name__ == "__main__":
    unittest.main()
