#include <cstdio>
#include <cstring>

#include "tests/engine/vehicle/truck_fixture.h"

namespace mh::test {
namespace {

void steps(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
}

// How fast the truck really moves over one step. (Its body's velocity at the end of a step
// carries the wheels' last spring impulse, which that step's gravity takes back: a truck
// at rest reads g·dt upward there.)
float stepSpeed(Engine& e, VehicleController& vc) {
  Vec3 before = vc.transform().position();
  steps(e, 1);
  return distance(vc.transform().position(), before) * 60;
}

float clearance(VehicleController& vc, Heightfield& g) {
  Vec3 p = vc.transform().position();
  return p.y - g.heightAt(p.x, p.z);
}

class EachTruck : public ::testing::TestWithParam<int> {};  // the number of wheels

TEST_P(EachTruck, ClimbsARoughFifteenDegreeSlopeAndHoldsOnItWithTheHandbrake) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 15);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.2f, 0}, GetParam());
  steps(*e, 60);
  float restClearance = clearance(vc, g);
  vc.setScriptInput("throttle", 1);
  int s = 0;
  while (vc.transform().position().z < 55 && s < 60 * 20) {
    steps(*e, 1);
    ++s;
  }
  ASSERT_GE(vc.transform().position().z, 55) << "did not get up the slope in 20 s";
  vc.setScriptInput("throttle", 0);
  vc.setScriptInput("handbrake", 1);
  steps(*e, 120);  // come to a stop
  Vec3 stopped = vc.transform().position();
  float minClear = 1e9f, maxSpeed = 0;
  for (int k = 0; k < 600; ++k) {
    maxSpeed = std::max(maxSpeed, stepSpeed(*e, vc));
    minClear = std::min(minClear, clearance(vc, g));
  }
  EXPECT_LT(distance(vc.transform().position(), stopped), 0.02f) << "creeps";
  EXPECT_LT(maxSpeed, 0.02f) << "jitters";
  EXPECT_GT(minClear, restClearance - 0.15f) << "sinks";
  EXPECT_GT(vc.transform().up().y, 0.9f);
}

TEST_P(EachTruck, RecoversFromAOneMetreDropWithoutFlipping) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0.12f);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 0.7f + 1.0f, 0}, GetParam());
  vc.transform().setEulerAngles({4, 0, 6});  // lands on one corner first
  float minUp = 1;
  for (int k = 0; k < 240; ++k) {
    steps(*e, 1);
    minUp = std::min(minUp, vc.transform().up().y);
  }
  EXPECT_GT(minUp, 0.8f);
  EXPECT_GT(vc.transform().up().y, 0.97f);
  EXPECT_EQ(vc.wheelsOnGround, GetParam());
  EXPECT_LT(stepSpeed(*e, vc), 0.3f);  // settled (it may roll a little on the bumps)
}

TEST_P(EachTruck, StaysOnItsWheelsWhenMadeFiveTonnesAndBack) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0.05f);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0}, GetParam());
  steps(*e, 90);
  float light = clearance(vc, g);
  float original = vc.body()->mass;
  vc.body()->setMass(5000);
  vc.setScriptInput("throttle", 0.6f);
  steps(*e, 180);
  EXPECT_TRUE(vc.body()->inWorld());
  EXPECT_GT(vc.speed, 5) << "still drives";
  EXPECT_GT(clearance(vc, g), light - 0.2f) << "sinks under the towing mass";
  vc.setScriptInput("throttle", 0);
  vc.body()->setMass(original);
  steps(*e, 240);
  EXPECT_NEAR(clearance(vc, g), light, 0.05f);
  EXPECT_GT(vc.transform().up().y, 0.97f);
}

INSTANTIATE_TEST_SUITE_P(Wheels, EachTruck, ::testing::Values(4, 6),
                         [](const auto& info) { return std::to_string(info.param) + "_wheels"; });

TEST(VehicleTest, ThrottleGoesForwardSteerRightTurnsRightBrakeStopsAndThenReverses) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, -20}, 4);
  steps(*e, 30);
  vc.GasDown();
  steps(*e, 120);
  EXPECT_GT(vc.transform().position().z, -15);
  EXPECT_GT(vc.speed, 10);
  EXPECT_GT(vc.rpm, vc.idleRpm);
  EXPECT_FLOAT_EQ(vc.throttleInput, 1);
  vc.RightDown();
  steps(*e, 60);
  EXPECT_GT(vc.transform().forward().x, 0.2f) << "steers toward +X";
  vc.RightUp();
  vc.GasUp();
  vc.BrakeDown();
  int k = 0;
  while (vc.speed > 0.5f && k++ < 600) steps(*e, 1);
  EXPECT_LT(k, 240) << "brakes too weakly";
  steps(*e, 120);  // brake held at a standstill: backwards
  EXPECT_LT(vc.speed, -3);
  EXPECT_TRUE(vc.reversing());
  EXPECT_FLOAT_EQ(vc.throttleInput, 0);  // reversing is no throttle
  EXPECT_GE(vc.speed, -vc.reverseSpeedKmh - 1);
}

// The wheel objects are what the player sees roll: each sits on the ground it touches this
// step (hub one radius from the contact), spins as the truck rolls, and the front ones turn
// with the steering while the rear ones stay straight.
TEST(VehicleTest, WheelObjectsRestOnTheGroundSpinAndSteer) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 8, 0.15f);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 10}, 4);
  steps(*e, 30);
  vc.GasDown();
  vc.RightDown();
  Quat lastSpin = vc.wheels[2]->transform().rotation();
  int checked = 0;
  float worst = 0, spun = 0;
  for (int s = 0; s < 90; ++s) {
    steps(*e, 1);
    for (int i = 0; i < 4; ++i) {
      Vec3 point, normal;
      if (!vc.wheelContact(i, point, normal)) continue;
      worst = std::max(worst, std::fabs(distance(vc.wheels[i]->transform().position(), point) - vc.wheelRadius));
      ++checked;
    }
    Quat spin = vc.wheels[2]->transform().rotation();
    spun += angle(lastSpin, spin);
    lastSpin = spin;
  }
  EXPECT_GT(checked, 300);
  EXPECT_LT(worst, 0.005f) << "a wheel floats above or sinks into the ground it touches";
  EXPECT_GT(spun, 360) << "the rear wheel turned " << spun << " degrees in 1.5 s of driving";
  Vec3 right = vc.transform().right();
  // A wheel's axle is its local X: the front one's has turned away from the body's.
  float front = std::fabs(dot(vc.wheels[0]->transform().right(), vc.transform().forward()));
  float rear = std::fabs(dot(vc.wheels[2]->transform().right(), vc.transform().forward()));
  EXPECT_GT(front, std::sin(20 * kDeg2Rad))
      << "front axle along " << toString(vc.wheels[0]->transform().right()) << ", body right " << toString(right);
  EXPECT_LT(rear, 0.02f);
}

TEST(VehicleTest, TopSpeedIsHeld) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, -28}, 4);
  vc.topSpeedKmh = 30;
  vc.setScriptInput("throttle", 1);
  float top = 0;
  for (int k = 0; k < 60 * 6; ++k) {
    steps(*e, 1);
    top = std::max(top, vc.speed);
  }
  EXPECT_LT(top, 31);
  EXPECT_GT(top, 27);
}

// Off the throttle a truck slows as a truck in gear does (rolling resistance and engine
// braking), not as a cart; on a grade steeper than engine braking holds it still runs away.
TEST(VehicleTest, OffTheThrottleItSlowsOnTheLevelAndStillRunsAwayDownhill) {
  {
    auto e = makeVehicleEngine();
    Heightfield& g = addSlope(*e, 0, 0);
    VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, -28}, 4);
    vc.setScriptInput("throttle", 1);
    for (int k = 0; k < 60 * 10 && vc.speed < 36; ++k) steps(*e, 1);
    ASSERT_GE(vc.speed, 36) << "never reached 36 km/h";
    vc.setScriptInput("throttle", 0);
    steps(*e, 60 * 6);
    std::printf("off the throttle from 36 km/h: %.1f km/h after 6 s\n", static_cast<double>(vc.speed));
    EXPECT_LT(vc.speed, 15) << "coasts almost freely";
    EXPECT_GT(vc.speed, 3) << "stops as if braked";
  }
  {
    auto e = makeVehicleEngine();
    Heightfield& g = addSlope(*e, -14, 0);
    VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 34) + 1.0f, 34}, 4);
    steps(*e, 60);
    float early = vc.speed;
    steps(*e, 60 * 2);
    std::printf("coasting down 14 degrees: %.1f km/h, 2 s later %.1f\n", static_cast<double>(early),
                static_cast<double>(vc.speed));
    EXPECT_GT(vc.speed, early + 5) << "engine braking holds a 14 degree descent";
  }
}

// Writes the handbrake every physics step while armed, as the winch does on arrival.
class HoldHandbrake : public Component {
 public:
  VehicleController* vc = nullptr;
  bool armed = false;
  float seenThrottle = -1;
  void fixedUpdate() override {
    seenThrottle = vc->throttleInput;
    if (armed) vc->handbrakeInput = 1;
  }
};

TEST(VehicleTest, AComponentReadsTheThrottleAndItsHandbrakeWriteIsHonoured) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, -20}, 4);
  auto* hold = vc.gameObject().addComponent<HoldHandbrake>();
  hold->vc = &vc;
  e->system<Input>().setAxis("Vertical", 0.5f);  // the keyboard's half throttle
  steps(*e, 90);
  EXPECT_FLOAT_EQ(hold->seenThrottle, 0.5f);
  EXPECT_GT(vc.speed, 5);
  hold->armed = true;  // the handbrake wins over the held throttle, every step it is written
  steps(*e, 150);
  EXPECT_LT(std::fabs(vc.speed), 0.3f);
  EXPECT_FLOAT_EQ(vc.currentThrottle, 0);
  hold->armed = false;  // not written any more: the truck drives again
  steps(*e, 90);
  EXPECT_GT(vc.speed, 3);
  EXPECT_FLOAT_EQ(vc.handbrakeInput, 0);
}

TEST(VehicleTest, NonFiniteInputIsRefusedAndTheTruckStaysSane) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0}, 4);
  steps(*e, 30);
  size_t lines = e->log().lines().size();
  vc.setScriptInput("throttle", std::nanf(""));
  vc.steerInput = std::numeric_limits<float>::infinity();
  steps(*e, 30);
  EXPECT_EQ(e->log().lines().size(), lines + 2);
  EXPECT_TRUE(vc.transform().position().finite());
  EXPECT_LT(stepSpeed(*e, vc), 0.05f);
}

std::vector<float> recordedDrive() {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 10, 0.3f);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0}, 6);
  std::vector<float> out;
  for (int s = 0; s < 60 * 8; ++s) {
    if (s == 30) vc.setScriptInput("throttle", 1);
    if (s == 120) vc.setScriptInput("steer", -0.6f);
    if (s == 200) vc.setScriptInput("steer", 0.8f);
    if (s == 300) vc.setScriptInput("brake", 1);
    if (s == 330) vc.setScriptInput("throttle", 0);
    steps(*e, 1);
    Vec3 p = vc.transform().position();
    Quat q = vc.transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, vc.rpm});
  }
  return out;
}

TEST(VehicleTest, ARecordedDriveReplaysBitIdentically) {
  std::vector<float> a = recordedDrive(), b = recordedDrive();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(VehicleTest, AWheelSurfaceHoldsForOneStepAndSoftGroundLetsTheTruckDownSlowly) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0.0f);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0});
  steps(*e, 90);
  float rest = clearance(vc, g);
  WheelSurface soft{0.5f, 0.8f, 0.0f, 0.3f};
  vc.setWheelSurface(0, soft);
  vc.setWheelSurface(7, soft);  // no such wheel: nothing happens
  steps(*e, 1);
  EXPECT_EQ(vc.wheelSurface(0), soft);
  EXPECT_EQ(vc.wheelSurface(1), WheelSurface{});
  steps(*e, 1);
  EXPECT_EQ(vc.wheelSurface(0), WheelSurface{}) << "not set again: plain ground";
  // Held on all wheels, the truck settles by the sink, no faster than a hand's breadth in a
  // fifth of a second, and stands on plain ground again once it is let go.
  float sunk = 0;
  for (int k = 0; k < 120; ++k) {
    for (int i = 0; i < 4; ++i) vc.setWheelSurface(i, soft);
    steps(*e, 1);
    if (k == 11) {
      EXPECT_LT(rest - clearance(vc, g), 0.1f);
    }
    sunk = rest - clearance(vc, g);
  }
  EXPECT_NEAR(sunk, 0.3f, 0.03f);
  EXPECT_NEAR(vc.wheelSink(2), 0.3f, 1e-5f);
  steps(*e, 90);
  EXPECT_NEAR(clearance(vc, g), rest, 0.02f);
  EXPECT_EQ(vc.wheelSink(2), 0.0f);
}

TEST(JointTest, ReconnectedFromADummyToATruckItDragsTheCarAndBackTheCarStays) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0.05f);
  VehicleController& truck = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0}, 4);
  GameObject& dummy = e->createObject("Dummy");
  dummy.transform().setPosition({0, -50, 0});
  auto* dummyBody = dummy.addComponent<Rigidbody>();
  dummyBody->isKinematic = true;
  GameObject& car = e->createObject("Car");
  car.transform().setPosition({0, g.heightAt(0, -5.5f) + 0.6f, -5.5f});
  car.addComponent<BoxCollider>()->size = {1.8f, 1.0f, 4};
  car.addComponent<Rigidbody>()->mass = 800;
  car.getComponent<Rigidbody>()->friction = 0.3f;
  auto* joint = car.addComponent<ConfigurableJoint>();
  joint->anchor = {0, 0, 2.6f};
  joint->connectedBody = dummyBody;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = "Limited";
  steps(*e, 60);
  float carZ = car.transform().position().z;
  joint->setConnectedBody(truck.body());
  truck.body()->setMass(5000);
  truck.setScriptInput("throttle", 1);
  steps(*e, 240);
  float truckMoved = truck.transform().position().z;
  EXPECT_GT(truckMoved, 8);
  EXPECT_NEAR(car.transform().position().z - carZ, truckMoved, 1.0f) << "the car follows the truck";
  EXPECT_TRUE(joint->active());
  truck.setScriptInput("throttle", 0);
  truck.setScriptInput("brake", 1);
  steps(*e, 180);
  truck.setScriptInput("brake", -1);
  joint->setConnectedBody(dummyBody);
  float carAfter = car.transform().position().z;
  truck.setScriptInput("throttle", 1);
  steps(*e, 180);
  EXPECT_GT(truck.transform().position().z, truckMoved + 5);
  EXPECT_NEAR(car.transform().position().z, carAfter, 0.5f) << "released, the car stays";
}

TEST(VehicleTest, TheEnginesForceGoesToEachAxleByTheWeightOnIt) {
  // The mass well over the frame: nose-up on a steep slope the rear axle carries most of the
  // weight and takes most of the drive; the two wheels of an axle always share alike; a
  // truck driven by its rear axle alone gives the front nothing. (Six wheels standing: the
  // front axle, furthest from the tandem, carries 0.40 of the weight, not a third.)
  struct Row {
    const char* name;
    int wheels;
    float slope;
    bool allWheels;
    float frontMin, frontMax;  // the front axle's share, both wheels together
  };
  for (const Row& r : std::vector<Row>{{"level ground", 4, 0, true, 0.47f, 0.53f},
                                       {"climbing 25 degrees", 4, 25, true, 0.1f, 0.4f},
                                       {"six wheels on level ground", 6, 0, true, 0.38f, 0.42f},
                                       {"rear drive", 4, 0, false, 0, 0}}) {
    auto e = makeVehicleEngine();
    Heightfield& g = addSlope(*e, r.slope, 0);
    VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 60) + 1.2f, 60}, r.wheels);
    vc.centerOfMass = {0, 0.6f, 0};
    vc.allWheelDrive = r.allWheels;
    vc.awake();
    // Standing on level ground (no weight shifted by pulling away); climbing the slope (the
    // handbrake would hold the truck there by a force at its centre of mass).
    vc.setScriptInput(r.slope > 0 ? "throttle" : "handbrake", 1);
    steps(*e, 90);
    float front = 0, total = 0;
    for (int i = 0; i < vc.wheelCount(); ++i) {
      total += vc.driveShare(i);
      if (vc.wheelRestPosition(i).z > 1) front += vc.driveShare(i);
      if (i % 2 == 1) {
        EXPECT_FLOAT_EQ(vc.driveShare(i), vc.driveShare(i - 1)) << r.name << ", axle of wheel " << i;
      }
    }
    EXPECT_NEAR(total, 1, 1e-5) << r.name;
    EXPECT_GE(front, r.frontMin) << r.name;
    EXPECT_LE(front, r.frontMax) << r.name;
  }
}

}  // namespace
}  // namespace mh::test
