// Tears a wheel off the training truck in a hard hit and starts the training controller's
// lost-wheel flow. A hit is a change of the truck's speed across the ground of more than
// `threshold` in one physics step while its body moved as its speed said (a teleport, a pull
// of the tap-to-pull winch or a placed truck is no hit); the wheel nearest the side that hit
// comes off. One wheel per truck until it is made whole again.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Rigidbody;
}

namespace game {

class WheelLoss : public mh::Component {
 public:
  float threshold = 6.0f;  // m/s lost or gained across the ground in one step
  float wheelMass = 40;

  static void describe(mh::TypeBuilder<WheelLoss>& t);
  void fixedUpdate() override;

  // The wheel of the truck nearest the side a hit came from (`from`: a direction in the
  // truck's own axes, from its middle toward what it hit).
  static int wheelFacing(const std::vector<mh::Vec3>& hubs, mh::Vec3 from);

 private:
  mh::Handle<mh::Rigidbody> body_;  // the body primed_ speaks of
  mh::Vec3 lastVelocity_, lastPosition_;
  bool primed_ = false;
};

}  // namespace game
