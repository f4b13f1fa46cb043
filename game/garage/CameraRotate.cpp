/*
 * Orbits a camera round a target by drag, wheel or pinch, and turns it slowly when left idle. Init
 * takes the starting angles and distance from the camera's current pose. From then on lateUpdate
 * turns input into wanted angles and a wanted distance, eases the actual ones towards them, and
 * places the camera last, because the position is computed from the finished rotation and
 * distance. Other code may set the distance fields directly, and the camera follows on its next
 * update.
 */
#include "game/garage/CameraRotate.h"

#include <cmath>

#include "engine/input/input.h"

namespace game {

void CameraRotate::describe(mh::TypeBuilder<CameraRotate>& t) {
  t.field("targetObject", &CameraRotate::targetObject).optional();
  t.field("targetOffset", &CameraRotate::targetOffset);
  t.field("viewOffset", &CameraRotate::viewOffset);
  t.field("averageDistance", &CameraRotate::averageDistance);
  t.field("maxDistance", &CameraRotate::maxDistance);
  t.field("minDistance", &CameraRotate::minDistance);
  t.field("xSpeed", &CameraRotate::xSpeed);
  t.field("ySpeed", &CameraRotate::ySpeed);
  t.field("yMinLimit", &CameraRotate::yMinLimit);
  t.field("yMaxLimit", &CameraRotate::yMaxLimit);
  t.field("XMinLimit", &CameraRotate::XMinLimit);
  t.field("XMaxLimit", &CameraRotate::XMaxLimit);
  t.field("zoomSpeed", &CameraRotate::zoomSpeed);
  t.field("zoomDampening", &CameraRotate::zoomDampening);
  t.field("rotateOnOff", &CameraRotate::rotateOnOff);
  t.field("xDeg", &CameraRotate::xDeg);
  t.field("yDeg", &CameraRotate::yDeg);
  t.field("currentDistance", &CameraRotate::currentDistance);
  t.field("desiredDistance", &CameraRotate::desiredDistance);
  t.field("position", &CameraRotate::position);
  t.field("idleTimer", &CameraRotate::idleTimer);
  t.field("idleSmooth", &CameraRotate::idleSmooth);
}

// Adds or removes one full turn at most, then applies the limits: 370 becomes 10 before clamping.
float CameraRotate::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return mh::clamp(angle, min, max);
}

void CameraRotate::onEnable() { Init(); }

void CameraRotate::start() { Init(); }

// Runs on enable and again on start, each time resetting both distances to averageDistance. A
// missing target is created that far ahead of the camera, and a second run finds it already set.
void CameraRotate::Init() {
  mh::Transform& cam = transform();
  if (!targetObject) {
    mh::GameObject& go = engine().createObject("char");
    go.transform().setPosition(cam.position() + cam.forward() * averageDistance);
    targetObject = &go;
  }
  currentDistance = averageDistance;
  desiredDistance = averageDistance;
  rotation = currentRotation = desiredRotation = cam.rotation();
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp.
  auto angleBetween = [](mh::Vec3 a, mh::Vec3 b) {
    return std::acos(mh::clamp(mh::dot(a.normalized(), b.normalized()), -1.0f, 1.0f)) * mh::kRad2Deg;
  };
  xDeg = angleBetween(mh::Vec3::right(), cam.right());
  yDeg = angleBetween(mh::Vec3::up(), cam.up());
  position = orbitPosition();
}

// Steps back from the target along the view direction. viewOffset turns with the camera, so it
// shifts the target within the picture, while targetOffset is applied along the world axes.
mh::Vec3 CameraRotate::orbitPosition() const {
  mh::Vec3 shift{viewOffset.x, viewOffset.y, 0};
  return targetObject->transform().position() -
         (rotation * (mh::Vec3::forward() * currentDistance + shift) + targetOffset);
}

// The limits are written back to xDeg and yDeg, so dragging past one stores no excess that must be
// dragged back. The blend starts from the transform's present rotation and covers only that share
// of the way.
void CameraRotate::applyAngles(float blend) {
  yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  xDeg = ClampAngle(xDeg, static_cast<float>(XMinLimit), static_cast<float>(XMaxLimit));
  desiredRotation = mh::Quat::fromEuler({yDeg, xDeg, 0});
  currentRotation = transform().rotation();
  rotation = mh::slerp(currentRotation, desiredRotation, blend);
  transform().setRotation(rotation);
}

float CameraRotate::scrollDelta() {
  const mh::Input& in = engine().system<mh::Input>();
  float scroll = in.axis("Mouse ScrollWheel");
  // Two fingers: spreading them zooms in as the wheel turned forward would.
  int fingers = 0;
  const mh::Touch* a = nullptr;
  const mh::Touch* b = nullptr;
  for (const mh::Touch& t : in.touches()) {
    if (t.phase == mh::TouchPhase::Ended || t.phase == mh::TouchPhase::Canceled) continue;
    (fingers == 0 ? a : b) = &t;
    if (++fingers == 2) break;
  }
  if (fingers == 2) {
    float d = (a->position - b->position).length();
    // A stored distance of 0 means no pinch was under way, so the first frame with two fingers
    // only records their gap and the zoom does not jump. Widening from 200 to 230 then adds 0.3.
    if (pinchDistance_ > 0) scroll += (d - pinchDistance_) * 0.01f;
    pinchDistance_ = d;
  } else {
    pinchDistance_ = 0;
  }
  return scroll;
}

void CameraRotate::lateUpdate() {
  const mh::Input& in = engine().system<mh::Input>();
  float mx = in.axis("Mouse X"), my = in.axis("Mouse Y");
  int fingers = 0;
  for (const mh::Touch& t : in.touches())
    if (t.phase != mh::TouchPhase::Ended && t.phase != mh::TouchPhase::Canceled) ++fingers;
  // A finger drags as the mouse does (the window turns a mouse drag into both; count it once).
  if (mx == 0 && my == 0 && fingers == 1) {
    for (const mh::Touch& t : in.touches())
      if (t.phase != mh::TouchPhase::Ended && t.phase != mh::TouchPhase::Canceled) {
        mx = t.deltaPosition.x * 0.1f;
        my = t.deltaPosition.y * 0.1f;
      }
  }

  // Zooming by drag leaves the angles alone. The step is multiplied by the distance, so the same
  // movement changes near and far views in equal proportion.
  if (in.mouseButton(2) && in.key("left alt") && in.key("left ctrl")) {
    desiredDistance -= my * kStep * static_cast<float>(zoomSpeed) * 0.125f * std::fabs(desiredDistance);
  } else if (in.mouseButton(0) || fingers == 1) {
    xDeg += mx * xSpeed * kStep;
    yDeg -= my * ySpeed * kStep;
    applyAngles(zoomDampening * kStep);
    idleTimer = 0;
    idleSmooth = 0;
  } else {
    // Idle turning begins once the timer passes rotateOnOff, and a value of 0 or less turns it
    // off. The added kStep lets idleSmooth leave zero; it then grows faster and faster up to 1, so
    // the turn starts gently. A drag resets both.
    idleTimer += kStep;
    if (idleTimer > rotateOnOff && rotateOnOff > 0) {
      idleSmooth = mh::clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
      xDeg += idleSmooth * xSpeed * 0.001f;
    }
    // Applied without input too, so the view goes on easing to its wanted angles after release, at
    // twice the blend used while dragging.
    applyAngles(zoomDampening * kStep * 2);
  }

  // scrollDelta is called once in every update, whichever branch ran, which keeps its stored
  // finger gap current.
  desiredDistance -= scrollDelta() * kStep * static_cast<float>(zoomSpeed) * std::fabs(desiredDistance);
  // Clamping the wanted distance before easing makes a change of minDistance or maxDistance a
  // glide, not a jump.
  desiredDistance = mh::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance = mh::lerp(currentDistance, desiredDistance, zoomDampening * kStep);
  if (!targetObject) return;
  position = orbitPosition();
  transform().setPosition(position);
}

}  // namespace game
