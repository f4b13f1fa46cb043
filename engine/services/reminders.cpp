/*
 * Keeps reminders as one JSON array under a single key of the preference store, and lists them for
 * people. The book holds no copy of its own: reading decodes the stored text entry by entry, and a
 * change writes the whole array back. The stored order is the order of scheduling; sorting by due
 * time happens only when the pending ones are asked for. The command-line listing opens the save
 * itself, reports what the log says about that, then goes through the same book.
 */
#include "engine/services/reminders.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace mh {

namespace {

using nlohmann::json;

json toJson(const Reminder& r) {
  return {{"id", r.id},
          {"due", r.due},
          {"title", r.title},
          {"message", r.message},
          {"ticker", r.ticker},
          {"sound", r.sound},
          {"vibrate", r.vibrate},
          {"lights", r.lights},
          {"smallIcon", r.smallIcon},
          {"smallIconColor", {r.smallIconColor.r, r.smallIconColor.g, r.smallIconColor.b, r.smallIconColor.a}},
          {"largeIcon", r.largeIcon}};
}

// False for an entry this build cannot read (wrong types, numbers out of range): the list is
// a value of the save, and a damaged save must not turn into a crash or a wrapped number.
bool fromJson(const json& j, Reminder& r) {
  if (!j.is_object()) return false;
  const auto id = j.find("id"), due = j.find("due");
  if (id == j.end() || due == j.end() || !id->is_number_integer() || !due->is_number_integer()) return false;
  // The library keeps non-negative parsed integers as unsigned, so each kind is compared in its
  // own type before narrowing. An id of 3000000000 is refused here; cast straight to int it would
  // become -1294967296.
  if (id->is_number_unsigned() ? id->get<std::uint64_t>() > INT32_MAX
                               : id->get<std::int64_t>() < INT32_MIN || id->get<std::int64_t>() > INT32_MAX)
    return false;
  // A larger unsigned value would turn negative as int64 and make the reminder look long overdue.
  if (due->is_number_unsigned() && due->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
  r.id = static_cast<int>(id->get<std::int64_t>());
  r.due = due->get<std::int64_t>();
  // An absent key gives the default, but a present key of the wrong type makes value() throw;
  // all() catches that and drops this entry alone.
  r.title = j.value("title", "");
  r.message = j.value("message", "");
  r.ticker = j.value("ticker", "");
  r.sound = j.value("sound", true);
  r.vibrate = j.value("vibrate", true);
  r.lights = j.value("lights", true);
  r.smallIcon = j.value("smallIcon", "");
  if (auto c = j.find("smallIconColor"); c != j.end() && c->is_array() && c->size() == 4) {
    float rgba[4];
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      const json& e = (*c)[static_cast<std::size_t>(k)];
      const double v = e.is_number() ? e.get<double>() : -1;
      // Once one component fails, ok stays false and the whole colour is ignored: [1, 0.5, 2, 1]
      // leaves the default white instead of a half-read colour.
      ok = ok && v >= 0 && v <= 1;
      rgba[k] = ok ? static_cast<float>(v) : 0;
    }
    if (ok) r.smallIconColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  r.largeIcon = j.value("largeIcon", "");
  return true;
}

std::string utc(std::int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// Expects s of 0 or more, which holds for reminders from pending(). For example 93784 seconds is 1
// day, 2 hours, 3 minutes and 4 seconds: "in 1d 02:03:04".
std::string ahead(std::int64_t s) {
  long long d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60, sec = s % 60;
  char buf[48];
  if (d > 0)
    std::snprintf(buf, sizeof buf, "in %lldd %02lld:%02lld:%02lld", d, h, m, sec);
  else
    std::snprintf(buf, sizeof buf, "in %02lld:%02lld:%02lld", h, m, sec);
  return buf;
}

}  // namespace

std::vector<Reminder> ReminderBook::all() const {
  std::vector<Reminder> out;
  std::string text = store_.getString(kKey);
  if (text.empty()) return out;
  json doc = json::parse(text, nullptr, false);
  // A text that failed to parse comes back as a discarded value, which is not an array either, so
  // this one test covers both cases.
  if (!doc.is_array()) return out;
  for (const auto& j : doc) {
    Reminder r;
    try {
      if (fromJson(j, r)) out.push_back(std::move(r));
    } catch (const json::exception&) {
      // One damaged entry must not hide the others.
    }
  }
  return out;
}

void ReminderBook::write(const std::vector<Reminder>& list) {
  json doc = json::array();
  for (const auto& r : list) doc.push_back(toJson(r));
  store_.setString(kKey, doc.dump());
}

// Ids are not compared, so scheduling the same id twice keeps both entries. Since the list is
// rebuilt from what all() could read, damaged entries disappear from the save here.
void ReminderBook::schedule(const Reminder& r, std::int64_t now) {
  std::vector<Reminder> list = all();
  // Dropping comes before adding, so the new reminder is stored even when it is already due; the
  // next call removes it.
  std::erase_if(list, [now](const Reminder& x) { return x.due <= now; });
  list.push_back(r);
  write(list);
}

void ReminderBook::cancelAll() { write({}); }

std::vector<Reminder> ReminderBook::pending(std::int64_t now) const {
  std::vector<Reminder> list = all();
  std::erase_if(list, [now](const Reminder& x) { return x.due <= now; });
  // Stable, so reminders due in the same second stay in the order they were scheduled.
  std::stable_sort(list.begin(), list.end(), [](const Reminder& a, const Reminder& b) { return a.due < b.due; });
  return list;
}

std::string describePending(const std::vector<Reminder>& pending, std::int64_t now) {
  if (pending.empty()) return "no reminders pending\n";
  std::string s = std::to_string(pending.size()) + (pending.size() == 1 ? " reminder" : " reminders") + " pending:\n";
  for (const auto& r : pending)
    s += "  " + utc(r.due) + "  " + ahead(r.due - now) + "  #" + std::to_string(r.id) + "  " + r.title + ": " +
         r.message + "\n";
  return s;
}

int printPendingReminders(const std::string& prefsPath, std::FILE* out, std::int64_t now, std::FILE* err) {
  std::error_code ec;
  // With the error code overload a path that cannot be examined counts as missing instead of
  // throwing.
  if (prefsPath.empty() || !std::filesystem::exists(prefsPath, ec)) {
    std::fprintf(out, "no reminders pending (no save at %s)\n", prefsPath.empty() ? "(none)" : prefsPath.c_str());
    return 0;
  }
  Log log;
  PrefStore store(prefsPath, &log);
  // Whatever opening the save did (moved a damaged one aside, recovered values, found it
  // read-only) is said, so "no reminders pending" never hides it.
  for (const auto& l : log.lines())
    if (l.level != LogLevel::Info) std::fprintf(err, "mudhaul: %s\n", l.text.c_str());
  // A read-only save can still be listed; only a store that is neither persistent nor read-only
  // ends with exit code 1.
  if (!store.persistent() && !store.readOnly()) return 1;
  std::fputs(describePending(ReminderBook(store).pending(now), now).c_str(), out);
  return 0;
}

std::int64_t wallClockSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace mh
