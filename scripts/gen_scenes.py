#!/usr/bin/env python3
"""Writes assets/scenes/*.json and the build list from the generator modules in scripts/scenes/.

The written files are committed, so a fresh clone runs without this script; run it after
changing a generator: python3 scripts/gen_scenes.py
With --out DIR it writes into DIR instead (scripts/check-scenes.sh compares that with the
committed files).
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# Every scene of the build is required: a missing or broken generator module stops the script
# with its error instead of leaving that scene out of the build list.
from scenes import game, main as main_menu, new_tuning, splash  # noqa: E402
from scenes.cab import master_volume  # noqa: E402

# The build list: the start-up scene first. (name, file, module)
BUILD = [
    ("Splash", "splash.json", splash),
    ("Main", "main.json", main_menu),
    ("Game", "game.json", game),
    ("New Tuning", "new_tuning.json", new_tuning),
]


def main():
    out_dir = os.path.join(HERE, "..", "assets", "scenes")
    args = sys.argv[1:]
    if args[:1] == ["--out"] and len(args) == 2:
        out_dir = args[1]
    elif args:
        sys.exit("usage: gen_scenes.py [--out DIR]")
    os.makedirs(out_dir, exist_ok=True)
    for name, file, module in BUILD:
        scene = module.build()
        scene["scene"] = name
        # Every scene is heard at the stored master volume (silent until the menu's first run).
        scene["objects"].insert(0, master_volume())
        with open(os.path.join(out_dir, file), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    with open(os.path.join(out_dir, "build.json"), "w") as f:
        json.dump({"scenes": [{"name": n, "file": fl} for n, fl, _ in BUILD]}, f, indent=2)
        f.write("\n")
    print("wrote", ", ".join(fl for _, fl, _ in BUILD))


if __name__ == "__main__":
    main()
