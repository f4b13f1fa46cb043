// The best run of each level: while a level runs, the truck's inputs of every physics step
// (the player's controls and scripted input, as the truck samples them before any component
// adds its own) are kept in a tape, with what the run did with the winch between steps; when
// the level-complete panel opens, a run faster than the stored one is stored: its length in
// steps ("mudhaul.bestSteps<N>") and its tape ("mudhaul.bestRun<N>"). A rewind takes the tape
// back with the level's step count, so the tape is the run the player kept. A run continued
// after the level-failed panel (the bought ten seconds, a put-back truck) is not stored: it is
// not one drive from the start line. Nor is one whose rewind could not put the winch back as
// it was at that step (a cable let go since the keyframe, whose stake is gone): a replay from
// the start line would not meet the world the rewind made.
//
// The tape's text: "2;" then runs of equal inputs "COUNT:T,B,S,H;" with each input as the
// eight hex digits of its float's bits (throttle, brake, steer, handbrake), so a replay gives
// the truck exactly the numbers it drove with; then "|" and the winch's events, each at the
// step it came before (1 is the level's first): "wSTEP;" the WINCH button, "aSTEP:X,Y,Z;" the
// cable anchored at that world point (float bits again), "rSTEP;" the cable let go while the
// winch stayed on, "fSTEP;" and "gSTEP;" "Fire2" held and let go; then, after another "|", the
// truck it was driven with as store values, "KEY=iNUMBER;" or "KEY=fBITS;". Tapes of the first
// version ("1;", inputs only) and second ones without the truck still read. The tow button is not on the tape: no level
// has a car to tow, so its press changes nothing there. Replaying a tape from the level's start in a fresh game (the
// engine is deterministic) finishes at the stored step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

class Rewind;
class Winch;

// What a run did with the winch before one of its steps.
struct TapeEvent {
  enum class Kind : char { Winch = 'w', Anchor = 'a', Release = 'r', Fire2Down = 'f', Fire2Up = 'g' };
  int step = 1;  // the level's step (from 1) it came before
  Kind kind = Kind::Winch;
  mh::Vec3 point;              // where the cable was anchored (Anchor)
  std::uint64_t anchorId = 0;  // the anchor object while recording; not stored
};

struct RunTape {
  std::vector<mh::VehicleInputs> inputs;  // one per step
  std::vector<TapeEvent> events;          // in step order
  // The store's values that made the truck the run was driven with (which truck, its upgrades,
  // tyres, winch and tuning): a replay puts them in its own store, so a best run driven with
  // another truck than today's is replayed with that truck.
  std::vector<mh::PrefRecord> truck;
};

// Feeds a tape to a level's game step by step: the inputs as the truck's script input, and the
// winch as the player worked it, straight on the game's winch (a stake where the recorded one
// stood, not a tap through a camera). apply(step) goes before the frame that runs that step,
// one step a frame.
class TapeReplay {
 public:
  explicit TapeReplay(RunTape tape) : tape_(std::move(tape)) {}
  const RunTape& tape() const { return tape_; }
  int steps() const { return static_cast<int>(tape_.inputs.size()); }
  // False when the level has no truck to drive (nothing applied).
  bool apply(mh::Engine& e, int step);
  // Starts again from `step` (after a restore to the state before it).
  void seek(int step);
  // How the tape leaves the winch once the events up to `step` have been applied: the button,
  // whether a cable is out and whether "Fire2" is held.
  struct WinchAt {
    bool armed = false, anchored = false, fire2 = false;
  };
  WinchAt winchAt(int step) const;

 private:
  RunTape tape_;
  size_t next_ = 0;
  mh::Handle<mh::VehicleController> truck_;
  mh::Handle<Winch> winch_;
};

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

  const RunTape& tape() const { return tape_; }
  static std::string encode(const RunTape& tape);
  // False for a text that is not a tape (a damaged or foreign value): nothing is replayed.
  static bool decode(const std::string& text, RunTape& out);
  // The store's values that make the truck driven now (RunTape::truck).
  static std::vector<mh::PrefRecord> truckKeys(mh::Engine& e);
  // "0:42.5" for a run of 2550 steps.
  static std::string timeText(int steps);

 private:
  struct WinchSeen {
    bool armed = false, fire2 = false;
    std::uint64_t anchorId = 0;
  };
  RunTape tape_;
  WinchSeen seen_;  // as the tape's events leave it after the last recorded step
  mh::Handle<Rewind> rewind_;
  mh::Handle<mh::VehicleController> truck_;
  mh::Handle<Winch> winch_;
  bool winchBroken_ = false;
  bool looked_ = false;
  bool done_ = false;
  bool failedShown_ = false;
  int rewindsAtFail_ = 0;
  bool continued_ = false;
  mh::VehicleController* truck();
  Rewind* rewind();
  void finished();
  void recordWinch(int step);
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
