// Scrolls the texture of its object's look along its first axis by `Speed` texture widths
// every frame (running water), whatever the frame time.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Offset_ : public mh::Component {
 public:
  float Speed = 0.01f;

  static void describe(mh::TypeBuilder<Offset_>& t);
  std::string validate() const override;
  void update() override;
};

}  // namespace game
