/*
 * Counts fixed steps upward with two carries, steps into seconds and seconds into minutes, and
 * formats the result with the countdown's clockText().
 */
#include "game/level/Timer_Script1.h"

#include "game/level/Timer_Script.h"

namespace game {

void Timer_Script1::describe(mh::TypeBuilder<Timer_Script1>& t) {
  t.field("Minutes", &Timer_Script1::Minutes);
  t.field("Sec_", &Timer_Script1::Sec_);
  t.field("Milli_", &Timer_Script1::Milli_);
  t.field("Timerdisplay", &Timer_Script1::Timerdisplay);
  t.field("TimerOn", &Timer_Script1::TimerOn);
}

void Timer_Script1::start() { engine().time().setTimeScale(1); }

void Timer_Script1::fixedUpdate() {
  if (!TimerOn) {
    // Steps run 0 to 59, so 0:59:59 becomes 1:0:0 on the next step.
    if (Milli_ < 59) {
      Milli_ = Milli_ + 1;
    } else {
      Sec_ = Sec_ + 1;
      Milli_ = 0;
      if (Sec_ > 59) {
        Minutes = Minutes + 1;
        Sec_ = 0;
      }
    }
  }
  // Written while stopped too, so a changed value still reaches the label.
  if (Timerdisplay) Timerdisplay->text = clockText(Minutes, Sec_, Milli_);
}

}  // namespace game
