/*
 * Turns pointer motion into rotation. MouseX mode adds a relative turn and stops there; the other
 * modes rebuild the local angles from the tilt accumulated in rotationY, so the limits hold on the
 * total and not on one frame's motion.
 */
#include "game/cab/MouseLook.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace game {

void MouseLook::describe(mh::TypeBuilder<MouseLook>& t) {
  t.field("axes", &MouseLook::axes);
  t.field("sensitivityX", &MouseLook::sensitivityX);
  t.field("sensitivityY", &MouseLook::sensitivityY);
  t.field("minimumX", &MouseLook::minimumX);
  t.field("maximumX", &MouseLook::maximumX);
  t.field("minimumY", &MouseLook::minimumY);
  t.field("maximumY", &MouseLook::maximumY);
  t.field("rotationY", &MouseLook::rotationY);
}

void MouseLook::start() {
  if (mh::Rigidbody* rb = gameObject().getComponent<mh::Rigidbody>()) rb->setFreezeRotation(true);
}

void MouseLook::update() {
  const mh::Input& in = engine().system<mh::Input>();
  float mx = in.axis("Mouse X"), my = in.axis("Mouse Y");
  mh::Transform& t = transform();
  if (axes == MouseX) {
    t.rotate({0, mx * sensitivityX, 0});
    return;
  }
  // From 58, a motion of 0.2 at sensitivity 15 gives 61, kept as 60.
  rotationY = mh::clamp(rotationY + my * sensitivityY, minimumY, maximumY);
  // Yaw is read back from the transform, so MouseY mode leaves the heading alone.
  float yaw = t.localEulerAngles().y;
  if (axes == MouseXAndY) yaw += mx * sensitivityX;
  t.setLocalEulerAngles({-rotationY, yaw, 0});
}

}  // namespace game
