// The garage's chained tyres and upgrades on the road: the effective tuning from the stored
// progress, and what it does to the first truck of the shipped game on a slope.
#include <cstdio>

#include "game/garage/TruckPerformance.h"
#include "tests/game/level/drive_support.h"
#include "tests/game/level/level_test_support.h"

namespace {

using drivetest::DriveWorld;

TEST(TruckPerformance, UpgradesAddTheirStepsAndChainsNeedBothOwnedAndEquipped) {
  struct Case {
    const char* what;
    int upgrades, owned, equipped;
    int counted;  // upgrades that count
    bool chains;
  } cases[] = {
      {"stock", 0, 0, 0, 0, false},
      {"five upgrades", 5, 0, 0, 5, false},
      {"all twelve", 12, 0, 0, 12, false},
      {"a stored 13 counts as 12", 13, 0, 0, 12, false},
      {"a stored -3 counts as none", -3, 0, 0, 0, false},
      {"chains owned and equipped", 0, 1, 1, 0, true},
      {"chains owned, not equipped", 0, 1, 0, 0, false},
      {"chains equipped on a truck without them", 0, 0, 1, 0, false},
      {"an owned flag that is not 1", 0, 2, 1, 0, false},
  };
  mh::VehicleTuning base;
  base.engineForce = 14000;
  base.topSpeedKmh = 42;
  base.wheelFriction = 1.6f;
  // Each counted upgrade adds 210 to the engine force and 0.75 km/h to the top speed: five give
  // 15050 and 45.75, twelve give 16520 and 51.
  const game::UpgradeSteps steps{210, 0.75f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    leveltest::World w;
    w.store().setInt("CAR3Upgrade", c.upgrades);
    w.store().setInt("CarChainedTyre3", c.owned);
    // This key carries no truck number: what is equipped is one choice shared by the trucks, so
    // only the owned flag ties the chains to truck 3.
    w.store().setInt("ChainedCarSelected", c.equipped);
    w.store().setInt("CAR4Upgrade", 7);  // another truck's progress is not this one's
    w.store().setInt("CarChainedTyre4", 1);
    mh::VehicleTuning t = game::truckPerformance(3, game::Progress(w.store()), base, steps);
    EXPECT_FLOAT_EQ(t.engineForce, 14000 + 210.0f * static_cast<float>(c.counted));
    EXPECT_FLOAT_EQ(t.topSpeedKmh, 42 + 0.75f * static_cast<float>(c.counted));
    EXPECT_EQ(t.tyreChains, c.chains);
    EXPECT_EQ(t.wheelFriction, base.wheelFriction) << "plain ground grips as before";
    EXPECT_EQ(t.mass, base.mass);
  }
}

void chains(mh::PrefStore& s) {
  s.setInt("CarChainedTyre0", 1);
  s.setInt("ChainedCarSelected", 1);
}

void allUpgrades(mh::PrefStore& s) { s.setInt("CAR0Upgrade", 12); }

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

TEST(TruckPerformance, AFullyUpgradedTruckClimbsASlopeTheStockOneCannotAndRunsFaster) {
  const float deg = 40;
  DriveWorld stock(0, drivetest::slopeFrom20(deg), {});
  DriveWorld upgraded(0, drivetest::slopeFrom20(deg), {}, allUpgrades);
  float a = drivetest::furthestZ(stock, 25), b = drivetest::furthestZ(upgraded, 25);
  std::printf("%.0f degrees for 25 s: z = %.0f stock, %.0f with twelve upgrades\n", deg, a, b);
  EXPECT_LT(a, 40);
  EXPECT_GT(b, 90);

  DriveWorld flatStock(0, drivetest::flat, {});
  DriveWorld flatUpgraded(0, drivetest::flat, {}, allUpgrades);
  drivetest::furthestZ(flatStock, 20);
  drivetest::furthestZ(flatUpgraded, 20);
  std::printf("top speed: %.1f km/h stock, %.1f upgraded\n", flatStock.truck->speed, flatUpgraded.truck->speed);
  // The speeds are read at the end of the 20 s run, not as a maximum, so both trucks need that
  // time to get up to speed. Twelve upgrades must be worth more than 6 km/h there.
  EXPECT_GT(flatUpgraded.truck->speed, flatStock.truck->speed + 6);
}

}  // namespace
