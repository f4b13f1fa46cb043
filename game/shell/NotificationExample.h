// Schedules the two "come back" reminders (one day and three hours ahead) each time its
// scene starts. Earlier reminders stay scheduled; CancelAll removes every pending one. With the
// player's REMINDERS switch off nothing is scheduled.
#pragma once

#include "engine/core/engine.h"

namespace game {

class NotificationExample : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<NotificationExample>& t) {
    t.action("ScheduleCustomday", &NotificationExample::ScheduleCustomday);
    t.action("ScheduleCustom", &NotificationExample::ScheduleCustom);
    t.action("CancelAll", &NotificationExample::CancelAll);
  }
  void start() override;
  void ScheduleCustomday();
  void ScheduleCustom(int timesecs);
  void CancelAll();
};

}  // namespace game
