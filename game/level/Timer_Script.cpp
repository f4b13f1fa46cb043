#include "game/level/Timer_Script.h"

#include <cmath>
#include <cstdio>

#include "game/level/InputManager_.h"

namespace game {

namespace {
std::string plainNumber(float v) {
  char buf[32];
  if (v == std::floor(v) && std::fabs(v) < 1e9f)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

std::string clockText(float minutes, float seconds, float steps) {
  return plainNumber(minutes) + ":" + plainNumber(seconds) + ":" + plainNumber(steps);
}

void Timer_Script::describe(mh::TypeBuilder<Timer_Script>& t) {
  t.field("Minutes", &Timer_Script::Minutes);
  t.field("Sec_", &Timer_Script::Sec_);
  t.field("Milli_", &Timer_Script::Milli_);
  t.field("Timerdisplay", &Timer_Script::Timerdisplay);
  t.field("TimerOn", &Timer_Script::TimerOn);
  t.action("Continue_afterwatchvideo", &Timer_Script::Continue_afterwatchvideo);
  t.action("Continue_withGoldCoins", &Timer_Script::Continue_withGoldCoins);
}

void Timer_Script::start() {
  engine().time().setTimeScale(1);
  // 2:00 is held as 1:60, so the seconds part never shows 0 while time remains.
  if (Sec_ == 0 && Minutes >= 1) {
    Minutes = Minutes - 1;
    Sec_ = 60;
  }
}

void Timer_Script::fixedUpdate() {
  if (TimerOn) return;
  if (Minutes <= 0 && Sec_ <= 0) {
    // A clock set to 0:0 (or below) has no second left to count down: it would pass zero
    // and run on into negative seconds, so it runs out on its first step instead.
    expire();
  } else if (Milli_ < 59) {
    Milli_ = Milli_ + 1;
  } else {
    Milli_ = 0;
    Sec_ = Sec_ - 1;
    if (Sec_ == 0) {
      if (Minutes == 0) {
        expire();
      } else {
        Minutes = Minutes - 1;
        Sec_ = 60;
      }
    }
  }
  if (Timerdisplay) Timerdisplay->text = clockText(Minutes, Sec_, Milli_);
}

void Timer_Script::expire() {
  Minutes = 0;
  Sec_ = 0;
  Milli_ = 0;
  TimerOn = true;
  if (InputManager_::im && InputManager_::im->_Levelfailed)
    InputManager_::im->_Levelfailed->setActive(true);
  else
    engine().log().warning("Timer_Script: time is up but no level controller is running");
  setEnabled(false);
}

void Timer_Script::Continue_afterwatchvideo() {
  setEnabled(true);
  Sec_ = 10;
  TimerOn = false;
}

void Timer_Script::Continue_withGoldCoins() { Continue_afterwatchvideo(); }

}  // namespace game
