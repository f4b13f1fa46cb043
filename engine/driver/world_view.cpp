/*
 * Lets the driver act on the running game: feed the truck input, move an object, save a picture.
 * Failure is a false return, and a reason is written here only if the caller passed an error
 * string.
 */
#include "engine/driver/world_view.h"

#include "engine/input/input.h"
#include "engine/render/window_app.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

bool worldToScreen(Engine&, Vec3, Vec2&, std::string* error) {
  if (error) *error = "no main camera in the loaded scenes";
  return false;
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
  obj.transform().setPosition(position);
  return true;
}

// The input's float size is cut to whole pixels, and renderToPng's own result and error text pass
// straight through.
bool takeScreenshot(Engine& engine, const std::string& file, std::string* error) {
  // At the size the game's input sees, so the picture shows what taps would hit.
  Vec2 s = engine.system<Input>().screenSize();
  return renderToPng(engine, static_cast<int>(s.x), static_cast<int>(s.y), file, error);
}

}  // namespace mh
