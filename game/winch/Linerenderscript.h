// On every winch point (tagged "winchtag"): while switched on, draws the point's cable
// polyline from the point (offset by `PointAlongline`) to `destination` each frame.
// `resettarget()` makes this point the target of the player's truck's pull.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Polyline;
}

namespace game {

class Linerenderscript : public mh::Component {
 public:
  static constexpr float kWidth = 0.1f;
  static constexpr float kPullSpeed = 10.0f;  // a mover added by a pull

  mh::Polyline* linerenderer = nullptr;  // looked up again every frame before its use
  mh::Handle<mh::GameObject> destination;
  float dist = 0;
  mh::Vec3 PointAlongline;

  static void describe(mh::TypeBuilder<Linerenderscript>& t);
  std::string validate() const override;

  void update() override;
  void resettarget();
};

}  // namespace game
