#include "game/level/SurfaceZone.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/colliders.h"

namespace game {

namespace {

constexpr float kMaxDepth = 2.0f;

const mh::BoxCollider* zoneBox(const mh::GameObject& o) {
  for (const mh::BoxCollider* b : o.getComponents<mh::BoxCollider>())
    if (b->isTrigger) return b;
  return nullptr;
}

}  // namespace

void SurfaceZone::describe(mh::TypeBuilder<SurfaceZone>& t) {
  t.field("kind", &SurfaceZone::kind);
  t.field("depth", &SurfaceZone::depth);
}

std::string SurfaceZone::validate() const {
  if (kind != "mud" && kind != "snow" && kind != "ice")
    return "kind must be \"mud\", \"snow\" or \"ice\", not \"" + kind + "\"";
  if (!(depth >= 0 && depth <= kMaxDepth)) return "depth must be 0 to 2 metres";
  if (!zoneBox(gameObject())) return "needs a trigger BoxCollider on the same object (the zone's box)";
  return {};
}

mh::WheelSurface SurfaceZone::surfaceOf(const std::string& kind, float depth) {
  // Grip is a share of plain ground's; the raycast tyre pushes along the ground with up to
  // twice its grip times its load, so on ice (0.06) a truck climbs about 10 degrees, on
  // snow (0.16) about 27, and with chains both go as far as the engine takes them.
  mh::WheelSurface s;
  float d = std::clamp(depth, 0.0f, kMaxDepth);
  if (kind == "mud") {
    s.grip = 0.3f;
    s.chainedGrip = 0.55f;
    s.drag = 0.08f + 0.6f * d;
    s.sink = std::min(0.6f * d, 0.45f);
  } else if (kind == "snow") {
    s.grip = 0.16f;
    s.chainedGrip = 0.45f;
    s.drag = 0.5f * d;
    s.sink = std::min(0.25f * d, 0.2f);
  } else if (kind == "ice") {
    s.grip = 0.06f;
    s.chainedGrip = 0.3f;
  }
  return s;
}

void SurfaceZone::onTriggerStay(mh::Collider& other) {
  mh::VehicleController* truck = other.gameObject().getComponentInParent<mh::VehicleController>();
  const mh::BoxCollider* box = zoneBox(gameObject());
  if (!truck || !box) return;
  mh::WheelSurface surface = surfaceOf(kind, depth);
  for (int i = 0; i < static_cast<int>(truck->wheels.size()); ++i) {
    mh::Vec3 point, normal;
    if (truck->wheelContact(i, point, normal) && box->containsPoint(point)) truck->setWheelSurface(i, surface);
  }
}

}  // namespace game
