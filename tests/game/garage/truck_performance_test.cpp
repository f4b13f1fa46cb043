// The garage's chained tyres and upgrades on the road: the effective tuning from the stored
// progress, and what it does to the first truck of the shipped game on a slope (chains grip
// snow; upgrades, only shown in the garage, change nothing).
#include <cstdio>
#include <string>

#include "game/garage/TruckPerformance.h"
#include "tests/common/test_world.h"
#include "tests/game/level/drive_support.h"

namespace {

using drivetest::DriveWorld;

TEST(TruckPerformance, ChainsNeedBothOwnedAndEquippedAndUpgradesChangeNothing) {
  struct Case {
    const char* what;
    int upgrades, owned, equipped;
    bool chains;
  } cases[] = {
      {"stock", 0, 0, 0, false},
      {"all twelve upgrades", 12, 0, 0, false},
      {"a damaged upgrade count", 99, 0, 0, false},
      {"chains owned and equipped", 0, 1, 1, true},
      {"chains owned, not equipped", 0, 1, 0, false},
      {"chains equipped on a truck without them", 0, 0, 1, false},
      {"an owned flag that is not 1", 0, 2, 1, false},
  };
  mh::VehicleTuning base;
  base.engineForce = 14000;
  base.topSpeedKmh = 42;
  base.wheelFriction = 1.6f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mh::test::GameWorld w;
    w.store().setInt("CAR3Upgrade", c.upgrades);
    w.store().setFloat("CAR3Acceleration", 1.0f);
    w.store().setInt("CarChainedTyre3", c.owned);
    w.store().setInt("ChainedCarSelected", c.equipped);
    w.store().setInt("CarChainedTyre4", 1);  // another truck's progress is not this one's
    mh::VehicleTuning t = game::truckPerformance(3, game::Progress(w.store()), base);
    EXPECT_EQ(t.tyreChains, c.chains);
    t.tyreChains = base.tyreChains;
    EXPECT_EQ(t.engineForce, base.engineForce);
    EXPECT_EQ(t.topSpeedKmh, base.topSpeedKmh);
    EXPECT_EQ(t.wheelFriction, base.wheelFriction) << "plain ground grips as before";
    EXPECT_EQ(t.mass, base.mass);
  }
}

void chains(mh::PrefStore& s) {
  s.setInt("CarChainedTyre0", 1);
  s.setInt("ChainedCarSelected", 1);
}

void allUpgrades(mh::PrefStore& s) {
  s.setInt("CAR0Upgrade", 12);
  for (const char* stat : {"Acceleration", "damage", "fuel", "speed"}) s.setFloat(std::string("CAR0") + stat, 1.0f);
}

TEST(TruckPerformance, ChainedTyresTakeTheTruckUpASnowSlopeItCannotClimbWithout) {
  const float deg = 30;
  // The snow begins at z = 15, five metres before the foot of the slope at z = 20, so the truck is
  // already on it when it starts to climb.
  const std::vector<drivetest::Zone> snow{{15, 300, "snow", 0.1f}};
  DriveWorld plain(0, drivetest::slopeFrom20(deg), snow);
  DriveWorld chained(0, drivetest::slopeFrom20(deg), snow, chains);
  // Checked first, so that a stored key that never reached the truck fails here and not as a
  // puzzling distance.
  EXPECT_TRUE(chained.truck->tyreChains);
  float without = drivetest::furthestZ(plain, 40), with = drivetest::furthestZ(chained, 40);
  std::printf("snow at %.0f degrees for 40 s: z = %.0f without chains, %.0f with\n", deg, without, with);
  // The bounds lie far apart: 40 is only 20 m past the foot and 90 is 70 m past it, so modest
  // changes in handling do not flip the result.
  EXPECT_LT(without, 40);
  EXPECT_GT(with, 90);
}

TEST(TruckPerformance, ChainsChangeNothingOnPlainGround) {
  DriveWorld plain(0, drivetest::slopeFrom20(20), {});
  DriveWorld chained(0, drivetest::slopeFrom20(20), {}, chains);
  drivetest::furthestZ(plain, 8);
  drivetest::furthestZ(chained, 8);
  // Compared exactly, so chains may not alter the drive on plain ground even slightly; this rests
  // on two identical drives giving identical results.
  EXPECT_EQ(plain.position(), chained.position());
}

TEST(TruckPerformance, AFullyUpgradedTruckDrivesExactlyAsTheStockOne) {
  // Upgrades fill the garage's bars and nothing else: up a slope and flat out, step for step.
  for (float deg : {0.0f, 40.0f}) {
    SCOPED_TRACE(deg);
    DriveWorld stock(0, drivetest::slopeFrom20(deg), {});
    DriveWorld upgraded(0, drivetest::slopeFrom20(deg), {}, allUpgrades);
    drivetest::furthestZ(stock, 15);
    drivetest::furthestZ(upgraded, 15);
    EXPECT_GT(stock.position().z, 30) << "the drive went somewhere";
    EXPECT_EQ(stock.position(), upgraded.position());
    EXPECT_EQ(stock.truck->speed, upgraded.truck->speed);
  }
}

}  // namespace
