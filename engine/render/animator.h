// An animation controller as plain data: the state it plays, on which layer, at which
// normalised time (0 = the state's first pose, 1 = its last). Components drive it by
// playing a named state at a chosen time each frame (the level's pedal graphics). A state
// in `states` may move the object: its local position goes from the rest pose by
// `poseOffset` scaled by the normalised time, so a pressed pedal visibly sinks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

class Animator : public Component {
 public:
  std::vector<std::string> states{"Anim"};  // the states this controller knows
  std::string state;                        // the state last played ("" before any)
  int layer = 0;
  float normalizedTime = 0;
  Vec3 poseOffset;  // local offset at normalised time 1

  static void describe(TypeBuilder<Animator>& t);
  void awake() override;
  // Plays `stateName` on `layerIndex` held at normalised time `t` (clamped to 0..1). An
  // unknown state leaves the controller as it was, with a warning in the log.
  void play(const std::string& stateName, int layerIndex, float t);

 private:
  Vec3 rest_;
};

void registerAnimatorComponents(Registry& r);

}  // namespace mh
