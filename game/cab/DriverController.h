// Makes the cab look driven: every physics step the driver figure's "Steer" animation is held
// at the pose of the scene controller's steering value, and the head turns with the vertical
// input axis. It only reads; nothing it does reaches the truck.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/animator.h"

namespace game {

class DriverController : public mh::Component {
 public:
  mh::Handle<mh::GameObject> Driver_Main;  // carries the Animator with the "Steer" state
  mh::Handle<mh::GameObject> Neck_Bone;
  float animdriver = 0;               // -1 full left .. 1 full right
  float smoothlook = 0;               // degrees the head is turned about its parent's y axis
  mh::Animator* DriveAnim = nullptr;  // looked up again every step

  static constexpr float kLookAngle = 30;   // degrees at a full axis
  static constexpr float kLookEase = 0.2f;  // seconds: the ease factor is step / this

  // The normalised time of "Steer" that shows a steering value: 1 (full right) is 0,
  // centre 0.35, -1 (full left) 0.7. Values past the end stops are clamped first.
  static float steerTime(float steering);

  static void describe(mh::TypeBuilder<DriverController>& t);
  std::string validate() const override;
  void fixedUpdate() override;

 private:
  // The tagged controller's steering value, or false when that object is not in the scene.
  bool readSteering(float& out) const;
};

}  // namespace game
