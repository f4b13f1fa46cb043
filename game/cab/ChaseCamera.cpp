#include "game/cab/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

void ChaseCamera::describe(mh::TypeBuilder<ChaseCamera>& t) {
  t.field("levelFrom", &ChaseCamera::levelFrom);
  t.field("levelFull", &ChaseCamera::levelFull);
  t.field("rise", &ChaseCamera::rise);
  t.field("lookHeight", &ChaseCamera::lookHeight);
  t.field("margin", &ChaseCamera::margin);
  t.field("nearest", &ChaseCamera::nearest);
  t.field("easeOut", &ChaseCamera::easeOut);
}

std::string ChaseCamera::validate() const {
  if (!(levelFrom >= 0 && levelFull > levelFrom && levelFull <= 180))
    return "levelFrom and levelFull: 0 <= levelFrom < levelFull <= 180 degrees";
  if (!(margin >= 0 && nearest > 0 && easeOut > 0)) return "margin must be 0 or more, nearest and easeOut above 0";
  return {};
}

void ChaseCamera::awake() {
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
}

float ChaseCamera::levelling(float tiltDegrees) const {
  float x = std::clamp((tiltDegrees - levelFrom) / (levelFull - levelFrom), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// How far from `from` towards `to` the camera may stand: all the way when the view is clear,
// else `margin` short of what is in the way. The truck's own colliders do not count, nor
// whatever stands nearer the camera than its near plane: that is not drawn, so it hides nothing.
float ChaseCamera::clearDistance(mh::GameObject& truck, mh::Vec3 from, mh::Vec3 to) const {
  mh::Vec3 d = to - from;
  float length = d.length();
  if (length < 1e-4f) return length;
  const auto* cam = gameObject().getComponent<mh::Camera>();
  const float unseen = cam ? cam->nearClip : 0.0f;
  mh::Vec3 dir = d * (1 / length);
  auto* own = truck.getComponent<mh::Rigidbody>();
  auto& physics = engine().system<mh::PhysicsWorld>();
  float gone = 0;
  for (int k = 0; k < 4 && gone < length; ++k) {
    mh::RaycastHit hit;
    if (!physics.raycast(from + dir * gone, dir, length - gone, hit)) return length;
    float at = gone + hit.distance;
    if (at >= length - unseen) return length;
    if (!own || hit.body != own) return std::max(nearest, at - margin);
    gone = at + 0.05f;  // through the truck's own hitch or body
  }
  return length;
}

void ChaseCamera::lateUpdate() {
  mh::GameObject* truck = gameObject().parentObject();
  if (!truck) return;
  const mh::Vec3 at = truck->transform().position();
  const mh::Quat turn = truck->transform().rotation();
  mh::Vec3 up = turn * mh::Vec3::up();
  float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * mh::kRad2Deg;
  float k = levelling(tilt);

  mh::Vec3 position = at + turn * restPosition_;
  mh::Quat rotation = turn * restRotation_;
  mh::Vec3 look = at + mh::Vec3{0, lookHeight, 0};
  if (k > 0) {
    // Behind the truck by its heading alone, a little higher than placed, looking at it: on
    // a face that keeps the truck clear of the gauges and shows the top it is making for.
    mh::Vec3 f = turn * mh::Vec3::forward();
    mh::Quat heading = mh::Quat::angleAxis(std::atan2(f.x, f.z) * mh::kRad2Deg, mh::Vec3::up());
    mh::Vec3 level = at + heading * (restPosition_ + mh::Vec3{0, rise, 0});
    position = mh::lerp(position, level, k);
    rotation = mh::slerp(rotation, mh::Quat::lookRotation(look - level), k);
  }

  // In at once where something is in the way; out again at easeOut.
  float wanted = mh::distance(look, position);
  float clear = clearDistance(*truck, look, position);
  float dt = engine().time().deltaTime();
  reach_ = clear < reach_ ? clear : std::min(clear, reach_ + easeOut * dt);
  bool pulled = reach_ < wanted;
  if (pulled) position = look + (position - look) * (reach_ / wanted);

  if (k > 0 || pulled) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    placed_ = true;
  } else if (placed_) {
    // Back exactly as placed, so level going sees the camera the level was made with.
    transform().setLocalPosition(restPosition_);
    transform().setLocalRotation(restRotation_);
    placed_ = false;
  }
}

}  // namespace game
