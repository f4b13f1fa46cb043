// A perspective camera on its object: it looks along the object's forward (+Z) with the
// object's up, so a screen point right of centre sees toward the object's +X. Screen
// points are pixels with a bottom-left origin. The main camera of the loaded scenes is the
// first active one marked isMain (or tagged "MainCamera").
#pragma once

#include "engine/core/engine.h"

namespace mh {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// The vertical field of view (degrees) a camera uses on a screen of this aspect.
float fitFieldOfView(float fovY, float minAspect, float aspect);

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  // On a screen narrower than this width-to-height ratio the view opens up and down so it
  // still sees as much across as at this ratio: a portrait phone shows the whole truck
  // instead of a close-up of its middle. 0 keeps the vertical field of view at every shape.
  float minAspect = 0;
  float nearClip = 0.3f;
  float farClip = 1000;
  bool isMain = false;
  Color background{0.45f, 0.6f, 0.8f, 1};

  static void describe(TypeBuilder<Camera>& t);
  std::string validate() const override;

  // OpenGL-style matrices: the view looks down its -Z, clip space -1..1.
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  float fieldOfViewFor(float aspect) const { return fitFieldOfView(fieldOfView, minAspect, aspect); }
  // From the camera's position through the screen point, on the near plane.
  Ray screenPointToRay(Vec2 screenPx, Vec2 screenSize) const;
  // x, y in pixels (bottom-left origin), z the distance in front of the camera (negative
  // behind it).
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;

  static Camera* main(Engine& engine);
};

void registerCameraComponents(Registry& r);

}  // namespace mh
