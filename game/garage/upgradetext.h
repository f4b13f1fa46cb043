// The upgrade line of the current truck: the next level to upgrade to, or that it is at its
// maximum. Rewritten every frame on the Text of its own object.
#pragma once

#include "engine/core/engine.h"

namespace game {

class upgradetext : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<upgradetext>&) {}
  std::string validate() const override;
  void update() override;
};

}  // namespace game
