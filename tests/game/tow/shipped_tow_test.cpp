// The shipped yard's tow: the towed car's joint data, tied to the truck where the drill ties
// it, neither jerks the bodies at connection nor lets a turn roll either of them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/headless_driver.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/register_game.h"
#include "game/tow/ToeEnable.h"

namespace {

TEST(ShippedTow, ConnectsWithoutAJerkAndTurnsOnItsWheels) {
  mh::AppOptions o;
  o.registerGame = game::registerGameComponents;
  o.resetStatics = game::resetGameStatics;
  mh::HeadlessDriver d(o);
  std::string err;
  ASSERT_TRUE(d.load("New Tuning", &err)) << err;
  mh::GameObject* truck = d.resolve("/Trucks/Truck_00", &err);
  mh::GameObject* coll = d.resolve("/Trucks/Truck_00/COLL", &err);
  mh::GameObject* point = d.resolve("/TrainingYard/HitchPoint", &err);
  mh::GameObject* car = d.resolve("/TrainingYard/TowCar", &err);
  ASSERT_TRUE(truck && coll && point && car) << err;
  auto* body = truck->getComponent<mh::Rigidbody>();
  auto* carBody = car->getComponent<mh::Rigidbody>();
  mh::Vec3 off = truck->transform().position() - coll->transform().position();
  mh::Vec3 at = point->transform().position() + off;
  body->moveTo({at.x, truck->transform().position().y, at.z}, truck->transform().rotation());
  d.frames(60);
  ASSERT_TRUE(d.call("TowDrill", "towpressed", nullptr, &err)) << err;
  auto* zone = d.engine().findObjectOfType<game::ToeEnable>();
  ASSERT_TRUE(zone->towcar);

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
  vehicle->setScriptInput("steer", 1);
  float leastUp = 1, turned = 0;  // degrees, summed frame by frame
  mh::Vec3 heading = truck->transform().forward();
  for (int i = 0; i < 900 && turned < 100; ++i) {
    d.frames(1);
    mh::Vec3 now = truck->transform().forward();
    turned += std::acos(std::clamp(mh::dot(heading, now), -1.0f, 1.0f)) * 57.2958f;
    heading = now;
    leastUp = std::min({leastUp, truck->transform().up().y, car->transform().up().y});
  }
  EXPECT_GT(turned, 90.0f);
  EXPECT_GT(leastUp, std::cos(35 * 3.14159f / 180));
  EXPECT_TRUE(zone->towcar);
  EXPECT_LT(mh::distance(car->transform().position(), truck->transform().position()), 12.0f) << "still on the hitch";
}

}  // namespace
