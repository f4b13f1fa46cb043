#!/usr/bin/env python3
"""The include checker on a small tree of its own (in a temporary folder): the tree as built
passes, and each include, DEPS or floor line planted against the order fails with a message
that names the file and the arrow; so does a picture of the floors left behind."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)

import check_includes  # noqa: E402

TREE = {
    "CMakeLists.txt": "# floor 0: engine\n# floor 1: game\n# floor 2: app\n",
    "engine/CMakeLists.txt": ("# floor 0: core\n# floor 1: ui\n# floor 2: render\n"
                              "mh_module(mh_core engine/core)\n"
                              "mh_module(mh_ui engine/ui DEPS mh_core)\n"
                              "mh_module(mh_render engine/render DEPS mh_ui Threads::Threads)\n"),
    "game/CMakeLists.txt": "# floor 0: shell\n# floor 1: level menu\n# floor 2: .\n# libraries: standard\n",
    "engine/core/core.h": "#include <vector>\n",
    "engine/ui/ui.h": '#include "engine/core/core.h"\n',
    "engine/render/render.cpp": '#include <SDL.h>\n#include "engine/core/core.h"\n#include "engine/ui/ui.h"\n',
    "game/shell/keys.h": '#include <string>\n#include "engine/core/core.h"\n',
    "game/level/Level.cpp": '#include "game/level/Level.h"\n#include "game/shell/keys.h"\n',
    "game/level/Level.h": "#pragma once\n",
    "game/menu/Menu.h": '#include "game/shell/keys.h"\n',
    "game/register_game.cpp": '#include "game/level/Level.h"\n#include "game/menu/Menu.h"\n',
    "app/main.cpp": '#include "game/register_game.h"\n#include "engine/ui/ui.h"\n',
    "docs/architecture.md": f"# Floors\n\n{check_includes.DOC_BEGIN}\n{check_includes.DOC_END}\n",
}


class Checker(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for path, text in TREE.items():
            self.write(path, text)
        self.assertEqual(check_includes.run(self.root, write_doc=True), [])

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, path, text, append=False):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a" if append else "w", encoding="utf-8") as f:
            f.write(text)

    def test_the_tree_as_built_keeps_the_order(self):
        self.assertEqual(check_includes.run(self.root), [])
        with open(os.path.join(self.root, "docs/architecture.md"), encoding="utf-8") as f:
            picture = f.read()
        # Top floor first, each tree's folders inside it.
        self.assertLess(picture.index("app/"), picture.index("game/"))
        self.assertLess(picture.index("level   menu"), picture.index("shell"))
        self.assertIn("2   game/ itself", picture)

    def test_a_planted_fault_fails_and_is_named(self):
        cases = [
            # (file, line appended, what the message says)
            ("game/shell/keys.h", '#include "game/level/Level.h"\n',
             'game/shell/keys.h:3: "game/level/Level.h": shell (floor 0) includes level (floor 1), above it'),
            ("game/level/Level.cpp", '#include "game/menu/Menu.h"\n',
             "level (floor 1) includes menu (floor 1), beside it"),
            ("game/menu/Menu.h", '#include "game/register_game.h"\n', "menu (floor 1) includes . (floor 2), above it"),
            ("game/level/Level.h", '#include "app/main.h"\n', "game/ includes app/, which is not below it"),
            ("engine/core/core.h", '#include "game/shell/keys.h"\n', "engine/ includes game/, which is not below it"),
            ("engine/ui/ui.h", '#include "engine/render/render.h"\n',
             "ui (floor 1) includes render (floor 2), above it"),
            ("game/level/Level.cpp", "#include <SDL.h>\n", "<SDL.h>: game/ reaches libraries through engine/ only"),
            ("game/level/Level.cpp", '#include "Level.h"\n', "write includes from the repository root"),
            ("game/level/Level.cpp", '#include "game/garage/Car.h"\n', "game/garage stands on no floor"),
        ]
        for path, line, message in cases:
            with self.subTest(planted=f"{path}: {line.strip()}"):
                with open(os.path.join(self.root, path), encoding="utf-8") as f:
                    before = f.read()
                self.write(path, line, append=True)
                errors = check_includes.run(self.root)
                self.write(path, before)
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(message, errors[0])

    def test_floors_and_deps_against_the_tree_fail(self):
        engine = TREE["engine/CMakeLists.txt"]
        cases = [
            # A folder with sources on no floor, and a floor naming no folder.
            ("game/garage/Car.h", "#pragma once\n", "game/CMakeLists.txt: game/garage stands on no floor"),
            ("game/CMakeLists.txt", "# floor 3: tow\n", "tow is on a floor but is no folder of game/ with sources"),
            ("game/CMakeLists.txt", "# floor 4: tow\n", "floor 4 where floor 3 comes"),
            # DEPS that point up, and an include the module's DEPS do not reach (it would not link).
            ("engine/CMakeLists.txt", engine.replace("mh_core engine/core)", "mh_core engine/core DEPS mh_ui)"),
             "mh_core (floor 0) DEPS mh_ui (floor 1), which is not below it"),
            ("engine/CMakeLists.txt", engine.replace("DEPS mh_ui Threads", "DEPS mh_core Threads"),
             'engine/render/render.cpp:3: "engine/ui/ui.h": mh_render\'s DEPS do not reach mh_ui'),
        ]
        for path, text, message in cases:
            with self.subTest(planted=f"{path}: {text.strip()[:60]}"):
                full = os.path.join(self.root, path)
                before = None
                if os.path.exists(full):
                    with open(full, encoding="utf-8") as f:
                        before = f.read()
                self.write(path, text, append=path.startswith("game/CMakeLists"))
                errors = check_includes.run(self.root)
                if before is None:
                    os.remove(full)
                else:
                    self.write(path, before)
                self.assertTrue(any(message in e for e in errors), errors)

    def test_the_picture_follows_the_floors(self):
        # A folder moved to another floor: the picture no longer shows the order until redrawn.
        self.write("game/CMakeLists.txt", "# floor 0: shell\n# floor 1: menu\n# floor 2: level\n# floor 3: .\n")
        errors = check_includes.run(self.root)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("docs/architecture.md: its picture of the floors is not the order", errors[0])
        self.assertEqual(check_includes.run(self.root, write_doc=True), [])
        self.assertEqual(check_includes.run(self.root), [])

    def test_the_command_fails_on_a_fault(self):
        script = os.path.join(SCRIPTS, "check_includes.py")
        ok = subprocess.run([sys.executable, "-B", script, "--root", self.root], capture_output=True, text=True)
        self.assertEqual(ok.returncode, 0, ok.stderr)
        self.write("game/shell/keys.h", '#include "game/menu/Menu.h"\n', append=True)
        bad = subprocess.run([sys.executable, "-B", script, "--root", self.root], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 1)
        self.assertIn("shell (floor 0) includes menu (floor 1), above it", bad.stderr)


if __name__ == "__main__":
    unittest.main()
