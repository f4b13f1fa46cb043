// Local reminders: our stand-in for a phone's notification service. A reminder is scheduled
// with a delay and shown by the system once due; until then it is pending and can be
// cancelled. Pending reminders live in the save database (one key of the preference store),
// so they outlive the process, and `mudhaul --notifications` lists them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace mh {

class PrefStore;

struct Reminder {
  int id = 0;
  std::int64_t due = 0;  // wall-clock time, seconds since the Unix epoch
  std::string title;
  std::string message;
  std::string ticker;
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string smallIcon;
  Color smallIconColor{1, 1, 1, 1};
  std::string largeIcon;
  bool operator==(const Reminder&) const = default;
};

// The scheduled reminders of one save. Reads and writes go through the store, so a schedule
// made in a frame is saved with that frame's commit.
class ReminderBook {
 public:
  // The store key the list lives under; kept apart from the game's progress keys.
  static constexpr const char* kKey = "mudhaul.reminders";

  explicit ReminderBook(PrefStore& store) : store_(store) {}

  // Adds a reminder; reminders already due by `now` are dropped from the list (shown).
  void schedule(const Reminder& r, std::int64_t now);
  void cancelAll();
  // Reminders due after `now`, soonest first.
  std::vector<Reminder> pending(std::int64_t now) const;
  // Everything stored, in scheduling order. A damaged list reads as empty.
  std::vector<Reminder> all() const;

 private:
  PrefStore& store_;
  void write(const std::vector<Reminder>& list);
};

// One line per pending reminder, soonest first, for people: its due time in UTC, how far
// ahead it is, its id, title and message.
std::string describePending(const std::vector<Reminder>& pending, std::int64_t now);

// `mudhaul --notifications`: prints the pending reminders of the save at `prefsPath`.
// What opening the save did (a repair, a recovery, a read-only save) goes to `err`. Returns
// the process exit code (0; 1 when the save cannot be read).
int printPendingReminders(const std::string& prefsPath, std::FILE* out, std::int64_t now, std::FILE* err = stderr);

std::int64_t wallClockSeconds();

}  // namespace mh
