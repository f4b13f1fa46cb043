// A spring follower: an object with a rigid body (`springObj`) is pulled towards a target
// point and damped every physics step, and `GeoParent` turns to face it, so a part drawn
// from GeoParent to the follower (an antenna, a chain) swings and trails behind.
#pragma once

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"

namespace game {

class Springy : public mh::Component {
 public:
  mh::Handle<mh::GameObject> springTarget;
  mh::Handle<mh::GameObject> springObj;
  float drag = 2.5f;
  float springForce = 80.0f;
  mh::Handle<mh::GameObject> GeoParent;
  mh::Handle<mh::Rigidbody> SpringRB;
  mh::Vec3 LocalDistance;
  mh::Vec3 LocalVelocity;

  static void describe(mh::TypeBuilder<Springy>& t);
  std::string validate() const override;
  void start() override;
  void fixedUpdate() override;
};

}  // namespace game
