// The autopilot: drives the current truck along a route of waypoints in the headless game
// and writes what it did as scenario lines (`drive ...`, `wait N frames`), so a level's
// solution is recorded rather than typed. It runs each line it writes through the scenario
// runner on the same game, so the file it writes replays the drive frame for frame.
#pragma once

#include <string>

#include "app/headless_driver.h"

namespace mh {

struct AutopilotOptions {
  std::string route;             // REF of the object whose children, in order, are the waypoints
  std::string finish;            // REF shown when the drive has arrived (the level's complete panel)
  std::string failed;            // REF shown when the drive has failed; empty: none
  float cruiseKmh = 30;          // speed on the flat and straight
  float slowKmh = 12;            // speed into a sharp turn and down a steep descent
  int decisionFrames = 15;       // frames between two looks at the route
  long long maxFrames = 36'000;  // ten minutes of play, then it gives up
};

struct AutopilotResult {
  bool arrived = false;
  std::string lines;  // the drive as scenario lines, one a line
  std::string error;  // why it did not arrive
  long long frames = 0;
};

// Drives from wherever the game stands now (after the caller's own set-up lines).
AutopilotResult runAutopilot(HeadlessDriver& driver, const AutopilotOptions& options);

}  // namespace mh
