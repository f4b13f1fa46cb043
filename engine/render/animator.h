// An animation controller as plain data: the state it plays, on which layer, at which
// normalised time (0 = the state's first pose, 1 = its last). Components drive it by
// playing a named state at a chosen time each frame (the level's pedal graphics). A state
// in `states` may move the object: its local position goes from the rest pose by
// `poseOffset` scaled by the normalised time, so a pressed pedal visibly sinks.
//
// A state may also be a keyframed clip (an AnimationClip on the same object named after the
// state): playing it poses the clip's bones, objects below the animator, at that time.
//
// With a `speed` the controller also plays by itself, every frame, from the start each time it
// is switched on: the normalised time runs on by speed per second and, at the end, either
// starts again (`loop`) or holds the last pose and calls `onEnd` once (an animation's last
// event: confetti that has landed switches its animator off).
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
  float speed = 0;  // normalised time per second when it plays by itself; 0: held where played
  bool loop = false;
  CallList onEnd;

  static void describe(TypeBuilder<Animator>& t);
  // A scene that names a state holds its pose from the start (a driver seen in the garage).
  void awake() override;
  void onEnable() override;
  void update() override;
  // Plays `stateName` on `layerIndex` held at normalised time `t` (clamped to 0..1). An
  // unknown state leaves the controller as it was, with a warning in the log.
  void play(const std::string& stateName, int layerIndex, float t);
  // The object was moved (a control placed elsewhere on the screen): offsets are added to
  // this pose from now on, and the current one is shown there at once.
  void setRestPose(Vec3 rest);

 private:
  Vec3 rest_;
  bool ended_ = false;
};

// A keyframed clip: bones (paths of objects below the clip's object, "Arm/Hand") and, at
// each key time, every bone's local rotation (Euler degrees) and, when `positions` is not
// empty, its local position. Keys are listed bone by bone: bone b's key k is element
// b * times.size() + k. Between keys rotations are blended along the shorter arc and
// positions in a straight line; before the first key and after the last the end pose holds.
// With `colors` (one per key time) the Image on the clip's own object takes the colour blended
// between keys: a flash that fades in and out.
class AnimationClip : public Component {
 public:
  std::string stateName;
  std::vector<std::string> bones;
  std::vector<float> times;  // normalised, rising
  std::vector<Vec3> rotations;
  std::vector<Vec3> positions;
  std::vector<Color> colors;

  static void describe(TypeBuilder<AnimationClip>& t);
  std::string validate() const override;
  // Poses the bones at normalised time t.
  void sample(float t);
};

void registerAnimatorComponents(Registry& r);

}  // namespace mh
