// One button of the level grid. It shows its lock mark (child 1) each time it is switched on
// while its level is above the highest unlocked one; a tap on an open level stores the level
// number and opens the menu's loading screen, whose delayed loader starts the level scene.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Myval : public mh::Component {
 public:
  int MyLevNum = 0;

  static constexpr int kLockChild = 1;

  static void describe(mh::TypeBuilder<Myval>& t);
  std::string validate() const override;

  void onEnable() override;
  void Play_lev();
};

}  // namespace game
