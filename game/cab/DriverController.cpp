/*
 * Poses the driver figure each physics step, in two scenes only. Steering passes through
 * animdriver and steerTime to a point in the animation, while the vertical axis passes through
 * smoothlook to the neck; both fields carry over between steps.
 */
#include "game/cab/DriverController.h"

#include <algorithm>

#include "engine/input/input.h"
#include "game/shell/DriverSteering.h"

namespace game {

void DriverController::describe(mh::TypeBuilder<DriverController>& t) {
  t.looksOnly();
  t.field("Driver_Main", &DriverController::Driver_Main);
  t.field("Neck_Bone", &DriverController::Neck_Bone);
  t.field("animdriver", &DriverController::animdriver);
  t.field("smoothlook", &DriverController::smoothlook);
}

std::string DriverController::validate() const {
  if (Driver_Main && !Driver_Main->getComponent<mh::Animator>()) return "Driver_Main: the object has no Animator";
  return {};
}

// Half right, 0.5, gives 0.35 - 0.175 = 0.175.
float DriverController::steerTime(float steering) { return 0.35f - 0.35f * std::clamp(steering, -1.0f, 1.0f); }

bool DriverController::readSteering(float& out) const {
  mh::Engine& e = engine();
  // The training ground's controller is tagged apart from the level's.
  mh::GameObject* o = e.findWithTag(e.sceneName() == "New Tuning" ? "TrainingInput" : "Input");
  const DriverSteering* s = o ? o->getComponent<DriverSteering>() : nullptr;
  if (!s) return false;
  out = s->driverSteering();
  return true;
}

void DriverController::fixedUpdate() {
  mh::Engine& e = engine();
  if (e.sceneName() != "Game" && e.sceneName() != "New Tuning") return;
  float v = e.system<mh::Input>().axis("Vertical");

  float steering = 0;
  // With no controller found, animdriver keeps its last value and the pose holds.
  if (readSteering(steering)) animdriver = std::clamp(steering, -1.0f, 1.0f);

  DriveAnim = Driver_Main->getComponent<mh::Animator>();
  DriveAnim->play("Steer", 0, steerTime(animdriver));

  // Closes a fraction of the remaining gap each step: with a 0.02 s step that is 0.1, so a full
  // axis takes the head from 0 to 3, then 5.7 degrees.
  smoothlook = mh::lerp(smoothlook, v * kLookAngle, e.time().fixedDeltaTime() / kLookEase);
  Neck_Bone->transform().setLocalEulerAngles({0, smoothlook, 0});
}

}  // namespace game
