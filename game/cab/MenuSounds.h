// Sounds of the screens rather than the trucks.
//
// UiTapSound: a short tap each time a button that does something is clicked, anywhere in the
// loaded scenes (pedals and steering, which act while held, make none). One per scene, on an
// object that stays switched on.
//
// MusicPlayer: the game's tune, looping from the scene's start; `volume` is its loudness in
// this scene (the menus play it up, the levels well under the engine). Like every sound it
// is heard under the master volume.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace game {

class UiTapSound : public mh::Component {
 public:
  std::string clip = "click";
  float volume = 0.6f;

  static void describe(mh::TypeBuilder<UiTapSound>& t);
  void onEnable() override;
  void update() override;

 private:
  std::uint64_t seen_ = 0;
};

class MusicPlayer : public mh::Component {
 public:
  std::string clip = "music";
  float volume = 0.5f;

  static void describe(mh::TypeBuilder<MusicPlayer>& t);
  void onEnable() override;
  void update() override;
  void onDisable() override;
  bool playing() const;

 private:
  int voice_ = -1;
  float applied_ = -1;
};

}  // namespace game
