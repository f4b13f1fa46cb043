// The layers of a truck's inputs: the player's controls, the script, then components.

#include <cmath>
#include <limits>

#include "tests/engine/vehicle/truck_fixture.h"

namespace mh::test {
namespace {

void steps(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
}

VehicleController& flatTruck(Engine& e) {
  Heightfield& g = addSlope(e, 0, 0);
  VehicleController& vc = addTruck(e, "Truck", {0, g.heightAt(0, 0) + 1.0f, -20}, 4);
  steps(e, 30);  // settled
  return vc;
}

// Cuts the throttle while on, by writing the input field in fixedUpdate.
class CutByField : public Component {
 public:
  VehicleController* vc = nullptr;
  bool on = false;
  void fixedUpdate() override {
    if (on) vc->throttleInput = 0;
  }
};

// The same as an input modifier.
class CutByModifier : public Component, public VehicleInputModifier {
 public:
  bool on = false;
  void modifyInputs(VehicleInputs& in) override {
    if (on) in.throttle = 0;
  }
};

enum class Cut { Field, Modifier };

class CutThrottle : public ::testing::TestWithParam<Cut> {};

TEST_P(CutThrottle, AComponentCuttingTheThrottleStopsTheDriveWhileTheGasPedalIsHeld) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  bool* on = nullptr;
  if (GetParam() == Cut::Field) {
    auto* c = vc.gameObject().addComponent<CutByField>();
    c->vc = &vc;
    on = &c->on;
  } else {
    auto* c = vc.gameObject().addComponent<CutByModifier>();
    vc.addInputModifier(c);
    on = &c->on;
  }
  steps(*e, 1);  // started
  vc.GasDown();
  *on = true;
  float z = vc.transform().position().z;
  steps(*e, 120);
  EXPECT_FLOAT_EQ(vc.controls().throttle, 1) << "the pedal is still held";
  EXPECT_FLOAT_EQ(vc.throttleInput, 1) << "the field shows the controls again after the step";
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 0);
  EXPECT_FLOAT_EQ(vc.currentThrottle, 0) << "no drive force";
  EXPECT_LT(std::fabs(vc.transform().position().z - z), 0.05f);
  *on = false;
  steps(*e, 60);
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 1);
  EXPECT_GT(vc.speed, 5);
}

INSTANTIATE_TEST_SUITE_P(Ways, CutThrottle, ::testing::Values(Cut::Field, Cut::Modifier),
                         [](const auto& info) { return info.param == Cut::Field ? "Field" : "Modifier"; });

// Sets one channel to a value and notes what it was handed.
class SetChannel : public Component, public VehicleInputModifier {
 public:
  float VehicleInputs::*channel = &VehicleInputs::throttle;
  float value = 0;
  VehicleInputs seen;
  void modifyInputs(VehicleInputs& in) override {
    seen = in;
    in.*channel = value;
  }
};

TEST(VehicleInputs, ModifiersRunAfterScriptAndFieldWritesInAscendingOrderTiesAsAdded) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  GameObject& o = vc.gameObject();
  auto* late = o.addComponent<SetChannel>();
  auto* early = o.addComponent<SetChannel>();
  auto* tieFirst = o.addComponent<SetChannel>();
  auto* tieSecond = o.addComponent<SetChannel>();
  late->value = 0.2f;
  early->value = 0.9f;
  tieFirst->channel = tieSecond->channel = &VehicleInputs::steer;
  tieFirst->value = -0.5f;
  tieSecond->value = 0.25f;
  vc.addInputModifier(late, 10);
  vc.addInputModifier(early, -10);
  vc.addInputModifier(tieFirst, 0);
  vc.addInputModifier(tieSecond, 0);
  e->system<Input>().setAxis("Vertical", -0.4f);  // brake
  vc.setScriptInput("brake", 0.7f);               // raises it
  vc.setScriptInput("throttle", 0.3f);
  steps(*e, 1);
  EXPECT_FLOAT_EQ(early->seen.brake, 0.7f);
  EXPECT_FLOAT_EQ(early->seen.throttle, 0.3f);
  EXPECT_FLOAT_EQ(tieFirst->seen.throttle, 0.9f);
  EXPECT_FLOAT_EQ(tieSecond->seen.steer, -0.5f);
  EXPECT_FLOAT_EQ(late->seen.steer, 0.25f);
  EXPECT_EQ(vc.lastInputs(), (VehicleInputs{0.2f, 0.7f, 0.25f, 0}));

  // Added again with a new order, the late one runs first; a removed one is not called.
  vc.addInputModifier(late, -20);
  vc.removeInputModifier(tieSecond);
  EXPECT_EQ(tieSecond->modifiedTruck(), nullptr);
  tieSecond->seen = {};
  steps(*e, 1);
  EXPECT_FLOAT_EQ(early->seen.throttle, 0.2f);
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 0.9f);
  EXPECT_FLOAT_EQ(vc.lastInputs().steer, -0.5f);
  EXPECT_EQ(tieSecond->seen, VehicleInputs{});
}

// Lets go of its truck on its first call and hands over to another, as a tow that
// unhitches itself might.
class HandOver : public Component, public VehicleInputModifier {
 public:
  SetChannel* next = nullptr;
  int calls = 0;
  void modifyInputs(VehicleInputs& in) override {
    ++calls;
    in.brake = 1;
    VehicleController* truck = modifiedTruck();
    truck->removeInputModifier(this);
    truck->addInputModifier(next, -5);
  }
};

TEST(VehicleInputs, AModifierMayRemoveItselfAndAddAnotherWhileTheyRun) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  auto* hand = vc.gameObject().addComponent<HandOver>();
  auto* next = vc.gameObject().addComponent<SetChannel>();
  next->channel = &VehicleInputs::handbrake;
  next->value = 1;
  hand->next = next;
  vc.addInputModifier(hand);
  steps(*e, 1);
  EXPECT_EQ(vc.lastInputs(), (VehicleInputs{0, 1, 0, 0})) << "the added one joins from the next step";
  steps(*e, 2);
  EXPECT_EQ(hand->calls, 1);
  EXPECT_EQ(hand->modifiedTruck(), nullptr);
  EXPECT_EQ(next->modifiedTruck(), &vc);
  EXPECT_EQ(vc.lastInputs(), (VehicleInputs{0, 0, 0, 1}));
}

// What the truck drives with is sampled once, when the step begins: a frame's new input
// shows in that frame's fixedUpdate, and a change made during a step counts from the next.
class PressMidStep : public Component {
 public:
  VehicleController* vc = nullptr;
  std::vector<float> seen;
  void fixedUpdate() override {
    seen.push_back(vc->throttleInput);
    if (seen.size() == 2) vc->GasDown();
  }
};

TEST(VehicleInputs, ControlsAreSampledOncePerStepWhenItBegins) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  auto* p = vc.gameObject().addComponent<PressMidStep>();
  p->vc = &vc;
  steps(*e, 1);  // started
  e->system<Input>().setAxis("Vertical", 0.5f);
  e->frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 0.5f);
  e->frame(1.0f / 60.0f);  // pressed during this step's fixedUpdate
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 0.5f);
  e->frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(vc.lastInputs().throttle, 1);
  EXPECT_EQ(p->seen, (std::vector<float>{0.5f, 0.5f, 1}));
}

TEST(VehicleInputs, TakenControlsDriveNothingTheComponentsStillDo) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  auto* hold = vc.gameObject().addComponent<SetChannel>();
  hold->channel = &VehicleInputs::handbrake;
  hold->value = 0.5f;
  vc.addInputModifier(hold);
  steps(*e, 1);
  // Every source the player has, at once.
  vc.GasDown();
  vc.RightDown();
  e->system<Input>().setAxis("Vertical", 1);
  e->system<Input>().setAxis("Horizontal", -0.4f);
  vc.setScriptInput("brake", 0.8f);
  e->system<Input>().takeControls(true);
  steps(*e, 2);
  EXPECT_EQ(vc.controls(), (VehicleInputs{0, 0, 0, 0}));
  EXPECT_EQ(hold->seen, (VehicleInputs{0, 0, 0, 0}));
  EXPECT_EQ(vc.lastInputs(), (VehicleInputs{0, 0, 0, 0.5f})) << "the modifier still acts";
  e->system<Input>().takeControls(false);
  steps(*e, 1);
  EXPECT_EQ(vc.controls(), (VehicleInputs{1, 0.8f, 0.6f, 0})) << "held all along, they count again";
}

// Gives a non-finite value on the channel it is set to.
class Broken : public Component, public VehicleInputModifier {
 public:
  void modifyInputs(VehicleInputs& in) override {
    in.brake = std::numeric_limits<float>::quiet_NaN();
    in.steer = 7;  // out of range: clamped
  }
};

TEST(VehicleInputs, NonFiniteModifierValuesAreRefusedAndTheRestClamped) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  auto* b = vc.gameObject().addComponent<Broken>();
  vc.addInputModifier(b);
  vc.setScriptInput("brake", 0.4f);
  size_t lines = e->log().lines().size();
  steps(*e, 1);
  EXPECT_EQ(e->log().lines().size(), lines + 1);
  EXPECT_EQ(vc.lastInputs(), (VehicleInputs{0, 0.4f, 1, 0}));
}

TEST(VehicleInputs, AModifierAndItsTruckMayBeDestroyedInEitherOrder) {
  auto e = makeVehicleEngine();
  VehicleController& vc = flatTruck(*e);
  GameObject& other = e->createObject("Mover");
  auto* first = other.addComponent<SetChannel>();
  auto* second = other.addComponent<SetChannel>();
  first->channel = &VehicleInputs::handbrake;
  first->value = 1;
  vc.addInputModifier(first);
  vc.addInputModifier(second);
  e->destroy(*first);
  steps(*e, 2);  // the truck does not call the destroyed one
  EXPECT_FLOAT_EQ(vc.lastInputs().handbrake, 0);
  e->destroy(vc.gameObject());
  steps(*e, 1);
  EXPECT_EQ(second->modifiedTruck(), nullptr);
  // second's own destruction with the engine must not reach the gone truck (AddressSanitizer).
}

}  // namespace
}  // namespace mh::test
