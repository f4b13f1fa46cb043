// The start-up scene's controller: on its first frame it writes the launch keys and starts
// the routine that loads the menu scene "Main" after ten seconds of scaled time.
#pragma once

#include "engine/core/engine.h"

namespace game {

class AutoLoadMenuScene : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<AutoLoadMenuScene>&) {}
  void start() override;
  // Waits `waitTime` seconds of scaled time, then loads "Main".
  mh::Routine LoadMenuScene(float waitTime);
};

}  // namespace game
