// What the driver needs of the 3D world: the main camera's projection, the current truck's
// controls, placing objects and bodies, and offscreen pictures. Each says why when it
// cannot (no camera, no truck).
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

bool worldToScreen(Engine& engine, Vec3 world, Vec2& screen, std::string* error);
// what: "throttle", "brake", "steer" or "handbrake"; held until set again.
bool driveInput(Engine& engine, const std::string& what, float value, std::string* error);
// Moves an object; a body is moved with it and left at rest.
bool placeObject(Engine& engine, GameObject& obj, Vec3 position, std::string* error);
// Sets a rigid body's spin (radians per second about world axes): a shove for a picture or a test.
bool spinObject(Engine& engine, GameObject& obj, Vec3 angularVelocity, std::string* error);
bool takeScreenshot(Engine& engine, const std::string& file, std::string* error);

}  // namespace mh
