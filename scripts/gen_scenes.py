#!/usr/bin/env python3
"""Writes assets/scenes/*.json and the build list from the generator modules in scripts/scenes/.

The written files are committed, so a fresh clone runs without this script; run it after
changing a generator: python3 scripts/gen_scenes.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from scenes import splash  # noqa: E402

# The build list: the start-up scene first. (name, file, module)
BUILD = [
    ("Splash", "splash.json", splash),
]

optional = [("Main", "main.json", "main"), ("Game", "game.json", "game"), ("New Tuning", "new_tuning.json", "new_tuning")]
for name, file, mod in optional:
    try:
        module = __import__("scenes." + mod, fromlist=["build"])
    except ModuleNotFoundError as e:
        if e.name != "scenes." + mod:
            raise
        continue
    BUILD.append((name, file, module))


def main():
    out_dir = os.path.join(HERE, "..", "assets", "scenes")
    os.makedirs(out_dir, exist_ok=True)
    for name, file, module in BUILD:
        scene = module.build()
        scene["scene"] = name
        with open(os.path.join(out_dir, file), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    with open(os.path.join(out_dir, "build.json"), "w") as f:
        json.dump({"scenes": [{"name": n, "file": fl} for n, fl, _ in BUILD]}, f, indent=2)
        f.write("\n")
    print("wrote", ", ".join(fl for _, fl, _ in BUILD))


if __name__ == "__main__":
    main()
