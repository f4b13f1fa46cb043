// Warns the driver before the truck rolls over. Each physics step it takes the roll the side
// gauge shows and the body's spin, looks `lookAhead` seconds ahead at that spin (slowed by
// `settle`: a truck's weight pulls a roll back, so a bounce's short sway is not a rollover), and compares
// the worse of the two rolls with the truck's tipping angle (measured per truck by tilting it
// in the physics until it falls over, and given as scene data): within `amberMargin` degrees
// the gauges turn amber, within `redMargin` red. Each rise sounds `clip` once; a rise from
// quiet is logged ("Rollover warning"), so a replayed drive can be checked for it. A level is
// held for `hold` seconds after the roll eases, so a bounce does not make the gauges flicker.
// Runs each physics step, on the pose and spin of that step.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class RolloverWarning : public mh::Component {
 public:
  float tipAngle = 45;  // degrees of roll past which the truck falls over
  float amberMargin = 9;
  float redMargin = 3;
  float lookAhead = 0.45f;                   // seconds
  float settle = 100;                        // degrees per second squared the truck's weight slows a roll by
  float hold = 0.6f;                         // seconds
  std::vector<mh::Handle<mh::Image>> rims;   // turn amber or red
  std::vector<mh::Handle<mh::Image>> faces;  // take a dark shade of it
  mh::Handle<mh::AudioSource> alarm;
  std::string clip = "rollover_warning";
  mh::Color amberColor{1.0f, 0.66f, 0.08f, 1};
  mh::Color redColor{0.96f, 0.16f, 0.1f, 1};

  // Readable state.
  int level = 0;            // 0 quiet, 1 amber, 2 red
  int warnings = 0;         // times the warning started from quiet
  float roll = 0;           // degrees, -180..180, as the side gauge shows it
  float predictedRoll = 0;  // the roll `lookAhead` seconds on at the present spin

  static void describe(mh::TypeBuilder<RolloverWarning>& t);
  std::string validate() const override;
  void start() override;
  void onDisable() override;
  void fixedUpdate() override;

  // The roll (degrees, -180..180) a rotation shows on the side gauge.
  static float rollOf(mh::Quat rotation);
  // The rotation after `seconds` of a constant spin (radians per second, world axes).
  static mh::Quat spun(mh::Quat rotation, mh::Vec3 angularVelocity, float seconds);
  // The roll `seconds` ahead: where the spin carries it, less what `settle` takes off the swing.
  static float ahead(float roll, float spunRoll, float settle, float seconds);
  // The level for the worse of two rolls against a tipping angle and its margins.
  static int levelFor(float roll, float predicted, float tipAngle, float amberMargin, float redMargin);

 private:
  std::vector<mh::Color> rimColors_, faceColors_;  // as the scene made them
  bool kept_ = false;
  float quietFor_ = 0;  // seconds the roll has asked for less than the shown level
  void show(int newLevel);
};

}  // namespace game
