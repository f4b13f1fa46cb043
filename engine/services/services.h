// The phone's services as a part of the engine: the game's configuration, local reminders
// and store links. Components reach it through services(engine()). Tests replace the clock
// and the link opener so nothing waits on real time and no browser opens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/game_config.h"
#include "engine/services/links.h"
#include "engine/services/reminders.h"

namespace mh {

class Services : public EngineSystem {
 public:
  // Reads the configuration from <assetDir>/config/game.json (the build's asset folder
  // when empty); a missing or malformed file leaves the defaults, with an error in the log.
  Services(Engine& engine, const std::string& assetDir);
  explicit Services(Engine& engine) : Services(engine, std::string()) {}
  ~Services() override;

  const GameConfig& config() const { return config_; }
  void setConfig(GameConfig c) { config_ = std::move(c); }

  // ---- reminders ----
  // Schedules `r` (its due time is set here) `delaySeconds` from now; kept in the save.
  void scheduleReminder(Reminder r, std::int64_t delaySeconds);
  void cancelAllReminders();
  std::vector<Reminder> pendingReminders() const;
  void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
  std::int64_t now() const { return clock_(); }

  // ---- store links ----
  // Hands an https:// address to the opener; anything else is refused with a log line.
  bool openUrl(const std::string& url);
  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

  void endFrame() override;  // reaps finished opener processes

 private:
  Engine& engine_;
  GameConfig config_;
  std::function<std::int64_t()> clock_;
  UrlOpener opener_;
  std::vector<int> children_;
  void reap();
};

inline Services& services(Engine& engine) { return engine.system<Services>(); }

}  // namespace mh
