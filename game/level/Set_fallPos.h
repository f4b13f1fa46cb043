// Puts its object back where it first was: the first switch-on remembers the world pose,
// every switch-on (that one included) restores it. Switching an object that fell off a
// ledge or got stuck off and on again therefore brings it back. Only the pose is touched.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Set_fallPos : public mh::Component {
 public:
  mh::Vec3 Prev_pos;
  int i = 0;
  mh::Quat Prev_rot;

  static void describe(mh::TypeBuilder<Set_fallPos>& t);
  void onEnable() override;
};

}  // namespace game
