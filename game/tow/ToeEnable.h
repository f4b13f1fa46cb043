// A towable car's hitch zone: a trigger volume where the player parks the truck's hitch
// collider ("COLL"). While a tow is in progress the towed car's configurable joint is tied to
// the truck (the `currentCar` of the winch registry), the truck is made heavier and the car's
// guide line is drawn. A tow-button press (`myclicked`, raised by the controllers' towcar())
// made away from the zone releases the tow; one made inside is consumed here. In "New Tuning"
// the zone also drives the training controller's messages and tow button.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class ConfigurableJoint;
class Rigidbody;
}  // namespace mh

namespace game {

class ToeEnable : public mh::Component {
 public:
  static constexpr float kTowingMass = 5000;

  mh::Handle<mh::GameObject> TargetCar;
  bool towcar = false;
  bool towcarenable = false;
  mh::Handle<mh::GameObject> hologram;
  // The tow button was pressed and no zone has handled the press yet; shared by every zone.
  static bool myclicked;
  mh::Handle<mh::GameObject> emptyobject;
  mh::Handle<mh::ConfigurableJoint> cj;

  static void describe(mh::TypeBuilder<ToeEnable>& t);
  std::string validate() const override;

  void update() override;
  void onTriggerStay(mh::Collider& other) override;
  void onTriggerExit(mh::Collider& other) override;

  void DoTow();
  void DestoryTow();

  // True from a DoTow() that took the truck's mass until the DestoryTow() that gave it back.
  bool massTaken() const { return static_cast<bool>(massBody_); }

 private:
  float originalmass = 0;
  mh::Handle<mh::Rigidbody> massBody_;  // the truck whose mass DoTow() took
  void setGuideLine(bool on);
};

}  // namespace game
