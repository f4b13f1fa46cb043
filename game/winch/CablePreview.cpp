#include "game/winch/CablePreview.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "engine/ui/ui.h"
#include "game/shell/progress.h"
#include "game/winch/CableTrace.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {

namespace {

const mh::Color kClear{1.0f, 0.92f, 0.55f, 1};
const mh::Color kRefused{0.95f, 0.12f, 0.1f, 1};

// The box the stake's collider would fill once placed at `at` with no rotation.
struct StakeBox {
  mh::Vec3 lo, hi;
};

StakeBox stakeBox(mh::GameObject* templ, mh::Vec3 at) {
  mh::Vec3 half{0.15f, 0.15f, 0.15f};  // a template without a box: a small cube
  mh::Vec3 centre = at;
  if (templ) {
    if (auto* box = templ->getComponent<mh::BoxCollider>()) {
      mh::Vec3 sc = templ->transform().localScale();
      mh::Vec3 a{std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
      half = {box->size.x * a.x * 0.5f, box->size.y * a.y * 0.5f, box->size.z * a.z * 0.5f};
      centre = at + mh::Vec3{box->center.x * sc.x, box->center.y * sc.y, box->center.z * sc.z};
    }
  }
  return {centre - half, centre + half};
}

// Distance along a unit direction to where the ray enters the box, within reach; a ray that
// starts inside does not hit it, as with the physics world's colliders.
bool enterBox(const StakeBox& b, mh::Vec3 from, mh::Vec3 dir, float reach, float& t) {
  float tmin = 0, tmax = reach;
  const float o[3] = {from.x, from.y, from.z}, d[3] = {dir.x, dir.y, dir.z};
  const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < lo[i] || o[i] > hi[i]) inside = false;
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (inside) return false;
  t = tmin;
  return true;
}

}  // namespace

void CablePreview::describe(mh::TypeBuilder<CablePreview>& t) { t.field("showing", &CablePreview::showing); }

void CablePreview::onEnable() {
  if (!line_) {
    line_ = gameObject().getComponent<mh::Polyline>();
    if (line_) line_->setWidth(kWidth, kWidth);
  }
  scratch_.assign(Winch::kPoints, mh::Vec3{});
}

Winch* CablePreview::winch() {
  if (!winch_) winch_ = gameObject().getComponentInParent<Winch>();
  return winch_.get();
}

void CablePreview::hide() {
  showing = false;
  traced_ = false;
  if (line_ && line_->enabled()) line_->setEnabled(false);
}

bool CablePreview::heldFinger(mh::Vec2& at) const {
  auto& in = engine().system<mh::Input>();
  mh::Vec2 screen = in.screenSize();
  int count = in.touchCount();
  for (const mh::Touch& t : in.touches()) {
    if (t.phase == mh::TouchPhase::Ended || t.phase == mh::TouchPhase::Canceled) continue;
    if (t.fingerId != count - 1) continue;
    if (!mh::isFinite(t.position.x) || !mh::isFinite(t.position.y) || t.position.x < 0 || t.position.y < 0 ||
        t.position.x > screen.x || t.position.y > screen.y)
      continue;
    if (winch_ && winch_->onControl(t.position)) continue;
    at = t.position;
    return true;
  }
  return false;
}

bool CablePreview::preview(mh::Vec2 screenPoint, Trace& out) {
  Winch* w = winch();
  if (!w) return false;
  if (scratch_.size() != static_cast<size_t>(Winch::kPoints)) scratch_.assign(Winch::kPoints, mh::Vec3{});
  out.points.clear();
  out.refused = false;
  out.complete = false;
  mh::Vec3 winchPos = w->transform().position();
  mh::RaycastHit ground;
  Winch::Aim aim = w->aimAnchor(screenPoint, ground);
  if (aim == Winch::Aim::NoCamera || aim == Winch::Aim::BadPoint) return false;
  if (aim == Winch::Aim::NoGround) {
    mh::Camera* cam = mh::Camera::main(engine());
    if (!cam) return false;
    mh::Ray ray = cam->screenPointToRay(screenPoint, engine().system<mh::Input>().screenSize());
    out.points = {winchPos, ray.origin + ray.direction * kNoGroundLength};
    out.refused = true;
    return true;
  }
  mh::GameObject* templ = w->AnchorObj.get();
  out.refused = aim == Winch::Aim::Refused || !templ;

  // The cable as the winch would trace it once the stake stands at the point: the world's
  // rays, with the stake's box in front of whatever lies behind it.
  mh::Vec3 target = ground.point;
  StakeBox stake = stakeBox(templ, target);
  auto& physics = engine().system<mh::PhysicsWorld>();
  auto ray = [&](mh::Vec3 from, mh::Vec3 dir, float reach, mh::RaycastHit& hit, bool& isAnchor) {
    bool got = physics.raycast(from, dir, reach, hit);
    float len = dir.length();
    float t = 0;
    if (len > 0 && enterBox(stake, from, dir / len, reach, t) && (!got || t < hit.distance)) {
      hit = {};
      hit.point = from + dir / len * t;
      hit.distance = t;
      isAnchor = true;
      return true;
    }
    isAnchor = false;
    return got;
  };
  CableState s{&scratch_, 0, 0, target};
  CableStep step = CableStep::Wrapped;
  // Each step adds a wrap point or ends the chain, so the list's length bounds the loop.
  for (int i = 0; i <= Winch::kPoints && step == CableStep::Wrapped; ++i)
    step = traceCableStep(s, winchPos, target, ray);
  out.complete = step == CableStep::Reached;
  if (step == CableStep::Full) out.refused = true;
  int n = out.complete ? s.arrSize : s.index + 1;
  out.points.assign(scratch_.begin(), scratch_.begin() + n);
  out.points.push_back(target);
  return true;
}

void CablePreview::update() {
  Winch* w = winch();
  if (!w || !line_ || Progress(engine()).get(keys::cablePreview) == 0 || !WinchUI::wu || !WinchUI::wu->check ||
      w->anchored() || w->controlsTaken()) {
    hide();
    return;
  }
  mh::Vec2 at;
  if (!heldFinger(at)) {
    hide();
    return;
  }
  mh::Camera* cam = mh::Camera::main(engine());
  mh::Vec3 winchAt = w->transform().position();
  mh::Vec3 camAt = cam ? cam->transform().position() : mh::Vec3{};
  mh::Vec3 look = cam ? cam->transform().forward() : mh::Vec3{};
  // The camera turning by kStill over the view's first metre moves the ground under the
  // finger about as much as the truck moving kStill does, close up.
  bool same = traced_ && at.x == tracedAt_.x && at.y == tracedAt_.y && (winchAt - tracedWinch_).length() <= kStill &&
              (camAt - tracedCamera_).length() <= kStill && (look - tracedLook_).length() <= kStill;
  if (!same) {
    if (!preview(at, trace_)) {
      hide();
      return;
    }
    traced_ = true;
    tracedAt_ = at;
    tracedWinch_ = winchAt;
    tracedCamera_ = camAt;
    tracedLook_ = look;
    tracedRefused_ = trace_.refused;
  }
  // The winch takes a tap where the finger came down; a finger slid away from there anchors
  // nothing where it is now, so it is shown refused too.
  trace_.refused = tracedRefused_ || at.x != w->touchPosition.x || at.y != w->touchPosition.y;
  line_->color = trace_.refused ? kRefused : kClear;
  if (same && showing) return;  // the line already shows this trace
  showing = true;
  line_->setPositionCount(static_cast<int>(trace_.points.size()));
  for (size_t i = 0; i < trace_.points.size(); ++i) line_->setPosition(static_cast<int>(i), trace_.points[i]);
  if (!line_->enabled()) line_->setEnabled(true);
}

}  // namespace game

namespace game {

void CablePreviewSetting::describe(mh::TypeBuilder<CablePreviewSetting>& t) { describeSwitch(t, "toggle"); }

int CablePreviewSetting::state() { return Progress(engine()).get(keys::cablePreview) != 0 ? 1 : 0; }

void CablePreviewSetting::setState(int state) { Progress(engine()).set(keys::cablePreview, state); }

}  // namespace game
