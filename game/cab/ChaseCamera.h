// The chase camera on a truck: a child of the truck that rides with it as placed in the scene
// while the truck is near level, so on flat going it is exactly the camera the level was made
// with. Tipped further (nose up a face, down a drop, across a side slope) it turns back
// towards level and rises, instead of swinging under the ledge the truck is climbing or into
// the bank beside it. And whatever stands between the truck and it (the ground, a bank, a
// rock, a stump) brings it in at once, in front of that, to ease back out once clear.
#pragma once

#include <limits>

#include "engine/core/engine.h"

namespace game {

class ChaseCamera : public mh::Component {
 public:
  float levelFrom = 16;     // degrees of tilt the camera rides through as placed
  float levelFull = 30;     // degrees of tilt from which it stays level
  float rise = 1.5f;        // metres higher once level
  float lookHeight = 1.2f;  // the point kept in view: this far above the truck's origin
  float margin = 0.4f;      // kept from whatever is in the way
  float nearest = 1.5f;     // never nearer the point than this
  float easeOut = 6;        // metres a second back out once clear

  static void describe(mh::TypeBuilder<ChaseCamera>& t);
  std::string validate() const override;
  void awake() override;
  void lateUpdate() override;

  // How much of the way to level the camera is at a tilt (degrees): 0 up to levelFrom, 1
  // from levelFull, smooth between.
  float levelling(float tiltDegrees) const;

 private:
  mh::Vec3 restPosition_;
  mh::Quat restRotation_;
  float reach_ = std::numeric_limits<float>::infinity();  // how far out it may stand now
  bool placed_ = false;                                   // moved off its rest pose by the last frame
  float clearDistance(mh::GameObject& truck, mh::Vec3 from, mh::Vec3 to) const;
};

}  // namespace game
