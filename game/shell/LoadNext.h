// The delayed scene loader of a loading screen: each time its object is shown it loads
// "Main" (Tuning set) or "Game" a tenth of a second later, so the screen is drawn first.
#pragma once

#include "engine/core/engine.h"

namespace game {

class LoadNext : public mh::Component {
 public:
  bool Tuning = false;

  static void describe(mh::TypeBuilder<LoadNext>& t) {
    t.field("Tuning", &LoadNext::Tuning);
    t.action("checkscene", &LoadNext::checkscene);
  }
  void onEnable() override;
  void checkscene();
};

}  // namespace game
