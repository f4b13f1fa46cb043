// Rewind of the last seconds of a level. While the level runs, a keyframe is kept every
// half second of physics steps in a ring of ten seconds: the physics world (every body,
// the trucks' wheels, contacts; engine/physics/physics_snapshot.h), the level's clocks
// (countdown and stopwatch, with whether the countdown still runs) and the winch (its cable
// and its WINCH button).
// RewindBack() (the HUD's button) goes back five seconds, or as far as the ring reaches;
// pressed again it goes five seconds further, as long as the ring has them. RewindFromFailed()
// (the level-failed panel's button) also closes the panel. The restore runs at the start of
// the next physics step, before its fixedUpdate calls, so the step goes on from the keyframe.
//
// Keyframes are taken where the physics state is complete (no moving body touches anything:
// the truck on its wheel rays), at the first such step from each half-second mark; when the
// truck keeps touching something for a whole second, one is taken anyway.
//
// While a card has taken the player's controls (a level's end) no keyframes are taken: the
// world that runs on under the card is not the player's drive, and a rewind from the card goes
// back from the moment it opened, so a run that timed out gets its clock back however long the
// player looked at the card.
//
// Off when "mudhaul.rewind" is 0: no keyframes, and the buttons are hidden.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace game {

class Timer_Script;
class Timer_Script1;
class Winch;

class Rewind : public mh::Component, public mh::PhysicsParticipant {
 public:
  int keyframeSteps = 30;                   // a keyframe each half second
  float historySeconds = 10;                // the ring holds this much
  float backSeconds = 5;                    // one press goes back this far
  mh::Handle<mh::GameObject> hudButton;     // shown while rewinding is switched on
  mh::Handle<mh::GameObject> failedButton;  // on the level-failed panel, likewise
  // Read-outs: physics steps of the level run so far (back to the keyframe's when rewound),
  // and rewinds made.
  int levelSteps = 0;
  int rewinds = 0;

  Rewind();
  ~Rewind() override;
  static void describe(mh::TypeBuilder<Rewind>& t);
  std::string validate() const override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void RewindBack();
  void RewindFromFailed();

  // For tests and benchmarks.
  bool on() const;
  int keyframes() const { return count_; }
  size_t bytes() const;  // memory of the ring, capacity included
  void takeKeyframeNow();
  // Goes back at once (between frames), as the buttons do at the next step.
  void rewindNow();
  // The level step of the newest keyframe at or before `step`, or -1 when the ring holds none.
  int keyframeAtOrBefore(int step) const;
  // Goes back at once to that keyframe (a ghost following the level's rewind); false when none.
  bool restoreAtOrBefore(int step);

  void stepBegin() override;
  mh::Handle<const mh::Component> self() const override { return this; }

 private:
  struct Keyframe;
  std::vector<std::unique_ptr<Keyframe>> ring_;
  int head_ = 0;   // the next slot to write
  int count_ = 0;  // keyframes held
  int sinceMark_ = 0;
  int heldAt_ = -1;  // the level step a card took the controls at, -1 while they are the player's
  bool pending_ = false;
  bool registered_ = false;
  bool found_ = false;
  std::vector<mh::Handle<Timer_Script>> countdowns_;
  std::vector<mh::Handle<Timer_Script1>> stopwatches_;
  std::vector<mh::Handle<Winch>> winches_;
  int capacity() const;
  Keyframe& slot(int newest) const;  // 0 = the newest
  int newestAtOrBefore(int step) const;
  void restoreSlot(int pick);
  void capture(Keyframe& k);
  void restore(const Keyframe& k);
  void restoreNow();
  void showButtons();
};

}  // namespace game
