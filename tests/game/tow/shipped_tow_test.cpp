// The shipped yard's tow: the towed car's joint data, tied to the truck where the drill ties
// it, neither jerks the bodies at connection nor lets a turn roll either of them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/headless_driver.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/register_game.h"
#include "game/tow/ToeEnable.h"

namespace {

// The yard's truck backed onto the parking point and hitched to the car, as the drill does it.
struct Hitched {
  mh::GameObject *truck = nullptr, *car = nullptr;
  mh::Rigidbody *body = nullptr, *carBody = nullptr;
  game::ToeEnable* zone = nullptr;
};

void hitch(mh::HeadlessDriver& d, Hitched& h) {
  std::string err;
  ASSERT_TRUE(d.load("New Tuning", &err)) << err;
  h.truck = d.resolve("/Trucks/Truck_00", &err);
  mh::GameObject* coll = d.resolve("/Trucks/Truck_00/COLL", &err);
  mh::GameObject* point = d.resolve("/TrainingYard/HitchPoint", &err);
  h.car = d.resolve("/TrainingYard/TowCar", &err);
  ASSERT_TRUE(h.truck && coll && point && h.car) << err;
  h.body = h.truck->getComponent<mh::Rigidbody>();
  h.carBody = h.car->getComponent<mh::Rigidbody>();
  mh::Vec3 off = h.truck->transform().position() - coll->transform().position();
  mh::Vec3 at = point->transform().position() + off;
  h.body->moveTo({at.x, h.truck->transform().position().y, at.z}, h.truck->transform().rotation());
  d.frames(60);
  ASSERT_TRUE(d.call("TowDrill", "towpressed", nullptr, &err)) << err;
  h.zone = d.engine().findObjectOfType<game::ToeEnable>();
  ASSERT_TRUE(h.zone->towcar);
}

// Steers full right until the truck has turned past `degrees`, at most `frames` frames; the
// least "up" of truck and car on the way (1 upright, 0 on their side).
float turnRight(mh::HeadlessDriver& d, const Hitched& h, float degrees, int frames, float& turned) {
  h.truck->getComponent<mh::VehicleController>()->setScriptInput("steer", 1);
  float leastUp = 1;
  turned = 0;  // degrees, summed frame by frame
  mh::Vec3 heading = h.truck->transform().forward();
  for (int i = 0; i < frames && turned < degrees; ++i) {
    d.frames(1);
    mh::Vec3 now = h.truck->transform().forward();
    turned += std::acos(std::clamp(mh::dot(heading, now), -1.0f, 1.0f)) * 57.2958f;
    heading = now;
    leastUp = std::min({leastUp, h.truck->transform().up().y, h.car->transform().up().y});
  }
  return leastUp;
}

TEST(ShippedTow, ConnectsWithoutAJerkAndTurnsOnItsWheels) {
  mh::AppOptions o = game::hooks();
  mh::HeadlessDriver d(o);
  Hitched h;
  hitch(d, h);
  if (HasFatalFailure()) return;
  mh::GameObject *truck = h.truck, *car = h.car;
  mh::Rigidbody *body = h.body, *carBody = h.carBody;
  game::ToeEnable* zone = h.zone;

  float worstJump = 0;
  mh::Vec3 vCar = carBody->velocity(), vTruck = body->velocity();
  for (int i = 0; i < 60; ++i) {
    d.frames(1);
    worstJump = std::max({worstJump, (carBody->velocity() - vCar).length(), (body->velocity() - vTruck).length()});
    vCar = carBody->velocity();
    vTruck = body->velocity();
  }
  EXPECT_LT(worstJump, 2.0f);
  EXPECT_LT((carBody->velocity() - body->velocity()).length(), 0.2f) << "settled within a second";

  // Away and round a full right turn: both stay upright throughout.
  auto* vehicle = truck->getComponent<mh::VehicleController>();
  vehicle->setScriptInput("throttle", 0.8f);
  d.seconds(3);
  float turned = 0;
  float leastUp = turnRight(d, h, 100, 900, turned);
  EXPECT_GT(turned, 90.0f);
  EXPECT_GT(leastUp, std::cos(35 * 3.14159f / 180));
  EXPECT_TRUE(zone->towcar);
  EXPECT_LT(mh::distance(car->transform().position(), truck->transform().position()), 12.0f) << "still on the hitch";
}

// Up a 10-degree slope with the car on the hitch, and round a right-angle turn on it: neither
// truck nor car leaves its wheels, and the car is still on the hitch at the end.
TEST(ShippedTow, TowsUpATenDegreeSlopeAndRoundARightAngleOnItsWheels) {
  mh::AppOptions o = game::hooks();
  mh::HeadlessDriver d(o);
  Hitched h;
  hitch(d, h);
  if (HasFatalFailure()) return;
  // A slab of ground rising 10 degrees toward +z, its top meeting the yard's a few metres
  // ahead of the truck, wide enough to turn on.
  constexpr float kSlope = 10, kLength = 90, kWidth = 70, kThick = 1, kFoot = 2;
  float s = std::sin(kSlope * mh::kDeg2Rad), c = std::cos(kSlope * mh::kDeg2Rad);
  float along = kLength / 2;
  mh::GameObject& slope = d.engine().createObject("Slope");
  slope.layer = d.engine().layers().find("groundlayer");
  slope.transform().setPosition({0, along * s - kThick / 2 * c, kFoot + along * c + kThick / 2 * s});
  slope.transform().setRotation(mh::Quat::fromEuler({-kSlope, 0, 0}));
  slope.addComponent<mh::BoxCollider>()->size = {kWidth, kThick, kLength};

  auto* vehicle = h.truck->getComponent<mh::VehicleController>();
  float startY = h.truck->transform().position().y;
  vehicle->setScriptInput("throttle", 1);
  float leastUp = 1;
  for (int i = 0; i < 60 * 10; ++i) {
    d.frames(1);
    leastUp = std::min({leastUp, h.truck->transform().up().y, h.car->transform().up().y});
  }
  float climbed = h.truck->transform().position().y - startY;
  EXPECT_GT(climbed, 3.0f) << "on the slope, well up it";
  EXPECT_GT(h.car->transform().position().y, startY + 1.0f) << "the car came up too";
  EXPECT_NEAR(std::acos(std::clamp(h.truck->transform().up().y, -1.0f, 1.0f)) * 57.2958f, kSlope, 3.0f)
      << "the truck stands on the slope";
  float turned = 0;
  leastUp = std::min(leastUp, turnRight(d, h, 90, 60 * 12, turned));
  EXPECT_GT(turned, 90.0f);
  EXPECT_GT(leastUp, std::cos(35 * mh::kDeg2Rad));
  EXPECT_TRUE(h.zone->towcar);
  EXPECT_LT(mh::distance(h.car->transform().position(), h.truck->transform().position()), 12.0f)
      << "still on the hitch";
  EXPECT_GT(h.truck->transform().position().y, startY + 3.0f) << "the turn was made on the slope";
}

}  // namespace
