// Added to the player's truck by the first pull of the tap-to-pull winch and reused by the
// later ones. Every frame while on, it carries the truck straight toward `target` at
// `speed` units per second; within 3.2 units it switches itself off and ends the pull.
// The truck is moved through its rigid body, at rest, so it neither keeps a velocity the
// solver would fling it with when the pull stops nor tunnels through the ground; while it
// pulls, it takes the truck's pedals (an input modifier) so the engine does not fight it.
#pragma once

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

class MoveTowardsObject : public mh::Component, public mh::VehicleInputModifier {
 public:
  static constexpr float kArrival = 3.2f;

  float speed = 1;
  mh::Handle<mh::GameObject> target;

  static void describe(mh::TypeBuilder<MoveTowardsObject>& t);

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void modifyInputs(mh::VehicleInputs& inputs) override;
};

}  // namespace game
