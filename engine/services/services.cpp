/*
 * Loads the game configuration at construction, keeps reminders in the save's preference store and
 * hands accepted links to a replaceable opener. The default opener starts a child process and
 * records its id in children_. Each endFrame with ids waiting, and the destructor, polls that list
 * so finished children don't stay behind as zombies.
 */
#include "engine/services/services.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "engine/prefs/prefs_system.h"

namespace mh {

namespace {

std::string configDir(const std::string& assetDir) {
  if (!assetDir.empty()) return assetDir;
  if (const char* env = std::getenv("MUDHAUL_ASSETS"); env && *env) return env;
  return MH_ASSET_DIR;
}

}  // namespace

Services::Services(Engine& engine, const std::string& assetDir) : engine_(engine), clock_(wallClockSeconds) {
  std::string error;
  if (!loadGameConfig(configDir(assetDir) + "/config/game.json", config_, error))
    engine_.log().error("configuration: " + error + "; using defaults");
  opener_ = [this](const std::string& url, std::string& err) {
    int pid = 0;
    if (!spawnPlatformOpener(url, pid, err)) return false;
    children_.push_back(pid);
    return true;
  };
}

Services::~Services() { reap(); }

void Services::scheduleReminder(Reminder r, std::int64_t delaySeconds) {
  // A single clock reading serves as both the base of the due time and the cutoff for old entries:
  // at 1000 with a delay of 60, the reminder is due at 1060.
  std::int64_t t = now();
  r.due = t + delaySeconds;
  ReminderBook(prefs(engine_)).schedule(r, t);
}

void Services::cancelAllReminders() { ReminderBook(prefs(engine_)).cancelAll(); }

std::vector<Reminder> Services::pendingReminders() const { return ReminderBook(prefs(engine_)).pending(now()); }

bool Services::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    engine_.log().info("link refused (only https:// addresses are opened): \"" + url + "\"");
    return false;
  }
  engine_.log().info("opening " + url);
  std::string error;
  if (!opener_ || !opener_(url, error)) {
    engine_.log().info("link not opened: " + (error.empty() ? std::string("no opener") : error));
    return false;
  }
  return true;
}

void Services::endFrame() {
  if (!children_.empty()) reap();
}

void Services::reap() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    // WNOHANG keeps the frame from blocking: a child still running gives 0, and its id stays for
    // the next poll.
    return waitpid(pid, &status, WNOHANG) != 0;  // done, or not ours any more
  });
}

}  // namespace mh
