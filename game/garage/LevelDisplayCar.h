// The level line of the current truck ("Level " and its upgrades + 1), rewritten every
// frame on the Text of its own object.
#pragma once

#include "engine/core/engine.h"

namespace game {

class LevelDisplayCar : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<LevelDisplayCar>&) {}
  std::string validate() const override;
  void update() override;
};

}  // namespace game
