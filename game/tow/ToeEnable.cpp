/*
 * Ties a parked car to the truck and releases it again. Trigger events record whether the hitch is
 * in the zone, and update() uses that to decide what a tow press means. DoTow() and DestoryTow()
 * are a pair: the first saves the truck's mass and joins the bodies, the second restores the mass
 * and moves the joint to a dummy body. massBody_ marks the time between them.
 */
#include "game/tow/ToeEnable.h"

#include "engine/physics/colliders.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/polyline.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeCarScript.h"
#include "game/winch/winchSystem.h"

namespace game {

bool ToeEnable::myclicked = false;

namespace {
// The scene name alone is not enough: imt is null before the controller's awake() and after its
// destruction.
bool inTraining(mh::Engine& e) { return e.sceneName() == "New Tuning" && InputManagerTraining::imt; }
}  // namespace

void ToeEnable::describe(mh::TypeBuilder<ToeEnable>& t) {
  t.staticValue("myclicked", &ToeEnable::myclicked);
  t.field("TargetCar", &ToeEnable::TargetCar);
  t.field("towcar", &ToeEnable::towcar);
  t.field("towcarenable", &ToeEnable::towcarenable);
  t.field("hologram", &ToeEnable::hologram);
  t.field("emptyobject", &ToeEnable::emptyobject);
  t.action("DoTow", &ToeEnable::DoTow);
  t.action("DestoryTow", &ToeEnable::DestoryTow);
}

std::string ToeEnable::validate() const {
  if (!TargetCar) return "TargetCar: the car to tow is not set";
  if (!TargetCar->getComponent<mh::Rigidbody>()) return "TargetCar: the car to tow has no Rigidbody";
  if (!TargetCar->getComponent<mh::ConfigurableJoint>()) return "TargetCar: the car to tow has no ConfigurableJoint";
  if (!TargetCar->getComponent<mh::Polyline>()) return "TargetCar: the car to tow has no Polyline for its guide line";
  if (!TargetCar->getComponent<ToeCarScript>()) return "TargetCar: the car to tow has no ToeCarScript";
  if (!hologram) return "hologram: the parking marker is not set";
  if (!emptyobject) return "emptyobject: the joint's dummy partner is not set";
  if (!emptyobject->getComponent<mh::Rigidbody>()) return "emptyobject: the dummy partner has no Rigidbody";
  return {};
}

// Using the stay event raises the flag again for as long as the overlap lasts, not just on entry.
void ToeEnable::onTriggerStay(mh::Collider& other) {
  if (other.gameObject().name == "COLL") towcarenable = true;
}

void ToeEnable::onTriggerExit(mh::Collider& other) {
  if (other.gameObject().name == "COLL") towcarenable = false;
}

void ToeEnable::update() {
  InputManagerTraining* training = inTraining(engine()) ? InputManagerTraining::imt : nullptr;
  if (!towcarenable && training) {
    training->tooclosetxt->setActive(false);
    training->toofartxt->setActive(false);
  }
  if (myclicked) {
    // Lowered whether or not the press leads to anything, so one press is handled once.
    myclicked = false;
    if (!towcarenable) {
      if (towcar) {
        // Cleared before the release so that the block below does not run in this frame and put
        // back the message and button that DestoryTow() has just hidden.
        towcar = false;
        DestoryTow();
      }
      engine().log().info("park the car front of towed car");
    }
  }
  if (towcar) {
    hologram->setActive(false);
    if (training) {
      // The order matters: TakeReversetxtdisplay() hides the tow button, so it has to be enabled
      // afterwards.
      training->TakeReversetxtdisplay();
      training->towbuttonenable();
    }
  }
}

void ToeEnable::setGuideLine(bool on) {
  if (auto* line = TargetCar->getComponent<mh::Polyline>()) line->setEnabled(on);
  if (auto* guide = TargetCar->getComponent<ToeCarScript>()) guide->setEnabled(on);
}

// Both refusals come before any change, so a failed start leaves the truck, car and joint as they
// were.
void ToeEnable::DoTow() {
  winchSystem* w = winchSystem::find(engine());
  mh::Rigidbody* truck = w && w->currentCar ? w->currentCar->getComponent<mh::Rigidbody>() : nullptr;
  if (!truck) {
    engine().log().warning("ToeEnable: no towing truck (winchsystem's currentCar with a Rigidbody); no tow");
    return;
  }
  if (massTaken()) {
    // A second start would take the 5000 as the truck's own mass and never give it back.
    engine().log().warning("ToeEnable: a tow is already in progress");
    return;
  }
  setGuideLine(true);
  auto* carBody = TargetCar->getComponent<mh::Rigidbody>();
  // A kinematic body does not respond to joint forces, so the car could not be pulled.
  // DestoryTow() does not turn this back on.
  carBody->setKinematic(false);
  // Saved before the change: a truck of mass 1800 is raised to 5000 and gets 1800 back in
  // DestoryTow().
  originalmass = truck->mass;
  truck->setMass(kTowingMass);
  massBody_ = truck;
  cj = TargetCar->getComponent<mh::ConfigurableJoint>();
  cj->setConnectedBody(truck);
}

// Can be called with no tow running: the guide line is still switched off, and the joint is moved
// only if an earlier DoTow() stored it in cj.
void ToeEnable::DestoryTow() {
  setGuideLine(false);
  if (cj) cj->setConnectedBody(emptyobject->getComponent<mh::Rigidbody>());
  if (massBody_) {
    massBody_->setMass(originalmass);
    // Clearing this makes massTaken() false, which lets the next DoTow() through.
    massBody_ = nullptr;
  } else {
    engine().log().info("ToeEnable: no tow in progress; the truck's mass is left as it is");
  }
  if (inTraining(engine())) {
    InputManagerTraining::imt->towbuttondisable();
    InputManagerTraining::imt->TakeReversetxt->setActive(false);
  }
}

}  // namespace game
