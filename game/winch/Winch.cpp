/*
 * Places a stake where the player taps the ground, traces a cable to it around obstacles, and
 * pulls the truck's body along that cable. update() is the frame side: it adopts or places an
 * anchor while the winch UI's check is on. fixedUpdate() is the physics side and does its work
 * only with a live anchor: sound and handbrake first, then trace, draw and pull in that order. The
 * two sides share the anchor handle, the point list with its counters, and lastDistance, the cable
 * length that pull() compares with the real distance. DestroyAnchor clears the anchor and the
 * cable's points together.
 */
#include "game/winch/Winch.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "engine/ui/layout.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/shell/progress.h"
#include "game/winch/CableTrace.h"
#include "game/winch/WinchUI.h"

namespace game {

namespace {

constexpr float kCableWidth = 0.03f;
constexpr float kCableMinPixels = 3.0f;  // at 720 p, more on a bigger screen

}  // namespace

// The list keeps this size for good, as a trace step writes point 0 unconditionally and takes the
// size as the limit on wrap points.
Winch::Winch() : posLst(kPoints) {}

void Winch::describe(mh::TypeBuilder<Winch>& t) {
  t.field("winchForce", &Winch::winchForce);
  t.field("liftSpeed", &Winch::liftSpeed);
  t.field("lowerSpeed", &Winch::lowerSpeed);
  t.field("anchor", &Winch::anchor).optional();
  t.field("lastDistance", &Winch::lastDistance);
  t.field("AnchorObj", &Winch::AnchorObj);
  t.field("AccelerateWinch", &Winch::AccelerateWinch);
  t.field("anchorPosition", &Winch::anchorPosition);
  t.field("anchorOrigin", &Winch::anchorOrigin);
  t.field("anchorAssignd", &Winch::anchorAssignd);
  t.field("arrSize", &Winch::arrSize);
  t.field("index", &Winch::index);
  t.field("check", &Winch::check);
  t.action("StartWinch", &Winch::StartWinch);
  t.action("StopWinch", &Winch::StopWinch);
  t.action("DestroyAnchor", &Winch::DestroyAnchor);
}

mh::AudioSource* Winch::audio() const { return gameObject().getComponent<mh::AudioSource>(); }

// Looks at the direct parent only, so the winch has to sit right under the object with the
// controller.
mh::VehicleController* Winch::vehicle() const {
  mh::GameObject* parent = gameObject().transform().parent();
  return parent ? parent->getComponent<mh::VehicleController>() : nullptr;
}

void Winch::setAnchor(mh::GameObject* obj) { anchor = obj; }

mh::GameObject* Winch::liveAnchor() {
  // Destroyed at the end of this frame counts as gone already.
  if (anchor && anchor->destroyed()) anchor = nullptr;
  return anchor.get();
}

// The same test as liveAnchor(), but const, so a dying anchor's handle is left in place.
bool Winch::anchored() const { return anchor && !anchor->destroyed(); }

void Winch::saveState(State& s) {
  s.anchor = liveAnchor();
  s.hadAnchor = static_cast<bool>(s.anchor);
  s.lastDistance = lastDistance;
  s.accelerate = AccelerateWinch;
  s.assigned = anchorAssignd;
  s.check = check;
  s.anchorPosition = anchorPosition;
  s.anchorOrigin = anchorOrigin;
  // Trailing zero points are trimmed to keep the snapshot small. Nothing is lost, since
  // restoreState() fills the list with zeros before copying the points back.
  size_t used = posLst.size();
  while (used > 0 && posLst[used - 1] == mh::Vec3{}) --used;
  s.points.assign(posLst.begin(), posLst.begin() + static_cast<long>(used));
  s.arrSize = arrSize;
  s.index = index;
}

void Winch::restoreState(const State& s) {
  mh::GameObject* now = liveAnchor();
  mh::GameObject* then = s.anchor.get();
  // A snapshot with an anchor matches only if that same object is still the anchor; one without
  // matches only if there is none now.
  bool sameAnchor = s.hadAnchor ? then && now == then : !now;
  if (!sameAnchor) {
    // This has to come before the fields are restored, because DestroyAnchor() clears many of the
    // same ones.
    if (now) DestroyAnchor();
    // The saved anchor is gone or replaced, so its cable cannot be rebuilt: the motor stops and
    // the rest of the snapshot is dropped.
    if (s.hadAnchor) {
      StopWinch();
      return;
    }
  }
  lastDistance = s.lastDistance;
  anchorAssignd = s.assigned;
  check = s.check;
  anchorPosition = s.anchorPosition;
  anchorOrigin = s.anchorOrigin;
  std::fill(posLst.begin(), posLst.end(), mh::Vec3{});
  std::copy(s.points.begin(), s.points.end(), posLst.begin());
  arrSize = s.arrSize;
  index = s.index;
  // The motor is touched only when its state differs, so a restore does not restart a sound that
  // is already playing.
  if (s.accelerate && !AccelerateWinch)
    StartWinch();
  else if (!s.accelerate && AccelerateWinch)
    StopWinch();
  check = s.check;  // stopping the motor let the button go
}

float Winch::anchorDistance() {
  mh::GameObject* a = liveAnchor();
  return a ? mh::distance(a->transform().position(), transform().position()) : 0.0f;
}

void Winch::StartWinch() {
  AccelerateWinch = true;
  if (mh::AudioSource* a = audio()) {
    a->setEnabled(true);
    a->play();
  }
}

void Winch::StopWinch() {
  check = false;
  AccelerateWinch = false;
  if (mh::AudioSource* a = audio()) {
    a->stop();
    a->setEnabled(false);
  }
}

void Winch::DestroyAnchor() {
  // Zero means no tap to update(). If the old point stayed, the next frame could plant a new stake
  // there.
  touchPosition = {};
  anchorAssignd = false;
  if (mh::GameObject* a = liveAnchor()) engine().destroy(*a);
  setAnchor(nullptr);
  posLst.assign(kPoints, mh::Vec3{});
  if (lineRenderer) {
    // draw() uses arrSize + 1 positions, so with arrSize 2 indices 0 to 2 are cleared. An empty
    // line gives -1 and the loop is skipped. arrSize must still hold its old value here.
    int last = std::min(arrSize, lineRenderer->positionCount() - 1);
    for (int i = 0; i <= last; ++i) lineRenderer->setPosition(i, mh::Vec3{});
  }
  anchorPosition = {};
  anchorOrigin = {};
  arrSize = 0;
  index = 0;
}

void Winch::onEnable() {
  // The lookups run on the first enable only; update() retries the toggle if it was not found
  // then.
  if (firstEnabled_) return;
  firstEnabled_ = true;
  lineRenderer = gameObject().getComponent<mh::Polyline>();
  if (lineRenderer) {
    lineRenderer->setWidth(kCableWidth, kCableWidth);
    lineRenderer->minPixels = kCableMinPixels;
  }
  parentRigidbody = gameObject().getComponentInParent<mh::Rigidbody>();
  WinchTglRect = engine().find("WinchTgl");
}

bool Winch::toggleRect(float& left, float& bottom, float& width, float& height) const {
  if (!WinchTglRect) return false;
  mh::Vec2 screen = engine().system<mh::Input>().screenSize();
  mh::UiRect r;
  if (!mh::screenRect(*WinchTglRect, screen, r)) return false;
  float scale = 1;
  if (mh::Canvas* c = mh::canvasOf(*WinchTglRect)) scale = mh::canvasScale(*c, screen);
  // Written as a negation so that NaN is caught along with zero and negative scales before the
  // divisions below.
  if (!(scale > 0)) scale = 1;
  // The rectangle's own size, in its canvas's units, around its on-screen centre.
  width = r.w / scale;
  height = r.h / scale;
  mh::Vec2 centre = r.center();
  left = centre.x - width * 0.5f;
  bottom = centre.y - height * 0.5f;
  return true;
}

bool Winch::onToggle(mh::Vec2 position) const {
  float left = 0, bottom = 0, width = 0, height = 0;
  if (!toggleRect(left, bottom, width, height)) return false;
  // The rectangle and the touch both count from the bottom edge, so the button is excluded
  // where it is drawn wherever the player put it. (Tested with the touch's height counted
  // from the top, the exclusion lay at the button's mirror image across the middle line: the
  // same place only while the button sits at mid-height.)
  return left <= position.x && position.x < left + width && bottom <= position.y && position.y < bottom + height;
}

bool Winch::onControl(mh::Vec2 position) const {
  if (onToggle(position)) return true;
  return mh::onUi(engine(), engine().system<mh::Input>().screenSize(), position);
}

bool Winch::controlsTaken() const { return engine().system<mh::Input>().controlsTaken(); }

void Winch::takeTouches() {
  auto& in = engine().system<mh::Input>();
  mh::Vec2 screen = in.screenSize();
  int count = in.touchCount();
  for (const mh::Touch& t : in.touches()) {
    if (t.phase != mh::TouchPhase::Began) continue;
    if (!mh::isFinite(t.position.x) || !mh::isFinite(t.position.y) || t.position.x < 0 || t.position.y < 0 ||
        t.position.x > screen.x || t.position.y > screen.y) {
      engine().log().warning("Winch: a touch outside the screen is ignored");
      continue;
    }
    // Only the newest finger counts, taking ids as running from 0: with two touches down, finger 1
    // may tap and finger 0 may not.
    if (t.fingerId != count - 1 || onControl(t.position)) continue;
    touchPosition = t.position;
    if (WinchUI::wu) WinchUI::wu->callonclick();
  }
}

// Only reads the scene, so the cable preview can call it too. The hit is meaningful to callers
// only when the result is Ground or Refused.
Winch::Aim Winch::aimAnchor(mh::Vec2 screenPoint, mh::RaycastHit& hit) {
  mh::Camera* cam = mh::Camera::main(engine());
  if (!cam) return Aim::NoCamera;
  auto& in = engine().system<mh::Input>();
  mh::Ray ray = cam->screenPointToRay(screenPoint, in.screenSize());
  int layer = engine().layers().find("groundlayer");
  // A missing layer gives a negative index, which must not reach the shift that builds the mask.
  // Layer 8, for example, gives 256.
  if (layer < 0) return Aim::NoGround;
  if (!engine().system<mh::PhysicsWorld>().raycast(ray.origin, ray.direction, kAnchorRay, hit, 1u << layer,
                                                   /*hitTriggers=*/true))
    return Aim::NoGround;
  // Water and mud surfaces are triggers on the ground layer: they refuse anchors too.
  if (hit.object->tag == "SceneCollider") return Aim::Refused;
  if (!hit.point.finite()) return Aim::BadPoint;
  return Aim::Ground;
}

void Winch::placeAnchor() {
  mh::RaycastHit hit;
  Aim aim = aimAnchor(touchPosition, hit);
  if (aim == Aim::BadPoint) engine().log().warning("Winch: the ground ray gave no usable point");
  // The tap is kept on failure, so update() tries the same screen point every frame until it
  // anchors, a new tap replaces it or DestroyAnchor() clears it.
  if (aim != Aim::Ground) return;
  anchorAt(hit.point);
}

bool Winch::anchorAt(mh::Vec3 point) {
  if (!AnchorObj) {
    // Warned once only, because the kept tap brings update() back here each frame.
    if (!warnedTemplate_) engine().log().warning("Winch: no anchor template (AnchorObj) to place");
    warnedTemplate_ = true;
    return false;
  }
  mh::GameObject& copy = engine().instantiate(*AnchorObj, point, mh::Quat{});
  if (!copy.activeSelf()) copy.setActive(true);
  setAnchor(&copy);
  if (lineRenderer) lineRenderer->setEnabled(true);
  // Starting from the present distance means the cable begins neither slack nor stretched.
  lastDistance = anchorDistance();
  return true;
}

void Winch::update() {
  if (!liveAnchor()) {
    // Any object tagged as an anchor is adopted, including one this winch did not place.
    if (mh::GameObject* a = engine().findWithTag("anchor")) setAnchor(a);
  }
  if (!WinchTglRect) WinchTglRect = engine().find("WinchTgl");
  if (!WinchUI::wu || !WinchUI::wu->check || controlsTaken()) return;
  takeTouches();
  if ((touchPosition.x == 0 && touchPosition.y == 0) || liveAnchor()) return;
  placeAnchor();
}

void Winch::holdHandbrake(mh::VehicleController* v) {
  if (v) v->handbrakeInput = 1;
}

void Winch::setVolume(float v) {
  if (mh::AudioSource* a = audio()) a->setVolume(v);
}

// Advances the trace by one ray per call, so a bent cable takes several physics steps. With one
// obstacle, the first call adds a wrap point and sets index to 1; the second reaches the anchor,
// sets arrSize to 2 and returns index to 0. The result is false only when the point list is full.
bool Winch::SetPosistions() {
  mh::GameObject* a = liveAnchor();
  if (!a) return true;
  auto& physics = engine().system<mh::PhysicsWorld>();
  CableState s{&posLst, index, arrSize, anchorPosition};
  CableStep step = traceCableStep(s, transform().position(), a->transform().position(),
                                  [&](mh::Vec3 from, mh::Vec3 dir, float reach, mh::RaycastHit& hit, bool& isAnchor) {
                                    if (!physics.raycast(from, dir, reach, hit)) return false;
                                    isAnchor = hit.object->tag == "anchor";
                                    return true;
                                  });
  // The trace writes points straight into posLst, but the counters and the aim were copied into
  // the state and must be copied back, or each step would start over.
  index = s.index;
  arrSize = s.arrSize;
  anchorPosition = s.anchorPosition;
  if (step == CableStep::BadPoint) engine().log().warning("Winch: the cable ray gave no usable point");
  return step != CableStep::Full;
}

void Winch::draw() {
  if (!lineRenderer) return;
  // arrSize counts the winch and the wrap points; the extra position is the stake. One wrap point
  // gives arrSize 2 and three positions.
  lineRenderer->setPositionCount(arrSize + 1);
  for (int i = 0; i < arrSize; ++i) lineRenderer->setPosition(i, posLst[static_cast<size_t>(i)]);
  lineRenderer->setPosition(arrSize, anchorOrigin);
}

void Winch::pull() {
  mh::Vec3 winchPos = transform().position();
  mh::Vec3 target = arrSize >= 3 ? posLst[2] : anchorOrigin;
  mh::Vec3 dir = target - winchPos;
  float len = dir.length();
  // At almost zero length the direction becomes zero instead of dividing by it, so no force
  // results.
  dir = len > 1e-6f ? dir / len : mh::Vec3{};
  mh::Vec3 force = dir * static_cast<float>(winchForce);
  float d = anchorDistance();
  mh::Rigidbody* body = parentRigidbody.get();
  if (!body) return;
  mh::Vec3 vel = body->velocity();
  // Under a card the motor stops reeling; the cable still holds the truck where it hangs.
  if (AccelerateWinch && !controlsTaken() && vel.length() < static_cast<float>(liftSpeed)) {
    body->addForceAtPosition(force, winchPos);
    lastDistance = d;
    return;
  }
  // The cable is stretched past its length. It pulls back only while the truck is falling: with
  // lastDistance 5, d 5.2 and vel.y -0.3 the force is applied, with vel.y 0.3 it is not.
  if (lastDistance < d) {
    if (vel.y < 0) body->addForceAtPosition(force, winchPos);
  } else if (lastDistance == d && d < kArrival) {
    // The exact comparison can hold because fixedUpdate() stored this same distance earlier in the
    // step.
    holdHandbrake(vehicle());
    lastDistance = d;
    engine().log().info("Break Applied");
  }
}

void Winch::fixedUpdate() {
  mh::GameObject* a = liveAnchor();
  if (!a) {
    setVolume(0);
    return;
  }
  mh::VehicleController* v = vehicle();
  if (v) v->outOfGear = true;  // the engine does not brake against the cable
  mh::AudioSource* motor = audio();
  float throttle = v ? v->throttleInput : 0.0f;
  if (throttle > 0) {
    check = true;
    if (motor) {
      float dt = engine().time().fixedDeltaTime();
      // The volume closes a small part of the gap each step: with a 0.02 s step the factor is
      // 0.002, so the motor swells slowly. Releasing the throttle silences it at once.
      motor->setVolume(mh::lerp(motor->volume, mh::clamp01(throttle), dt / 10.0f));
    }
  } else {
    if (check) {
      holdHandbrake(v);
      // Renewed on every step with the throttle released while check is set, so pull() sees no
      // stretch and the handbrake does the holding.
      lastDistance = anchorDistance();
    }
    setVolume(0);
  }

  float d = anchorDistance();
  if (d < kArrival) {
    holdHandbrake(v);
    lastDistance = d;
    int session = WinchUI::wu ? WinchUI::wu->session1 : -1;
    // Runs on every physics step spent within kArrival, so the call may repeat many times in a
    // row.
    if (WinchUI::wu && Progress(engine()).get(keys::CurLev) == 0 && session >= 0 && session <= 2)
      WinchUI::wu->acaccelratehanddisable();
  }

  if (!anchorAssignd) {
    // Must happen before the first trace, which aims its ray at anchorPosition; DestroyAnchor()
    // resets the flag for the next stake.
    anchorAssignd = true;
    anchorOrigin = a->transform().position();
    anchorPosition = anchorOrigin;
  }

  SetPosistions();  // a full point list only stops the chain from growing
  draw();
  pull();

  // Pays out cable by lengthening lastDistance after this step's pull: a lowerSpeed of 4 adds 0.05
  // per step.
  if (engine().system<mh::Input>().button("Fire2")) lastDistance += lowerSpeed / 80.0f;
}

}  // namespace game
