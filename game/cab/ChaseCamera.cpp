#include "game/cab/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/model_builder.h"

namespace game {

void ChaseCamera::describe(mh::TypeBuilder<ChaseCamera>& t) {
  t.looksOnly();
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
namespace {

// The tree model's trunk and its three stacked cones (engine/render/mesh_builder.cpp's tree),
// in its own units: a cone stands from `base` with radius `radius`, tapering to a point
// `height` higher.
constexpr float kTrunkRadius = 0.26f, kTrunkTop = 2.6f;
struct Cone {
  float base, radius, height;
};
constexpr Cone kCrown[] = {{1.4f, 2.1f, 3.4f}, {3.0f, 1.65f, 3.0f}, {4.6f, 1.15f, 3.3f}};
constexpr float kTreeTop = 7.9f, kCrownRadius = 2.1f;

}  // namespace

bool ChaseCamera::inTree(const Tree& t, mh::Vec3 p, float pad) {
  float dx = p.x - t.foot.x, dz = p.z - t.foot.z;
  float across = std::sqrt(dx * dx + dz * dz);
  float y = p.y - t.foot.y;
  if (y < -pad || y > kTreeTop * t.up + pad || across > kCrownRadius * t.across + pad) return false;
  if (y <= kTrunkTop * t.up && across <= kTrunkRadius * t.across + pad) return true;
  for (const Cone& c : kCrown) {
    float base = c.base * t.up, height = c.height * t.up;
    if (y < base - pad || y > base + height + pad) continue;
    float k = std::clamp((y - base) / height, 0.0f, 1.0f);
    if (across <= c.radius * t.across * (1 - k) + pad) return true;
  }
  return false;
}

const std::vector<ChaseCamera::Tree>& ChaseCamera::trees() {
  std::vector<mh::DrawGround> grounds;
  mh::gatherGrounds(engine(), grounds);
  uint64_t key = 1469598103934665603ull;
  for (const auto& g : grounds)
    if (g.decorated) key = (key ^ g.revision ^ reinterpret_cast<uintptr_t>(g.key)) * 1099511628211ull;
  if (key == treesFor_) return trees_;
  treesFor_ = key;
  trees_.clear();
  for (const auto& g : grounds) {
    if (!g.decorated || g.style.trees <= 0) continue;
    mh::GroundGrid grid = g.grid();
    for (const mh::Mat4& m : mh::buildGroundDecor(grid, g.style).trees) {
      mh::Mat4 world = g.model * m;
      Tree t;
      t.foot = world.transformPoint({0, 0, 0});
      t.across = mh::Vec3{world.at(0, 0), world.at(1, 0), world.at(2, 0)}.length();
      t.up = mh::Vec3{world.at(0, 1), world.at(1, 1), world.at(2, 1)}.length();
      trees_.push_back(t);
    }
  }
  return trees_;
}

// How far along the ray from `from` the camera may stand before a tree: `margin` short of the
// first trunk or crown, or all of `length`.
float ChaseCamera::clearOfTrees(mh::Vec3 from, mh::Vec3 dir, float length) {
  const auto& all = trees();
  if (all.empty()) return length;
  mh::Vec3 mid = from + dir * (length * 0.5f);
  std::vector<const Tree*> near;
  for (const Tree& t : all) {
    float dx = t.foot.x - mid.x, dz = t.foot.z - mid.z;
    float reach = length * 0.5f + kCrownRadius * t.across + margin;
    if (dx * dx + dz * dz <= reach * reach) near.push_back(&t);
  }
  if (near.empty()) return length;
  constexpr float kStep = 0.2f;
  for (float at = kStep; at < length + kStep; at += kStep) {
    float d = std::min(at, length);
    mh::Vec3 p = from + dir * d;
    for (const Tree* t : near)
      if (inTree(*t, p, margin)) return std::max(0.0f, d - kStep);
    if (d >= length) break;
  }
  return length;
}

float ChaseCamera::clearDistance(mh::GameObject& truck, mh::Vec3 from, mh::Vec3 to) {
  mh::Vec3 d = to - from;
  float length = d.length();
  if (length < 1e-4f) return length;
  const auto* cam = gameObject().getComponent<mh::Camera>();
  const float unseen = cam ? cam->nearClip : 0.0f;
  mh::Vec3 dir = d * (1 / length);
  // Trees first: only what is nearer than the first of them can still be in the way.
  if (float trees = clearOfTrees(from, dir, length); trees < length) {
    length = trees;
    if (length <= nearest) return nearest;
  }
  const float treeFree = length;
  auto* own = truck.getComponent<mh::Rigidbody>();
  auto& physics = engine().system<mh::PhysicsWorld>();
  float gone = 0;
  for (int k = 0; k < 4 && gone < length; ++k) {
    mh::RaycastHit hit;
    if (!physics.raycast(from + dir * gone, dir, length - gone, hit)) return treeFree;
    float at = gone + hit.distance;
    if (at >= length - unseen) return treeFree;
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
