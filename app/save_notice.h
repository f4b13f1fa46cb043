// Tells the player on screen when progress is not being saved (a save that is read-only,
// locked by another program, unusable or someone else's), and tries again to write a
// read-only save at each scene change. The notice is a thin bar across the top of the screen
// that survives scene loads and takes no touches; it shows for a few seconds after each scene
// change (the top row of buttons is under it), and goes for good once saving works.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace mh {

class Text;

class SaveNotice : public EngineSystem {
 public:
  explicit SaveNotice(Engine& engine) : engine_(engine) {}
  void endFrame() override;  // after the store's commit of the frame

  static constexpr float kShowSeconds = 6;

  // The notice's root object while progress is not being saved (inactive between showings),
  // else null.
  GameObject* notice() const { return notice_; }

 private:
  Engine& engine_;
  std::uint64_t seenLoads_ = 0;
  GameObject* notice_ = nullptr;
  Text* text_ = nullptr;
  float shownUntil_ = 0;  // unscaled time
  void show(const std::string& text);
};

}  // namespace mh
