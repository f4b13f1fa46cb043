/*
 * Poses the driver on each physics step, in the scenes "Game" and "New Tuning" only. The steering
 * value picks a time in the "Steer" animation, and the vertical axis turns the neck bone.
 */
#include "game/cab/DriverController.h"

#include <algorithm>

#include "engine/input/input.h"
#include "game/level/InputManager_.h"

namespace game {

void DriverController::describe(mh::TypeBuilder<DriverController>& t) {
  t.field("Driver_Main", &DriverController::Driver_Main);
  t.field("Neck_Bone", &DriverController::Neck_Bone);
  t.field("animdriver", &DriverController::animdriver);
  t.field("smoothlook", &DriverController::smoothlook);
}

std::string DriverController::validate() const {
  if (Driver_Main && !Driver_Main->getComponent<mh::Animator>()) return "Driver_Main: the object has no Animator";
  return {};
}

// Steering runs backwards through the times: -1 gives 0.7, 0 gives 0.35 and 1 gives 0.
float DriverController::steerTime(float steering) { return 0.35f - 0.35f * std::clamp(steering, -1.0f, 1.0f); }

// Returns false with out untouched when the tagged object, its component or the field is missing;
// fixedUpdate then keeps the last animdriver, so the driver holds the pose.
bool DriverController::readSteering(float& out) const {
  mh::Engine& e = engine();
  if (e.sceneName() == "New Tuning") {
    mh::GameObject* o = e.findWithTag("TrainingInput");
    if (!o) return false;
    // The training controller is read by name: it lives in another subsystem and only its
    // published steering value matters here.
    const mh::Component* c = o->getComponent("InputManagerTraining");
    const mh::FieldInfo* f = c ? c->typeInfo().field("driveranim") : nullptr;
    if (!f) return false;
    out = static_cast<float>(f->get(*c).f);
    return true;
  }
  mh::GameObject* o = e.findWithTag("Input");
  const InputManager_* im = o ? o->getComponent<InputManager_>() : nullptr;
  if (!im) return false;
  out = im->driveranim;
  return true;
}

void DriverController::fixedUpdate() {
  mh::Engine& e = engine();
  if (e.sceneName() != "Game" && e.sceneName() != "New Tuning") return;
  float v = e.system<mh::Input>().axis("Vertical");

  float steering = 0;
  if (readSteering(steering)) animdriver = std::clamp(steering, -1.0f, 1.0f);

  DriveAnim = Driver_Main->getComponent<mh::Animator>();
  DriveAnim->play("Steer", 0, steerTime(animdriver));

  // Each step closes the fraction fixedDeltaTime / kLookEase of the remaining gap, so the head
  // also eases back to the middle once the axis returns to 0.
  smoothlook = mh::lerp(smoothlook, v * kLookAngle, e.time().fixedDeltaTime() / kLookEase);
  Neck_Bone->transform().setLocalEulerAngles({0, smoothlook, 0});
}

}  // namespace game
