#include "app/world_view.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/window_app.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

bool worldToScreen(Engine& engine, Vec3 world, Vec2& screen, std::string* error) {
  Camera* cam = Camera::main(engine);
  if (!cam) {
    if (error) *error = "no main camera in the loaded scenes";
    return false;
  }
  Vec2 size = engine.system<Input>().screenSize();
  Vec3 p = cam->worldToScreenPoint(world, size);
  // z is the distance in front of the camera: a point behind it has no screen position.
  if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > size.x || p.y > size.y) {
    if (error) *error = "the main camera does not see " + toString(world);
    return false;
  }
  screen = {p.x, p.y};
  return true;
}

bool driveInput(Engine& engine, const std::string& channel, float value, std::string* error) {
  auto* truck = engine.findObjectOfType<VehicleController>();
  if (!truck) {
    if (error) *error = "no active truck (VehicleController)";
    return false;
  }
  truck->setScriptInput(channel, value);
  return true;
}

bool placeObject(Engine&, GameObject& obj, Vec3 position, std::string*) {
  // A truck is moved as a level designer's test would: its body at rest at the new place.
  if (auto* body = obj.getComponentInParent<Rigidbody>(); body && &body->gameObject() == &obj) {
    body->moveTo(position, obj.transform().rotation());
    return true;
  }
  obj.transform().setPosition(position);
  return true;
}

bool spinObject(Engine&, GameObject& obj, Vec3 w, std::string* error) {
  auto* body = obj.getComponent<Rigidbody>();
  if (!body) {
    if (error) *error = obj.path() + " has no rigid body to spin";
    return false;
  }
  body->setAngularVelocity(w);
  return true;
}

bool takeScreenshot(Engine& engine, const std::string& file, std::string* error) {
  // At the size the game's input sees, so the picture shows what taps would hit.
  Vec2 s = engine.system<Input>().screenSize();
  return renderToPng(engine, static_cast<int>(s.x), static_cast<int>(s.y), file, error);
}

}  // namespace mh
