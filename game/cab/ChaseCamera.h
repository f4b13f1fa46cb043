// The chase camera on a truck: a child of the truck that rides with it as placed in the scene
// while the truck is near level, so on flat going it is exactly the camera the level was made
// with. Tipped further (nose up a face, down a drop, across a side slope) it turns back
// towards level and rises, instead of swinging under the ledge the truck is climbing or into
// the bank beside it. And whatever stands between the truck and it (the ground, a bank, a
// rock, a stump, and the trunks and crowns of the trees the ground is dressed with, which
// have no colliders) brings it in at once, in front of that, to ease back out once clear.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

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

  // A tree of the ground's dressing, as the renderer stands it: its foot and its sizes.
  struct Tree {
    mh::Vec3 foot;
    float across = 1, up = 1;  // the tree model's scale across and up
  };
  // Whether a world point lies in a tree's trunk or crown, grown by `pad` metres.
  static bool inTree(const Tree& t, mh::Vec3 p, float pad);
  // The dressed grounds' trees, as the renderer places them (built again when a ground changes).
  const std::vector<Tree>& trees();

 private:
  mh::Vec3 restPosition_;
  mh::Quat restRotation_;
  float reach_ = std::numeric_limits<float>::infinity();  // how far out it may stand now
  bool placed_ = false;                                   // moved off its rest pose by the last frame
  std::vector<Tree> trees_;
  uint64_t treesFor_ = 0;  // the grounds' revisions they were placed for
  float clearDistance(mh::GameObject& truck, mh::Vec3 from, mh::Vec3 to);
  float clearOfTrees(mh::Vec3 from, mh::Vec3 dir, float length);
};

}  // namespace game
