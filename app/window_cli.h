// The game in a window and in pictures, for the command line: `mudhaul` with a display,
// `--window`, and `--screenshot FILE` (with `--scene`, `--scenario`, `--frames`, `--size`).
#pragma once

#include <string>

#include "app/app_options.h"

namespace mh {

// True when `mudhaul` with no mode flag should open a window: an X or Wayland display.
bool windowAvailable();
// "1280x720" -> 1280, 720; false for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
// Runs the picture (options.screenshot set) or the window; the process's exit code (0 when
// all went well; a scenario that fails gives 1, as the headless runner does). Frames: before
// the picture, 1 after a scene or launch and 0 after a scenario unless given; in a window, a
// limit (none unless given). An empty prefsPath is a fresh temporary store.
int runWindowCli(const AppOptions& options);
// With options.gles, makes every host's renderer draw its pictures through OpenGL ES 3.0 (the
// window's context is made in the same dialect by runWindowCli).
void applyGlDialect(AppOptions& options);

}  // namespace mh
