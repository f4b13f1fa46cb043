#include "game/level/LevelWeather.h"

namespace game {

void LevelWeather::describe(mh::TypeBuilder<LevelWeather>& t) {
  t.field("weather", &LevelWeather::weather);
  t.field("sun", &LevelWeather::sun);
}

std::string LevelWeather::validate() const {
  mh::Lighting l;
  if (!look(weather, l)) return "weather must be \"night\" or \"fog\", not \"" + weather + "\"";
  if (!sun) return "sun: the object with the scene's lighting is not set";
  if (!sun->getComponent<mh::SceneLighting>()) return "sun: the object has no SceneLighting";
  return {};
}

bool LevelWeather::look(const std::string& weather, mh::Lighting& out) {
  mh::Lighting l;
  if (weather == "night") {
    // Moonlight: faint and blue, enough to read the shape of the hills against the sky.
    l.sunColor = {0.13f, 0.16f, 0.27f, 1};
    l.ambientSky = {0.09f, 0.11f, 0.19f, 1};
    l.ambientGround = {0.03f, 0.03f, 0.05f, 1};
    l.skyColor = {0.02f, 0.03f, 0.09f, 1};
    l.fogColor = {0.04f, 0.05f, 0.09f, 1};
    l.fogDensity = 1.6f;
    l.sunGlow = 0.12f;
    l.headlamps = 2.2f;
  } else if (weather == "fog") {
    // A flat grey light from everywhere; the gate shows from a few route markers away.
    l.sunColor = {0.42f, 0.42f, 0.41f, 1};
    l.ambientSky = {0.66f, 0.68f, 0.70f, 1};
    l.ambientGround = {0.42f, 0.42f, 0.42f, 1};
    l.skyColor = {0.70f, 0.72f, 0.74f, 1};
    l.fogColor = {0.70f, 0.72f, 0.74f, 1};
    l.fogDensity = 9.0f;
    l.sunGlow = 0;
    l.headlamps = 0.7f;
  } else {
    return false;
  }
  out = l;
  return true;
}

void LevelWeather::onEnable() {
  auto* light = sun ? sun->getComponent<mh::SceneLighting>() : nullptr;
  mh::Lighting l;
  if (!light || !look(weather, l)) return;
  before_ = light->values();
  light->set(l);
  applied_ = true;
}

void LevelWeather::onDisable() {
  if (!applied_) return;
  applied_ = false;
  // The sun may go first when the scene unloads.
  if (auto* light = sun ? sun->getComponent<mh::SceneLighting>() : nullptr) light->set(before_);
}

}  // namespace game
