// The game's configuration file (assets/config/game.json): the display name, the icons of
// the reminders, the two store pages and the ad networks' identifiers. These are values a
// publisher changes without touching code, so none of them is written in a component.
#pragma once

#include <string>
#include <vector>

namespace mh {

struct GameConfig {
  std::string displayName = "Mudhaul";
  std::string notificationSmallIcon = "message";
  std::string notificationLargeIcon = "app_icon";
  // Empty until the file names them: an empty address is refused like any non-https one.
  std::string appStorePage;        // this game's page in the store
  std::string developerStorePage;  // the developer's page: "more games"

  struct FirstAdNetwork {
    std::string appId;
    std::vector<std::string> interstitialIds;  // five value tiers, the most valuable first
    std::string rewardedVideoId;
  } firstAdNetwork;
  struct SecondAdNetwork {
    std::string gameId;
    bool testMode = false;
  } secondAdNetwork;
  // A show whose network never answers closes after this many seconds, and the game goes on.
  float adShowTimeoutSeconds = 60;
};

// Reads a configuration text. Keys that are absent keep their defaults; a key of the wrong
// type or malformed JSON is an error (false, with the reason in `error`, `out` unchanged).
bool parseGameConfig(const std::string& jsonText, GameConfig& out, std::string& error);
// The same for a file; a missing file is an error too.
bool loadGameConfig(const std::string& path, GameConfig& out, std::string& error);

}  // namespace mh
