#include "engine/driver/world_view.h"

namespace mh {

bool worldToScreen(Engine&, Vec3, Vec2&, std::string* error) {
  if (error) *error = "no main camera in the loaded scenes";
  return false;
}

bool driveInput(Engine&, const std::string&, float, std::string* error) {
  if (error) *error = "no active truck (VehicleController)";
  return false;
}

bool placeObject(Engine&, GameObject& obj, Vec3 position, std::string*) {
  obj.transform().setPosition(position);
  return true;
}

bool takeScreenshot(Engine&, const std::string&, std::string* error) {
  if (error) *error = "this build has no offscreen renderer";
  return false;
}

}  // namespace mh
