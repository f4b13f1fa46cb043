// What one run of the game is made of: the game's hooks, where its files are, how it is seen,
// and what the command line asked for. The host, the headless driver, the scenario runner,
// the window and the picture all take this one set, so a choice is written in one place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_hooks.h"

namespace mh {

class GameHost;

// The most frames one count may ask for (`--frames`, a scenario's waits): 46 hours of play at
// 60 frames a second. Past it a count is a slip or an overflow, and is refused rather than
// wrapped into a count that ends at once.
inline constexpr long long kFrameLimit = 10'000'000;
// Frames a headless run without --frames plays: 15 seconds.
inline constexpr long long kHeadlessFrames = 900;

// The game's hooks (registerGame, resetStatics) come first, handed in by the executable: this
// layer knows no game of its own. A set of options is made from them, the rest as below.
struct AppOptions : GameHooks {
  AppOptions(GameHooks game = {}) : GameHooks(std::move(game)) {}

  // Called with every host made (at start and on each restart): the window attaches here.
  std::function<void(GameHost&)> onHostMade;

  std::string assetDir;  // empty: the build's asset folder
  // The save file. Empty: a bare GameHost keeps its store in memory, the headless driver (and
  // so a scenario) makes a fresh temporary file removed with it, and a player's launch uses
  // defaultPrefsPath().
  std::string prefsPath;
  // The random generator's seed: scenarios, pictures and tests repeat with this one; a
  // player's launch without --seed draws a fresh one.
  uint64_t seed = 12345;
  bool verbose = false;            // echo the debug log to stderr
  int width = 1280, height = 720;  // the screen: the window, pictures, and what taps see

  // What the command line asked for (see --help).
  std::string scenario;    // a scenario file to run
  std::string scene;       // start here instead of the build's start-up scene
  std::string screenshot;  // a PNG to render offscreen
  std::string exportSave;  // write the save (--prefs) to this file, and do nothing else
  std::string importSave;  // make the save (--prefs) hold this file's keys, and do nothing else
  long long frames = -1;   // -1: not given (each mode has its own default)
  bool headless = false, window = false, notifications = false, help = false, version = false;
  bool gles = false;  // --gles: the window and pictures draw through OpenGL ES 3.0, as a phone does
  bool seedGiven = false;
  // --autopilot: after the --scenario file's lines, drive the truck along this route (REF) until
  // `autopilotUntil` is shown, and print the drive as scenario lines.
  std::string autopilotRoute, autopilotUntil, autopilotFail;
  // --winch and --winch-button: the autopilot's winch uses (a REF whose children are anchor
  // points, each with a child "Stop") and the button that arms and releases the winch.
  std::string autopilotWinch, autopilotWinchButton;
  float autopilotCruiseKmh = 30;
  // --record: in the window, after the --scenario file's lines, play on at one physics step a
  // drawn frame and write what the player does to this file as scenario lines (until `autopilotUntil`
  // shows, when given, or the window closes).
  std::string record;
};

}  // namespace mh
