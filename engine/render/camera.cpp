/*
 * Converts between world space and the screen for a perspective camera. projectionMatrix(),
 * screenPointToRay() and worldToScreenPoint() take their angle from fieldOfViewFor(), so drawing
 * and picking agree when a narrow screen widens the view.
 */
#include "engine/render/camera.h"

#include <cmath>

namespace mh {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClip", &Camera::nearClip);
  t.field("farClip", &Camera::farClip);
  t.field("minAspect", &Camera::minAspect);
  t.field("isMain", &Camera::isMain);
  t.field("background", &Camera::background);
}

// The negated tests also refuse NaN, for which each of these comparisons is false.
std::string Camera::validate() const {
  if (!(fieldOfView > 0 && fieldOfView < 180)) return "fieldOfView must be between 0 and 180 degrees";
  if (!(nearClip > 0 && farClip > nearClip)) return "clip planes must satisfy 0 < near < far";
  if (!(minAspect >= 0 && minAspect < 100)) return "minAspect must be 0 (off) or a width-to-height ratio";
  return {};
}

Mat4 Camera::viewMatrix() const {
  // Camera space with x right, y up and the camera looking down -z: the object's forward
  // (+Z) flips sign.
  Quat inv = transform().rotation().inverse();
  Vec3 p = transform().position();
  Mat4 m;
  Vec3 ax = inv * Vec3{1, 0, 0}, ay = inv * Vec3{0, 1, 0}, az = inv * Vec3{0, 0, 1};
  // For an unrotated camera at (0, 0, -10) this is (0, 0, 10), stored with z = -10: the world's
  // origin lies ten units ahead, down -Z.
  Vec3 t = inv * (-p);
  // Columns: images of the world axes, z row negated.
  m.m[0] = ax.x, m.m[1] = ax.y, m.m[2] = -ax.z, m.m[3] = 0;
  m.m[4] = ay.x, m.m[5] = ay.y, m.m[6] = -ay.z, m.m[7] = 0;
  m.m[8] = az.x, m.m[9] = az.y, m.m[10] = -az.z, m.m[11] = 0;
  m.m[12] = t.x, m.m[13] = t.y, m.m[14] = -t.z, m.m[15] = 1;
  return m;
}

// With fovY 60, minAspect 1 and aspect 0.5, tan(30) = 0.577 doubles to 1.155, and the result is
// about 98 degrees. A minAspect of 0, or an aspect that is not positive, returns fovY as given.
float fitFieldOfView(float fovY, float minAspect, float aspect) {
  if (!(aspect > 0) || !(minAspect > aspect)) return fovY;
  // Keep the horizontal extent: tan(h/2) = aspect * tan(v/2) stays what it is at minAspect.
  float t = std::tan(fovY * kDeg2Rad * 0.5f) * minAspect / aspect;
  return 2 * std::atan(t) * kRad2Deg;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  float a = aspect > 0 ? aspect : 1;
  return Mat4::perspective(fieldOfViewFor(a), a, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 px, Vec2 size) const {
  float w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
  float nx = 2 * px.x / w - 1, ny = 2 * px.y / h - 1;
  float ty = std::tan(fieldOfViewFor(w / h) * kDeg2Rad * 0.5f);
  Vec3 local{nx * ty * (w / h), ny * ty, 1};
  Quat r = transform().rotation();
  // local has depth 1, so local * near lies on the near plane.
  return {transform().position() + r * (local * nearClip), (r * local).normalized()};
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 size) const {
  float w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
  Vec3 l = transform().rotation().inverse() * (world - transform().position());
  float ty = std::tan(fieldOfViewFor(w / h) * kDeg2Rad * 0.5f);
  // A point in the camera's own plane has no projection, so the screen's centre with z 0 is
  // returned instead of dividing by almost zero. Behind the camera x and y come out mirrored, so
  // callers need the sign of z.
  if (std::fabs(l.z) < 1e-12f) return {w * 0.5f, h * 0.5f, 0};
  float nx = l.x / (l.z * ty * (w / h)), ny = l.y / (l.z * ty);
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, l.z};
}

Camera* Camera::main(Engine& engine) {
  Camera* tagged = nullptr;
  // An isMain camera wins at once, even over a tagged one found earlier; with neither the result
  // is null.
  for (Camera* c : engine.findObjectsOfType<Camera>()) {
    if (c->isMain) return c;
    if (!tagged && c->gameObject().tag == "MainCamera") tagged = c;
  }
  return tagged;
}

void registerCameraComponents(Registry& r) { r.add<Camera>("Camera"); }

}  // namespace mh
