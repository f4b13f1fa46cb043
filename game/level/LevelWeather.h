// The weather and light of one level: on its level object, it gives the scene's lighting
// (the SceneLighting on `sun`) the level's look while the level is the one being played, and
// gives back the look it found when the level is switched off or unloaded. "night": a dark
// blue moonlit sky, the world seen mostly in the trucks' head lamps; "fog": grey, with the
// country lost a few tens of metres away and the lamps on.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/render/lighting.h"

namespace game {

class LevelWeather : public mh::Component {
 public:
  std::string weather = "night";
  mh::Handle<mh::GameObject> sun;

  static void describe(mh::TypeBuilder<LevelWeather>& t);
  std::string validate() const override;
  void onEnable() override;
  void onDisable() override;

  // The look of a weather by name; false for a name that is none.
  static bool look(const std::string& weather, mh::Lighting& out);

 private:
  mh::Lighting before_;
  bool applied_ = false;
};

}  // namespace game
