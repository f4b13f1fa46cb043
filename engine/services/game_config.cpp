/*
 * Turns a JSON text into the game's settings, all or nothing. Parsing fills a copy of the caller's
 * settings key by key through two small helpers and hands it back only once everything has passed.
 * The helpers report trouble through one shared error string, which is tested after each section
 * before the next one is read. The file loader only reads the text and puts the path in front of
 * the reason.
 */
#include "engine/services/game_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mh {

namespace {

using nlohmann::json;

// Copies j[key] into out when present; false when it has the wrong type.
template <class T>
bool read(const json& j, const char* key, T& out, std::string& error, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    error = where + key + ": wrong type";
    return false;
  }
  return true;
}

// Null has two meanings: the section is absent (error untouched) or is not an object (error set).
// Callers must therefore test error after the block: with "store": 5 the block is skipped and the
// test behind it fails the parse.
const json* section(const json& j, const char* key, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return nullptr;
  if (!it->is_object()) {
    error = std::string(key) + " must be an object";
    return nullptr;
  }
  return &*it;
}

}  // namespace

bool parseGameConfig(const std::string& jsonText, GameConfig& out, std::string& error) {
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Starting from out rather than a fresh GameConfig lets an absent key keep the value the caller
  // already had.
  GameConfig c = out;
  // Leftover text from an earlier call would read as a failed section below.
  error.clear();
  if (!read(doc, "displayName", c.displayName, error, "")) return false;
  if (const json* n = section(doc, "notifications", error)) {
    if (!read(*n, "smallIcon", c.notificationSmallIcon, error, "notifications.")) return false;
    if (!read(*n, "largeIcon", c.notificationLargeIcon, error, "notifications.")) return false;
  }
  if (!error.empty()) return false;
  if (const json* s = section(doc, "store", error)) {
    if (!read(*s, "appPage", c.appStorePage, error, "store.")) return false;
    if (!read(*s, "developerPage", c.developerStorePage, error, "store.")) return false;
  }
  if (!error.empty()) return false;
  if (const json* a = section(doc, "firstAdNetwork", error)) {
    if (!read(*a, "appId", c.firstAdNetwork.appId, error, "firstAdNetwork.")) return false;
    if (!read(*a, "interstitialIds", c.firstAdNetwork.interstitialIds, error, "firstAdNetwork.")) return false;
    if (!read(*a, "rewardedVideoId", c.firstAdNetwork.rewardedVideoId, error, "firstAdNetwork.")) return false;
  }
  if (!error.empty()) return false;
  if (const json* a = section(doc, "secondAdNetwork", error)) {
    if (!read(*a, "gameId", c.secondAdNetwork.gameId, error, "secondAdNetwork.")) return false;
    if (!read(*a, "testMode", c.secondAdNetwork.testMode, error, "secondAdNetwork.")) return false;
  }
  if (!error.empty()) return false;
  if (const json* a = section(doc, "ads", error)) {
    if (!read(*a, "showTimeoutSeconds", c.adShowTimeoutSeconds, error, "ads.")) return false;
    // Written as a negation so that NaN would be refused along with 0 and negatives.
    if (!(c.adShowTimeoutSeconds > 0)) {
      error = "ads.showTimeoutSeconds: must be above 0";
      return false;
    }
  }
  if (!error.empty()) return false;
  out = std::move(c);
  return true;
}

bool loadGameConfig(const std::string& path, GameConfig& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!parseGameConfig(ss.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace mh
