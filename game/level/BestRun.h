// The best run of each level: while a level runs, the truck's inputs of every physics step
// (the player's controls and scripted input, as the truck samples them before any component
// adds its own) are kept in a tape; when the level-complete panel opens, a run faster than
// the stored one is stored: its length in steps ("mudhaul.bestSteps<N>") and its tape
// ("mudhaul.bestRun<N>"). A rewind takes the tape back with the level's step count, so the
// tape is the run the player kept. A run continued after the level-failed panel (the bought
// ten seconds, a put-back truck) is not stored: it is not one drive from the start line.
//
// The tape's text: "1;" then runs of equal inputs "COUNT:T,B,S,H;" with each input as the
// eight hex digits of its float's bits (throttle, brake, steer, handbrake), so a replay gives
// the truck exactly the numbers it drove with. Replaying it from the level's start in a fresh
// game (the engine is deterministic) finishes at the stored step.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

class Rewind;

class BestRun : public mh::Component {
 public:
  // Read-outs: steps of the tape, the finish step of this run (0 before), and whether this
  // run was stored as the best.
  int recorded = 0;
  int finishStep = 0;
  bool storedBest = false;

  static void describe(mh::TypeBuilder<BestRun>& t);
  void fixedUpdate() override;
  void update() override;

  const std::vector<mh::VehicleInputs>& tape() const { return tape_; }
  static std::string encode(const std::vector<mh::VehicleInputs>& tape);
  // False for a text that is not a tape (a damaged or foreign value): nothing is replayed.
  static bool decode(const std::string& text, std::vector<mh::VehicleInputs>& out);
  // "0:42.5" for a run of 2550 steps.
  static std::string timeText(int steps);

 private:
  std::vector<mh::VehicleInputs> tape_;
  mh::Handle<Rewind> rewind_;
  mh::Handle<mh::VehicleController> truck_;
  bool looked_ = false;
  bool done_ = false;
  bool failedShown_ = false;
  int rewindsAtFail_ = 0;
  bool continued_ = false;
  mh::VehicleController* truck();
  Rewind* rewind();
  void finished();
};

// The best time of a level on a tile of the level grid, from the store: empty until the level
// has a best run.
class BestTimeLabel : public mh::Component {
 public:
  int level = 0;
  static void describe(mh::TypeBuilder<BestTimeLabel>& t);
  std::string validate() const override;
  void update() override;
};

}  // namespace game
