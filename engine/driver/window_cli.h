// The game in a window and in pictures, for the command line: `mudhaul` with a display,
// `--window`, and `--screenshot FILE` (with `--scene`, `--scenario`, `--frames`, `--size`).
#pragma once

#include <functional>
#include <string>

#include "engine/driver/game_host.h"

namespace mh {

struct WindowCliOptions {
  std::string screenshot;  // a PNG to write offscreen; empty: play in a window
  std::string scene;       // start here instead of the start-up scene
  std::string scenario;    // run this scenario (in the window, or before the picture)
  std::string prefs;       // the save file; empty: a fresh temporary store
  std::string assets;
  int frames = -1;  // frames to run before the picture (-1: 1 after a scene or launch,
                    // 0 after a scenario); in a window, a limit (-1: until closed)
  int width = 1280, height = 720;
  unsigned long long seed = 12345;
  bool verbose = false;
  RegisterFn registerGame;
  std::function<void()> resetStatics;
};

// True when `mudhaul` with no mode flag should open a window: an X or Wayland display.
bool windowAvailable();
// "1280x720" -> 1280, 720; false for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
// Runs the picture or the window; the process's exit code (0 when all went well; a
// scenario that fails gives 1, as the headless runner does).
int runWindowCli(const WindowCliOptions& options);

}  // namespace mh
