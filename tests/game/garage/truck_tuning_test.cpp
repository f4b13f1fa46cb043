// The player's truck tuning: what a damaged save reads as, that untouched choices leave the
// driving numbers exactly as they were, that each slider moves only its own numbers and the
// way its label says, and that every truck keeps its own choices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/pref_store.h"
#include "game/garage/TruckTuning.h"
#include "game/shell/progress.h"
#include "game/tow/TuningScreen.h"

namespace game {
namespace {

TEST(TruckTuning, ADamagedSaveReadsAsTheNearestSaneChoice) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float stored;
    int paint;
    float slider;
    int paintRead;
  } cases[] = {
      {0.25f, 3, 0.25f, 3},  {1.0f, 0, 1.0f, 0}, {-1.0f, 6, -1.0f, 6}, {5.0f, 7, 1.0f, 0},
      {-3.0f, -1, -1.0f, 0}, {nan, 99, 0.0f, 0}, {inf, 2, 0.0f, 2},    {-inf, 1, 0.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    mh::PrefStore store;
    Progress p(store);
    p.set(keys::tuneRideHeight(2), c.stored);
    p.set(keys::tuneStiffness(2), c.stored);
    p.set(keys::tuneTyrePressure(2), c.stored);
    p.set(keys::tuneGearing(2), c.stored);
    p.set(keys::tunePaint(2), c.paint);
    TuningChoices got = TruckTuning::load(p, 2);
    EXPECT_EQ(got, (TuningChoices{c.slider, c.slider, c.slider, c.slider, c.paintRead}));
    // The store keeps what it holds until the player moves a slider.
    EXPECT_EQ(p.get(keys::tunePaint(2)), c.paint);
  }
}

TEST(TruckTuning, EachTruckKeepsItsOwnChoices) {
  mh::PrefStore store;
  Progress p(store);
  EXPECT_TRUE(TruckTuning::stock(TruckTuning::load(p, 0)));  // nothing stored: the truck as it comes
  TuningChoices three{0.5f, -0.25f, 1.0f, -1.0f, 4};
  TruckTuning::store(p, 3, three);
  EXPECT_EQ(TruckTuning::load(p, 3), three);
  EXPECT_TRUE(TruckTuning::stock(TruckTuning::load(p, 4)));
  EXPECT_TRUE(TruckTuning::stock(TruckTuning::load(p, 30)));
  // Out of range on the way in is stored as the nearest end.
  TruckTuning::store(p, 4, {9.0f, 0, 0, 0, 12});
  EXPECT_FLOAT_EQ(p.get(keys::tuneRideHeight(4)), 1.0f);
  EXPECT_EQ(p.get(keys::tunePaint(4)), 0);
}

// Every number of the tuning as a list, to tell which ones a choice changed.
std::vector<float> numbers(const mh::VehicleTuning& v) {
  std::vector<float> out = {v.mass,
                            v.centerOfMass.x,
                            v.centerOfMass.y,
                            v.centerOfMass.z,
                            v.engineForce,
                            v.topSpeedKmh,
                            v.reverseSpeedKmh,
                            v.brakeForce,
                            v.handbrakeForce,
                            v.suspensionStiffness,
                            v.suspensionCompression,
                            v.suspensionRelaxation,
                            v.suspensionRestLength,
                            v.suspensionTravel,
                            v.maxSuspensionForce,
                            v.wheelRadius,
                            v.wheelFriction,
                            v.rollInfluence,
                            v.maxSteerAngle,
                            v.steerSpeed,
                            v.rollingResistance,
                            v.airDrag,
                            v.idleRpm,
                            v.maxRpm,
                            static_cast<float>(v.gears)};
  out.insert(out.end(), v.engineCurve.begin(), v.engineCurve.end());
  return out;
}

TEST(TruckTuning, StockChangesNothingAndEachSliderOnlyItsOwnNumbers) {
  mh::VehicleTuning base;
  base.mass = 2270;
  base.engineForce = 13620;
  base.topSpeedKmh = 42;
  base.suspensionRestLength = 0.4f;
  base.suspensionStiffness = 30;
  mh::VehicleTuning same = base;
  TruckTuning::apply({}, same);
  EXPECT_EQ(numbers(same), numbers(base));  // bit for bit: the shipped solutions replay on it

  struct Case {
    const char* what;
    TuningChoices c;
    // The fields expected to rise, to fall; everything else must stay.
    std::vector<float mh::VehicleTuning::*> up, down;
  } cases[] = {
      {"higher ride", {1, 0, 0, 0, 0}, {&mh::VehicleTuning::suspensionRestLength}, {}},
      {"lower ride", {-1, 0, 0, 0, 0}, {}, {&mh::VehicleTuning::suspensionRestLength}},
      {"firmer springs",
       {0, 1, 0, 0, 0},
       {&mh::VehicleTuning::suspensionStiffness, &mh::VehicleTuning::suspensionCompression,
        &mh::VehicleTuning::suspensionRelaxation},
       {}},
      {"softer springs",
       {0, -1, 0, 0, 0},
       {},
       {&mh::VehicleTuning::suspensionStiffness, &mh::VehicleTuning::suspensionCompression,
        &mh::VehicleTuning::suspensionRelaxation}},
      {"low pressure grips and drags",
       {0, 0, -1, 0, 0},
       {&mh::VehicleTuning::wheelFriction, &mh::VehicleTuning::rollingResistance},
       {}},
      {"high pressure rolls",
       {0, 0, 1, 0, 0},
       {},
       {&mh::VehicleTuning::wheelFriction, &mh::VehicleTuning::rollingResistance}},
      {"short gears pull", {0, 0, 0, -1, 0}, {&mh::VehicleTuning::engineForce}, {&mh::VehicleTuning::topSpeedKmh}},
      {"long gears run", {0, 0, 0, 1, 0}, {&mh::VehicleTuning::topSpeedKmh}, {&mh::VehicleTuning::engineForce}},
      {"paint drives the same", {0, 0, 0, 0, 5}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mh::VehicleTuning t = base, expect = base;
    TruckTuning::apply(c.c, t);
    for (auto f : c.up) {
      EXPECT_GT(t.*f, base.*f);
      expect.*f = t.*f;
    }
    for (auto f : c.down) {
      EXPECT_LT(t.*f, base.*f);
      EXPECT_GT(t.*f, 0);
      expect.*f = t.*f;
    }
    EXPECT_EQ(numbers(t), numbers(expect));
  }
  // The ends of the ride-height slider are 0.12 m either way.
  mh::VehicleTuning high = base;
  TruckTuning::apply({1, 0, 0, 0, 0}, high);
  EXPECT_NEAR(high.suspensionRestLength - base.suspensionRestLength, TruckTuning::kRideHeightSpan, 1e-6);
}

TEST(TuningScreen, BarsFollowWhatTheSlidersDo) {
  mh::VehicleTuning base;
  float stock[5], pull[5], fast[5], high[5];
  TuningScreen::barValues(base, stock);
  mh::VehicleTuning a = base, b = base, c = base;
  TruckTuning::apply({0, 0, 0, -1, 0}, a);
  TruckTuning::apply({0, 0, 0, 1, 0}, b);
  TruckTuning::apply({1, 1, -1, 0, 0}, c);
  TuningScreen::barValues(a, pull);
  TuningScreen::barValues(b, fast);
  TuningScreen::barValues(c, high);
  for (float v : stock) {
    EXPECT_GT(v, 0.05f);  // a stock truck's bars are neither empty nor full
    EXPECT_LT(v, 0.95f);
  }
  EXPECT_GT(pull[0], stock[0]);
  EXPECT_LT(pull[1], stock[1]);
  EXPECT_LT(fast[0], stock[0]);
  EXPECT_GT(fast[1], stock[1]);
  EXPECT_GT(high[2], stock[2]);  // low tyre pressure grips
  EXPECT_GT(high[3], stock[3]);  // clearance
  EXPECT_GT(high[4], stock[4]);  // firmness
}

}  // namespace
}  // namespace game
