// The finished mark on a level button of the grid: shown while the level is below the highest
// unlocked one (it has been driven to its finish), hidden otherwise. Recomputed every frame
// from the store, as the grid's other progress marks are.
#pragma once

#include "engine/core/engine.h"

namespace game {

class LevelDoneMark : public mh::Component {
 public:
  int level = 0;
  mh::Handle<mh::GameObject> mark;

  static void describe(mh::TypeBuilder<LevelDoneMark>& t);
  std::string validate() const override;
  void update() override;
};

}  // namespace game
