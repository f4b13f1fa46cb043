#!/usr/bin/env python3
"""Holds every #include of engine/, game/ and app/ to the declared order of floors.

The order is written once, as "# floor N: name name ..." lines (floor 0 first) in the
CMakeLists.txt of the tree it orders:
  CMakeLists.txt         the trees: engine/, game/, app/
  engine/CMakeLists.txt  engine/'s folders (one module each)
  game/CMakeLists.txt    game/'s folders ("." is game/ itself)
A file includes its own folder's headers and those of folders on lower floors, never one
beside it on its floor or above it; across trees, only trees on lower floors. Every folder of
an ordered tree with sources stands on a floor, and every name on a floor is such a folder.
A tree whose CMakeLists.txt says "# libraries: standard" includes in angle brackets the C++
standard library only. An engine module's DEPS name modules below it, and a module includes
another only when its DEPS reach it (so what compiles also links).

docs/architecture.md shows the floors between its markers, drawn from the same lines:
--write-doc redraws them there, and the check fails while the picture differs.

  python3 scripts/check_includes.py [--root DIR] [--write-doc]
"""

import argparse
import os
import re
import sys

FLOOR = re.compile(r"^#\s*floor\s+(\d+):\s*(.+?)\s*$")
LIBRARIES = re.compile(r"^#\s*libraries:\s*(\S+)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
MODULE = re.compile(r"^\s*mh_module\(\s*mh_(\w+)\s+[^\s)]+([^)]*)\)", re.M)
SOURCES = (".h", ".hpp", ".c", ".cpp", ".inc")
ORDERED_INSIDE = ("engine", "game")
DOC = "docs/architecture.md"
DOC_BEGIN = "<!-- floors: drawn by scripts/check_includes.py --write-doc from the CMakeLists.txt files -->"
DOC_END = "<!-- end of the floors -->"


class Order:
    """The floors one CMakeLists.txt declares."""

    def __init__(self, root, rel):
        self.rel = rel
        self.floors = []  # names, floor by floor from 0
        self.floor_of = {}
        self.standard_only = False
        self.errors = []
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            self.text = f.read()
        for n, line in enumerate(self.text.splitlines(), 1):
            m = FLOOR.match(line)
            if m:
                if int(m.group(1)) != len(self.floors):
                    self.errors.append(f"{rel}:{n}: floor {m.group(1)} where floor {len(self.floors)} comes")
                for name in m.group(2).split():
                    if name in self.floor_of:
                        self.errors.append(f"{rel}:{n}: {name} stands on two floors")
                    self.floor_of[name] = len(self.floors)
                self.floors.append(m.group(2).split())
            m = LIBRARIES.match(line)
            if m:
                self.standard_only = m.group(1) == "standard"
        if not self.floors:
            self.errors.append(f"{rel}: declares no floors ('# floor 0: ...' lines)")

    def modules(self):
        """Each mh_module's name (without mh_) and the names of the modules its DEPS list."""
        out = {}
        for m in MODULE.finditer(self.text):
            args = m.group(2).split()
            deps = args[args.index("DEPS") + 1:] if "DEPS" in args else []
            out[m.group(1)] = [d[3:] for d in deps if d.startswith("mh_")]
        return out


def sources(root, folder):
    for at, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCES):
                yield os.path.relpath(os.path.join(at, f), root).replace(os.sep, "/")


def folder_of(path):
    """The ordered folder of a path in a tree: engine/core/x.h is core, game/x.h is '.'."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else "."


def check_folders(root, tree, order):
    base = os.path.join(root, tree)
    present = {d for d in os.listdir(base)
               if os.path.isdir(os.path.join(base, d)) and any(sources(root, f"{tree}/{d}"))}
    if any(f.endswith(SOURCES) for f in os.listdir(base)):
        present.add(".")
    errors = [f"{order.rel}: {tree}/{d} stands on no floor" for d in sorted(present - set(order.floor_of))]
    errors += [f"{order.rel}: {d} is on a floor but is no folder of {tree}/ with sources"
               for d in sorted(set(order.floor_of) - present)]
    return errors


def check_deps(order):
    """DEPS point down; returns the faults and each module's reach (itself and all it DEPS on)."""
    errors, modules = [], order.modules()
    for name, deps in modules.items():
        for d in deps:
            if name in order.floor_of and d in order.floor_of and order.floor_of[d] >= order.floor_of[name]:
                errors.append(f"{order.rel}: mh_{name} (floor {order.floor_of[name]}) DEPS mh_{d} "
                              f"(floor {order.floor_of[d]}), which is not below it")

    def reach(name, seen):
        if name not in seen:
            seen.add(name)
            for d in modules.get(name, []):
                reach(d, seen)
        return seen

    return errors, {name: reach(name, set()) for name in modules}


def check_includes(root, trees, inside, reach):
    errors = []
    for tree in (t for floor in trees.floors for t in floor):
        order = inside.get(tree)
        for path in sources(root, tree):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            for n, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, name = m.groups()
                at = f'{path}:{n}: {quote}{name}{">" if quote == "<" else quote}'
                if quote == "<":
                    if order and order.standard_only and ("/" in name or "." in name):
                        errors.append(f"{at}: {tree}/ reaches libraries through engine/ only")
                    continue
                target = name.split("/")[0]
                if "/" not in name or target not in trees.floor_of:
                    errors.append(f"{at}: not a file of an ordered tree (write includes from the repository root)")
                elif target != tree:
                    if trees.floor_of[target] >= trees.floor_of[tree]:
                        errors.append(f"{at}: {tree}/ includes {target}/, which is not below it")
                elif order:
                    mine, theirs = folder_of(path), folder_of(name)
                    if theirs == mine:
                        continue
                    if theirs not in order.floor_of:
                        errors.append(f"{at}: {tree}/{theirs} stands on no floor")
                        continue
                    a, b = order.floor_of[mine], order.floor_of[theirs]
                    if b >= a:
                        where = "beside it" if a == b else "above it"
                        errors.append(f"{at}: {mine} (floor {a}) includes {theirs} (floor {b}), {where}")
                    elif tree == "engine" and mine in reach and theirs not in reach[mine]:
                        errors.append(f"{at}: mh_{mine}'s DEPS do not reach mh_{theirs}")
    return errors


def draw(trees, inside):
    """The trees top down, and inside each ordered tree its floors top down."""
    out = ["```"]
    for number in reversed(range(len(trees.floors))):
        for tree in trees.floors[number]:
            out.append(f"{tree}/".ljust(12) + f"floor {number}")
            order = inside.get(tree)
            for k in reversed(range(len(order.floors) if order else 0)):
                out.append(f"    {k}   " + "   ".join(f"{tree}/ itself" if n == "." else n for n in order.floors[k]))
    out.append("```")
    return "\n".join(out)


def run(root, write_doc=False):
    """The faults found; none when every include keeps the order and the picture shows it."""
    trees = Order(root, "CMakeLists.txt")
    errors = list(trees.errors)
    inside, reach = {}, {}
    for tree in ORDERED_INSIDE:
        if tree in trees.floor_of:
            order = inside[tree] = Order(root, f"{tree}/CMakeLists.txt")
            errors += order.errors + check_folders(root, tree, order)
    if "engine" in inside:
        dep_errors, reach = check_deps(inside["engine"])
        errors += dep_errors
    errors += check_includes(root, trees, inside, reach)

    doc = os.path.join(root, DOC)
    text = ""
    if os.path.exists(doc):
        with open(doc, encoding="utf-8") as f:
            text = f.read()
    begin, end = text.find(DOC_BEGIN), text.find(DOC_END)
    if begin < 0 or end < begin:
        errors.append(f"{DOC}: no picture of the floors between the lines {DOC_BEGIN} and {DOC_END}")
        return errors
    wanted = text[:begin + len(DOC_BEGIN)] + "\n" + draw(trees, inside) + "\n" + text[end:]
    if wanted != text:
        if write_doc:
            with open(doc, "w", encoding="utf-8") as f:
                f.write(wanted)
        else:
            errors.append(f"{DOC}: its picture of the floors is not the order; run python3 scripts/check_includes.py "
                          "--write-doc")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the repository (default: the one this script is in)")
    parser.add_argument("--write-doc", action="store_true", help=f"redraw the floors in {DOC}")
    args = parser.parse_args()
    errors = run(args.root, args.write_doc)
    for e in errors:
        print(f"check-includes: {e}", file=sys.stderr)
    if errors:
        print(f"check-includes: {len(errors)} against the order (the floors: {DOC})", file=sys.stderr)
        return 1
    print("check-includes: every include keeps the order of floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
