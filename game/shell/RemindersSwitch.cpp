/*
 * Stores the reminders flag that scheduling checks first. Turning it off also cancels what is
 * already pending; turning it on schedules nothing by itself.
 */
#include "game/shell/RemindersSwitch.h"

#include "engine/services/services.h"
#include "game/shell/progress.h"

namespace game {

void RemindersSwitch::describe(mh::TypeBuilder<RemindersSwitch>& t) { describeSwitch(t, "toggle"); }

int RemindersSwitch::state() { return Progress(engine()).get(keys::remindersOn) != 0 ? 1 : 0; }

void RemindersSwitch::setState(int state) {
  Progress(engine()).set(keys::remindersOn, state);
  if (state == 0) {
    mh::services(engine()).cancelAllReminders();
    engine().log().info("reminders off: the pending ones are cancelled");
  }
}

}  // namespace game
