// The stopwatch of a level: counts physics steps up into seconds and minutes and never ends
// anything. Only the scene stops it (TimerOn).
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class Timer_Script1 : public mh::Component {
 public:
  float Minutes = 0;
  float Sec_ = 0;
  float Milli_ = 0;
  mh::Handle<mh::Text> Timerdisplay;
  bool TimerOn = false;

  static void describe(mh::TypeBuilder<Timer_Script1>& t);

  void start() override;
  void fixedUpdate() override;
};

}  // namespace game
