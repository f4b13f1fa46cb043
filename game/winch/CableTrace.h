// One step of the cable trace, apart from the Winch so that the cable preview can run the
// same steps ahead on a copy of the cable's state without touching the real one. The ray is
// passed in: the winch casts it into the world as it stands, the preview adds the stake it
// has not placed yet.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace game {

struct CableState {
  std::vector<mh::Vec3>* points = nullptr;  // the cable points: 0 is the winch, then wrap points
  int index = 0;                            // the point the next ray starts from
  int arrSize = 0;                          // points of the last chain that reached the anchor
  mh::Vec3 anchorPosition;                  // where the rays aim
};

enum class CableStep {
  NoHit,    // the ray met nothing
  Reached,  // the ray met the anchor: the chain is complete, the next one starts at the winch
  Beyond,   // the obstacle lies farther from the winch than the anchor: cast again next step
  Wrapped,  // a wrap point was added
  Full,     // a wrap point was found but the point list is full: it is dropped
  BadPoint  // the ray gave a non-finite point
};

// Casts from `from` toward `to` at most `reach` far; true on a hit, with `isAnchor` telling
// whether what was hit is the cable's anchor.
template <class F>
concept CableRay = requires(F f, mh::Vec3 v, float r, mh::RaycastHit& h, bool& a) {
  { f(v, v, r, h, a) } -> std::convertible_to<bool>;
};

// Aimed at the anchor, the ray meets the anchor's collider before it gets there, so nothing
// past it can matter: a metre beyond is as good as no limit, and Bullet does not walk the
// ground's cells for kilometres past the stake.
inline constexpr float kCableReachBeyond = 1.0f;
inline constexpr float kCableWrapLift = 0.1f;
inline constexpr float kCableWrapClearance = 0.05f;  // off the surface the wrap point was found on

// `winchPos` is the winch now, `anchorPos` the anchor object's position now.
template <CableRay Ray>
CableStep traceCableStep(CableState& s, mh::Vec3 winchPos, mh::Vec3 anchorPos, Ray&& ray) {
  std::vector<mh::Vec3>& pts = *s.points;
  pts[0] = winchPos;
  mh::Vec3 from = pts[static_cast<size_t>(s.index)];
  mh::RaycastHit hit;
  bool isAnchor = false;
  float reach = mh::distance(s.anchorPosition, from) + kCableReachBeyond;
  if (!ray(from, s.anchorPosition - from, reach, hit, isAnchor)) return CableStep::NoHit;
  if (isAnchor) {
    s.arrSize = s.index + 1;
    s.index = 0;
    return CableStep::Reached;
  }
  if (mh::distance(winchPos, hit.point) > mh::distance(winchPos, anchorPos)) return CableStep::Beyond;
  if (!hit.point.finite()) return CableStep::BadPoint;
  s.anchorPosition = anchorPos;
  if (s.index + 1 >= static_cast<int>(pts.size())) return CableStep::Full;
  ++s.index;
  // Lifted straight up, and a little off the surface along its normal: a point lifted up a
  // steep face would lie on that face, and the next ray, starting there, would pass through.
  mh::Vec3 off = hit.normal.finite() ? hit.normal * kCableWrapClearance : mh::Vec3{};
  pts[static_cast<size_t>(s.index)] = hit.point + mh::Vec3{0, kCableWrapLift, 0} + off;
  return CableStep::Wrapped;
}

}  // namespace game
