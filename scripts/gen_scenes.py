#!/usr/bin/env python3
"""Writes assets/scenes/*.json and the build list from the generator modules in scripts/scenes/.

The written files are committed, so a fresh clone runs without this script; run it after
changing a generator: python3 scripts/gen_scenes.py
With --out DIR it writes into DIR instead (scripts/check-scenes.sh compares that with the
committed files).

Scenes are written compact, one object or component to a line, so a change to one of them is
a change to a few lines. An instance entry (scenes/common.py: instance) has its content
written to a file of its own below the scene folder (levels/, trucks/), once however many
scenes name it.
"""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# Every scene of the build is required: a missing or broken generator module stops the script
# with its error instead of leaving that scene out of the build list.
from scenes import game, main as main_menu, new_tuning, splash  # noqa: E402
from scenes.cab import master_volume  # noqa: E402
from scenes.common import CONTENT  # noqa: E402

# The build list: the start-up scene first. (name, file, module)
BUILD = [
    ("Splash", "splash.json", splash),
    ("Main", "main.json", main_menu),
    ("Game", "game.json", game),
    ("New Tuning", "new_tuning.json", new_tuning),
]
# Folders of instance files: every file in them is the generators' (removed when stale).
INSTANCE_DIRS = ("levels", "trucks")


def compact(value):
    return json.dumps(value, separators=(",", ":"))


def write_object(o, out):
    """One object: its own keys on a line, then each component and each child on lines of
    their own."""
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    text = compact(head)[:-1]
    out.append(text + ("," if o.get("components") or o.get("children") else ""))
    write_lists(o, out)
    out[-1] += "}"


def write_lists(o, out):
    parts = [k for k in ("components", "children") if o.get(k)]
    for n, key in enumerate(parts):
        out.append('"%s":[' % key)
        items = o[key]
        for k, item in enumerate(items):
            if key == "components":
                out.append(compact(item))
            else:
                write_object(item, out)
            if k + 1 < len(items):
                out[-1] += ","
        out[-1] += "]" + ("," if n + 1 < len(parts) else "")


def scene_text(scene):
    head = {k: v for k, v in scene.items() if k != "objects"}
    out = [compact(head)[:-1] + ',"objects":[']
    for k, o in enumerate(scene["objects"]):
        write_object(o, out)
        if k + 1 < len(scene["objects"]):
            out[-1] += ","
    out[-1] += "]}"
    return "\n".join(out) + "\n"


def content_text(content):
    out = ["{"]
    write_lists(content, out)
    out[-1] += "}"
    return "\n".join(out) + "\n"


def take_instances(objects, files, scene):
    """Moves every instance entry's content out into `files` (by file name)."""
    for o in objects:
        if CONTENT in o:
            content = o.pop(CONTENT)
            text = content_text(content)
            if files.setdefault(o["instance"], text) != text:
                sys.exit("gen_scenes: %s: instance %s has other content than where another scene names it"
                         % (scene, o["instance"]))
        take_instances(o.get("children", []), files, scene)


def main():
    out_dir = os.path.join(HERE, "..", "assets", "scenes")
    args = sys.argv[1:]
    if args[:1] == ["--out"] and len(args) == 2:
        out_dir = args[1]
    elif args:
        sys.exit("usage: gen_scenes.py [--out DIR]")
    os.makedirs(out_dir, exist_ok=True)
    files = {}
    for name, file, module in BUILD:
        scene = module.build()
        scene["scene"] = name
        # Every scene is heard at the stored master volume (silent until the menu's first run).
        scene["objects"].insert(0, master_volume())
        # ... and drawn at the stored quality level.
        scene["objects"].insert(1, {"name": "Quality", "components": [{"type": "QualityKeeper"}]})
        take_instances(scene["objects"], files, name)
        with open(os.path.join(out_dir, file), "w") as f:
            f.write(scene_text(scene))
    for d in INSTANCE_DIRS:
        shutil.rmtree(os.path.join(out_dir, d), ignore_errors=True)
    for file, text in sorted(files.items()):
        path = os.path.join(out_dir, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    with open(os.path.join(out_dir, "build.json"), "w") as f:
        json.dump({"scenes": [{"name": n, "file": fl} for n, fl, _ in BUILD]}, f, indent=2)
        f.write("\n")
    print("wrote", ", ".join(fl for _, fl, _ in BUILD), "and %d instance files" % len(files))


if __name__ == "__main__":
    main()
