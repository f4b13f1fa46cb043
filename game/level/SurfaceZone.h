// A stretch of soft or slippery ground: mud, snow or ice. While a truck is in the zone's
// trigger box, every wheel of it whose contact with the ground lies inside the box drives
// on the zone's surface in the next physics step: mud holds the wheels back and lets them
// sink (the deeper, the more), snow grips less and drags a little when deep, ice hardly
// grips at all. Chained tyres grip better on all three. The box is the zone's own
// BoxCollider, a trigger on the same object; it reaches well above and below the ground.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {
class BoxCollider;
}

namespace game {

class SurfaceZone : public mh::Component {
 public:
  std::string kind = "mud";  // "mud", "snow" or "ice"
  float depth = 0.3f;        // metres of mud or snow (ice: unused)

  static void describe(mh::TypeBuilder<SurfaceZone>& t);
  std::string validate() const override;
  void onTriggerStay(mh::Collider& other) override;

  // What a wheel drives on in a zone of this kind and depth (kind already checked).
  static mh::WheelSurface surfaceOf(const std::string& kind, float depth);
};

}  // namespace game
