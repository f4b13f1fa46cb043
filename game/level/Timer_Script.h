// The countdown of a timed level, counted in physics steps (60 to a displayed second).
// At zero it shows the level controller's level-failed panel and switches itself off; the
// continue operations give ten more seconds.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class Timer_Script : public mh::Component {
 public:
  float Minutes = 0;
  float Sec_ = 0;
  float Milli_ = 0;  // physics steps within the current second, 0 to 59
  mh::Handle<mh::Text> Timerdisplay;
  bool TimerOn = false;  // true: the clock is stopped

  static void describe(mh::TypeBuilder<Timer_Script>& t);

  void start() override;
  void fixedUpdate() override;

  void Continue_afterwatchvideo();
  void Continue_withGoldCoins();

 private:
  void expire();
};

// "M:S:F" with each part a plain number: 1:5:30, 0:60:0.
std::string clockText(float minutes, float seconds, float steps);

}  // namespace game
