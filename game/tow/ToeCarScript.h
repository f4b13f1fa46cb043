// On a towable car: while on (during a tow), draws the car's guide polyline from the car
// (offset by `PointAlongline`) to `destination` every frame.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Polyline;
}

namespace game {

class ToeCarScript : public mh::Component {
 public:
  static constexpr float kWidth = 0.1f;

  mh::Polyline* linerenderer = nullptr;  // looked up again every frame before its use
  mh::Handle<mh::GameObject> destination;
  float dist = 0;
  mh::Vec3 PointAlongline;

  static void describe(mh::TypeBuilder<ToeCarScript>& t);
  std::string validate() const override;
  void update() override;
};

}  // namespace game
