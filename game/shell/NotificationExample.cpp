/*
 * Builds a reminder and hands it to the platform services with a delay in seconds, once the stored
 * reminders flag allows it. The day-ahead call takes the same path with a fixed delay.
 */
#include "game/shell/NotificationExample.h"

#include "engine/services/services.h"
#include "game/shell/progress.h"

namespace game {

void NotificationExample::start() {
  ScheduleCustomday();
  ScheduleCustom(10800);
}

void NotificationExample::ScheduleCustomday() { ScheduleCustom(86400); }

void NotificationExample::ScheduleCustom(int timesecs) {
  if (Progress(engine()).get(keys::remindersOn) == 0) {
    engine().log().info("reminders are off: none scheduled");
    return;
  }
  mh::Services& s = mh::services(engine());
  mh::Reminder r;
  // A new random id for each reminder, so two of them share one only by chance.
  r.id = engine().random().range(0, 2147483647);
  r.title = s.config().displayName;
  r.message = "New Cars are waiting for you!";
  r.ticker = "Ticker";
  r.sound = r.vibrate = r.lights = true;
  r.smallIcon = s.config().notificationSmallIcon;
  r.smallIconColor = mh::Color(0, 0.5f, 0, 1);
  r.largeIcon = s.config().notificationLargeIcon;
  s.scheduleReminder(r, timesecs);
  engine().log().info("reminder scheduled in " + std::to_string(timesecs) + " s");
}

void NotificationExample::CancelAll() { mh::services(engine()).cancelAllReminders(); }

}  // namespace game
