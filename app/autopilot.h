// The autopilot: drives the current truck along a route of waypoints in the headless game
// and writes what it did as scenario lines (`drive ...`, `wait N frames`), so a level's
// solution is recorded rather than typed. It runs each line it writes through the scenario
// runner on the same game, so the file it writes replays the drive frame for frame.
//
// With winch points it also winches: each child of `winchPoints`, in order, is one use; its
// position is the world point to tap (a stump's face, the ground over a brow) and its child
// "Stop" the point on the route where the truck stops to use it. Reaching a stop, the
// autopilot brakes to a standstill, clicks the winch button, taps the anchor point (`tap
// world`), reels in on full throttle until the truck is at the anchor or can go no further,
// clicks the button again to release, and drives on along the route.
#pragma once

#include <string>

#include "app/headless_driver.h"

namespace mh {

struct AutopilotOptions {
  std::string route;                 // REF of the object whose children, in order, are the waypoints
  std::string finish;                // REF shown when the drive has arrived (the level's complete panel)
  std::string failed;                // REF shown when the drive has failed; empty: none
  float cruiseKmh = 30;              // speed on the flat and straight
  float slowKmh = 12;                // speed into a sharp turn and down a steep descent
  int decisionFrames = 15;           // frames between two looks at the route
  std::string winchPoints;           // REF of the object whose children are the winch uses; empty: none
  std::string winchButton;           // REF of the button that arms and releases the winch
  std::string anchorTag = "anchor";  // the tag of the anchor a tap places
  float stopRadius = 3.0f;           // metres from a winch stop at which the truck stops for it
  float arrivedRadius = 1.5f;        // metres from the truck's centre to the anchor: there, release
  float winchTimeout = 90.0f;        // seconds of reeling in before the autopilot gives up
  long long maxFrames = 36'000;      // ten minutes of play, then it gives up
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
