// The rollover warning on the trucks of the level scene as its file holds them: each truck's
// tipping angle, measured by tilting it in the physics until it falls over, is the one its
// warning uses; and over a set of real rollovers (one side thrown up by a ramp or a kerb, on
// level ground and across side slopes, slow and fast, for trucks light and heavy) the gauges
// warn at least 0.3 s before the truck is on its side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "cab_test_support.h"
#include "engine/audio/audio.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cab/RolloverWarning.h"
#include "game/garage/TruckTuning.h"
#include "game/shell/progress.h"

namespace {

using game::RolloverWarning;

const std::string& gameScene() {
  static const std::string text = [] {
    std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/game.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

constexpr int kTrucks = 20;
const mh::Vec3 kRig{5000, 0, 0};  // far from every level's ground

// Angle between the truck's up and the world's, degrees.
float tilt(const mh::GameObject& truck) {
  float c = std::clamp(truck.transform().up().y, -1.0f, 1.0f);
  return std::acos(c) * mh::kRad2Deg;
}

// The level scene with one truck switched on, standing on flat ground far from the levels.
struct Rig {
  cabtest::World w;
  mh::GameObject* truck = nullptr;
  mh::Rigidbody* body = nullptr;
  mh::VehicleController* vc = nullptr;
  RolloverWarning* warning = nullptr;
  mh::GameObject* floor = nullptr;

  // rideHeight: the player's ride-height choice for the truck (-1..1), stored before the scene
  // loads, as the tuning screen leaves it.
  explicit Rig(int index, float rideHeight = 0) {
    if (rideHeight != 0) game::Progress(w.engine).set(game::keys::tuneRideHeight(index), rideHeight);
    std::string error;
    if (!mh::loadSceneText(w.engine, "Game", gameScene(), &error,
                           std::string(MH_TEST_DATA_DIR) + "/../assets/scenes")) {
      ADD_FAILURE() << error;
      return;
    }
    for (int k = 0; k < kTrucks; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "/Trucks/Truck_%02d", k);
      mh::GameObject* t = w.engine.findPath(name);
      if (!t) {
        ADD_FAILURE() << "no " << name;
        return;
      }
      t->setActive(false);
      if (k == index) truck = t;
    }
    floor = &box("Floor", kRig + mh::Vec3{0, -1, 0}, {400, 2, 400});
    truck->setActive(true);
    body = truck->getComponent<mh::Rigidbody>();
    vc = truck->getComponent<mh::VehicleController>();
    warning = truck->getComponent<RolloverWarning>();
  }

  mh::GameObject& box(const std::string& name, mh::Vec3 pos, mh::Vec3 size, mh::Quat rot = mh::Quat::identity()) {
    // Filled in while switched off: a collider takes its shape when it is switched on.
    mh::GameObject& o = w.engine.createObject(name);
    o.setActive(false);
    o.transform().setPosition(pos);
    o.transform().setRotation(rot);
    o.addComponent<mh::BoxCollider>()->size = size;
    o.setActive(true);
    return o;
  }

  // A ramp over x in [x0, x1] (rig axes) rising at `degrees` from the ground at z0 over
  // `length` metres, then dropping straight down.
  void wedge(float x0, float x1, float z0, float length, float degrees, mh::Quat frame) {
    mh::GameObject& o = w.engine.createObject("Wedge");
    o.setActive(false);
    o.transform().setPosition(kRig);
    o.transform().setRotation(frame);
    auto* m = o.addComponent<mh::MeshCollider>();
    float top = length * std::tan(degrees / mh::kRad2Deg), z1 = z0 + length;
    m->vertices = {{x0, 0, z0}, {x1, 0, z0}, {x0, top, z1}, {x1, top, z1}, {x0, 0, z1}, {x1, 0, z1}};
    m->indices = {0, 2, 1, 1, 2, 3,   // the slope
                  2, 4, 3, 3, 4, 5,   // the drop at its end
                  0, 4, 2, 1, 3, 5};  // the sides
    o.setActive(true);
  }

  void place(mh::Vec3 pos, mh::Quat rot, mh::Vec3 velocity = {}) {
    body->moveTo(pos, rot);
    if (velocity.sqrLength() > 0) body->setVelocity(velocity);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.engine.frame(1.0f / 60);
  }
};

// The roll at which the truck, let go at rest on the wheels of one side, falls over instead of
// dropping back onto all of them.
float measuredTipAngle(Rig& r, int index) {
  r.place(kRig + mh::Vec3{0, 1.2f, 0}, mh::Quat::identity());
  r.vc->setScriptInput("handbrake", 1);
  r.steps(120);
  mh::Vec3 pos = r.truck->transform().position();
  mh::Quat rot = r.truck->transform().rotation();
  // The pivot: where the wheels that stay down touch the ground (the right side: a roll that
  // lifts the left wheels turns about the right ones).
  mh::Vec3 pivot;
  int n = 0;
  for (int i = 0; i < static_cast<int>(r.vc->wheels.size()); ++i) {
    mh::Vec3 p, nrm;
    if (!r.vc->wheelContact(i, p, nrm)) continue;
    if (r.truck->transform().inverseTransformPoint(p).x < 0) continue;
    pivot = pivot + p;
    ++n;
  }
  if (n == 0) {
    ADD_FAILURE() << "truck " << index << " does not stand on its wheels";
    return 0;
  }
  pivot = pivot * (1.0f / static_cast<float>(n));
  mh::Vec3 axis = rot * mh::Vec3::forward();
  auto fallsAt = [&](float degrees, float& shown) {
    // Turned about the pivot so that the left side rises.
    mh::Quat turn = mh::Quat::angleAxis(degrees, axis);
    if ((turn * (rot * mh::Vec3::right())).y > 0) turn = mh::Quat::angleAxis(-degrees, axis);
    r.place(pivot + turn * (pos - pivot) + mh::Vec3{0, 0.02f, 0}, turn * rot);
    shown = std::fabs(RolloverWarning::rollOf(turn * rot));
    r.steps(240);
    return tilt(*r.truck) > 60;
  };
  // A truck that comes back from every roll short of lying on its side tips at 90 degrees.
  float shown = 0;
  if (!fallsAt(89.5f, shown)) return 90;
  float lo = 5, hi = 89.5f, shownLo = 5, shownHi = shown;
  for (int k = 0; k < 8; ++k) {
    float mid = 0.5f * (lo + hi);
    if (fallsAt(mid, shown)) {
      hi = mid;
      shownHi = shown;
    } else {
      lo = mid;
      shownLo = shown;
    }
  }
  return 0.5f * (shownLo + shownHi);
}

TEST(RolloverWarning, EachTrucksTippingAngleIsTheMeasuredOne) {
  std::ostringstream table;
  bool off = false;
  for (int k = 0; k < kTrucks; ++k) {
    Rig r(k);
    ASSERT_NE(r.warning, nullptr) << "truck " << k << " has no RolloverWarning";
    float measured = measuredTipAngle(r, k);
    table << (k ? ", " : "") << k << ": " << std::round(measured * 10) / 10;
    if (std::fabs(measured - r.warning->tipAngle) > 1.0f) {
      ADD_FAILURE() << "truck " << k << " tips at " << measured << " degrees, its warning says " << r.warning->tipAngle;
      off = true;
    }
  }
  if (off) ADD_FAILURE() << "measured tipping angles: {" << table.str() << "}";
}

TEST(RolloverWarning, ARaisedCentreOfMassTipsSooner) {
  // Half the track over the mass's height is the tangent of the tipping angle, so the stock
  // angle tells the height, and the same test must find the angle for a mass put higher.
  Rig stock(0);
  ASSERT_NE(stock.truck, nullptr);
  float base = measuredTipAngle(stock, 0);
  EXPECT_GT(base, 38.0f);
  EXPECT_LT(base, 52.0f);
  float halfTrack = std::fabs(stock.vc->wheelRestPosition(0).x);
  float height = halfTrack / std::tan(base / mh::kRad2Deg);
  Rig raised(0);
  raised.body->centerOfMass.y += 0.8f;
  float expected = std::atan(halfTrack / (height + 0.8f)) * mh::kRad2Deg;
  EXPECT_NEAR(measuredTipAngle(raised, 0), expected, 3.0f);
}

TEST(RolloverWarning, TheRideHeightSliderMovesTheMassWithTheBody) {
  // The tuned spring hangs the wheels lower and the body, with its load, rides higher: the
  // ends of the slider move the mass 0.12 m up or down, and the truck tips at the angle that
  // height gives (the stock angle telling how high the mass sits to begin with).
  for (int truck : {0, 5, 19}) {
    Rig stock(truck);
    ASSERT_NE(stock.truck, nullptr);
    float base = measuredTipAngle(stock, truck);
    float halfTrack = std::fabs(stock.vc->wheelRestPosition(0).x);
    float height = halfTrack / std::tan(base / mh::kRad2Deg);
    for (float ride : {-1.0f, 1.0f}) {
      Rig r(truck, ride);
      float expected = std::atan(halfTrack / (height + ride * game::TruckTuning::kRideHeightSpan)) * mh::kRad2Deg;
      EXPECT_NEAR(measuredTipAngle(r, truck), expected, 2.0f) << "truck " << truck << ", ride " << ride;
    }
  }
}

// ---- rollovers ----

// One side of the truck thrown up by a wedge under its left wheels: a ramp (long, rising to a
// drop) or a kerb (short and steep), on level ground or across a side slope.
struct Rollover {
  const char* name;
  int truck;
  float speed;      // m/s, throttle held
  float angle;      // the wedge's rise, degrees
  float length;     // metres
  float sideSlope;  // degrees the ground falls to the truck's right (negative: to its left)
};

struct Outcome {
  bool rolled = false;
  float rollAt = 0, warnAt = -1;  // seconds from the start
};

Outcome play(const Rollover& c) {
  Rig r(c.truck);
  Outcome o;
  if (!r.truck) return o;
  // The rig turned about the truck's heading (+z): floor, wedge and the truck's start.
  mh::Quat side = mh::Quat::angleAxis(c.sideSlope, mh::Vec3::forward());
  if ((side * mh::Vec3::right()).y > 0) side = side.inverse();  // falling to the right
  r.floor->transform().setPosition(kRig + side * mh::Vec3{0, -1, 0});
  r.floor->transform().setRotation(side);
  r.wedge(-3.9f, -0.8f, 20, c.length, c.angle, side);
  r.place(kRig + side * mh::Vec3{-1.0f, 1.2f, 0}, side, side * mh::Vec3{0, 0, c.speed});
  r.vc->setScriptInput("throttle", 0.6f);
  for (int step = 0; step < 60 * 10; ++step) {
    r.steps(1);
    float t = static_cast<float>(step + 1) / 60;
    if (o.warnAt < 0 && r.warning->level > 0) o.warnAt = t;
    if (tilt(*r.truck) >= 90) {
      o.rolled = true;
      o.rollAt = t;
      break;
    }
  }
  return o;
}

TEST(RolloverWarning, WarnsAtLeastAThirdOfASecondBeforeEveryRollover) {
  const std::vector<Rollover> cases{
      {"light pickup, slow up a steep ramp", 0, 8, 34, 5, 0},
      {"light pickup, fast up a long ramp", 0, 14, 22, 8, 0},
      {"flatbed, ramp", 3, 11, 28, 8, 0},
      {"cab-over, fast up a short ramp", 5, 14, 22, 5, 0},
      {"heavy cab-over, slow up a long ramp", 8, 8, 22, 8, 0},
      {"long-nose, steep ramp", 10, 11, 34, 5, 0},
      {"heavy truck, long ramp", 12, 14, 30, 8, 0},
      {"heavier cab-over, ramp", 13, 11, 28, 8, 0},
      {"six-wheeler, slow up a long steep ramp", 16, 8, 34, 8, 0},
      {"biggest six-wheeler, fast ramp", 19, 14, 28, 5, 0},
      {"light pickup, kerb at speed", 0, 15, 40, 1.5f, 0},
      {"flatbed, kerb", 3, 14, 42, 1.8f, 0},
      {"long-nose, kerb", 10, 16, 40, 2.0f, 0},
      {"six-wheeler, kerb", 16, 16, 42, 2.0f, 0},
      {"light pickup, ramp across a side slope", 0, 11, 28, 5, 8},
      {"cab-over, ramp across a side slope", 5, 11, 22, 8, 10},
      {"long-nose, ramp up the side slope's high side", 10, 11, 28, 5, -8},
      {"heavy truck, kerb across a side slope", 12, 16, 40, 1.8f, 10},
      {"six-wheeler, ramp across a side slope", 16, 14, 22, 8, 12},
      {"biggest six-wheeler, ramp across a side slope", 19, 11, 34, 5, 8},
  };
  for (const Rollover& c : cases) {
    Outcome o = play(c);
    EXPECT_TRUE(o.rolled) << c.name << ": the case must roll the truck over";
    if (!o.rolled) continue;
    EXPECT_GE(o.warnAt, 0) << c.name << ": rolled over at " << o.rollAt << " s with no warning";
    EXPECT_GE(o.rollAt - o.warnAt, 0.3f) << c.name << ": warned at " << o.warnAt << " s, on its side at " << o.rollAt
                                         << " s";
  }
}

// ---- side slopes ----

// Across a side slope falling to the truck's right at `slope` degrees, at `speed` m/s with the
// throttle held, turned by `steer` (negative: left, uphill) for a second from the first.
struct Crossing {
  const char* name;
  int truck;
  float slope, speed, steer;
  bool rolls;
};

// The most the truck leaned over five seconds, or 90 once it went over.
float crossSlope(const Crossing& c) {
  Rig r(c.truck);
  if (!r.truck) return 0;
  mh::Quat side = mh::Quat::angleAxis(c.slope, mh::Vec3::forward());
  if ((side * mh::Vec3::right()).y > 0) side = side.inverse();
  r.floor->transform().setPosition(kRig + side * mh::Vec3{0, -1, 0});
  r.floor->transform().setRotation(side);
  r.place(kRig + side * mh::Vec3{0, 1.0f, 0}, side, side * mh::Vec3{0, 0, c.speed});
  r.vc->setScriptInput("throttle", 0.5f);
  float most = 0;
  for (int step = 0; step < 60 * 5; ++step) {
    float t = static_cast<float>(step) / 60;
    r.vc->setScriptInput("steer", t >= 1 && t < 2 ? c.steer : 0);
    r.steps(1);
    most = std::max(most, tilt(*r.truck));
    if (most > 85) return 90;
  }
  return most;
}

TEST(RolloverWarning, ASideSlopeTakenCarefullyIsCrossedAndAHardTurnAcrossItRolls) {
  // The steepest side slope of the shipped levels is 0.42 (22.8 degrees). Turning uphill
  // across it throws the mass down the slope; a tall cab-over goes over at speed, the stock
  // truck leans and comes back, and both cross it at a walk with the wheel eased.
  const std::vector<Crossing> cases{
      {"stock truck, eased uphill across the steepest slope", 0, 22.8f, 8, -0.3f, false},
      {"stock truck, full lock uphill across it at its top speed", 0, 22.8f, 11, -1, false},
      {"cab-over, eased uphill across it slowly", 5, 22.8f, 6, -0.3f, false},
      {"cab-over, full lock uphill across it at speed", 5, 22.8f, 11, -1, true},
      {"stock truck, full lock on level ground at its top speed", 0, 0, 11.5f, 1, false},
      {"tall cab-over, full lock on level ground at speed", 13, 0, 12, 1, true},
      {"biggest six-wheeler, full lock uphill across the slope at speed", 19, 22.8f, 14, -1, false},
  };
  for (const Crossing& c : cases) {
    float most = crossSlope(c);
    if (c.rolls) {
      EXPECT_EQ(most, 90) << c.name << ": stayed up, leaning " << most << " degrees at most";
    } else {
      Rig r(c.truck);
      EXPECT_LT(most, r.warning->tipAngle - 5) << c.name;
    }
  }
}

// ---- the warning itself ----

TEST(RolloverWarning, LooksAheadAlongTheBodysRealSpin) {
  // A box spinning freely about its forward axis: the roll predicted now is the roll the
  // physics reaches that much later, whichever way it spins.
  for (float spin : {1.5f, -1.5f, 3.0f}) {
    cabtest::World w;
    RolloverWarning* warn = nullptr;
    mh::Rigidbody* body = nullptr;
    w.load("Game", [&](mh::Engine& e) {
      mh::GameObject& o = e.createObject("Box");
      o.addComponent<mh::BoxCollider>()->size = {2, 1, 4};
      body = o.addComponent<mh::Rigidbody>();
      body->useGravity = false;
      body->angularDrag = 0;
      warn = o.addComponent<RolloverWarning>();
      warn->settle = 0;  // nothing pulls a box in free fall back
    });
    w.frames(1);
    body->setAngularVelocity(body->rotation() * mh::Vec3{0, 0, spin});
    w.frames(2);
    float predicted = warn->predictedRoll;
    int ahead = static_cast<int>(std::lround(warn->lookAhead * 60));
    w.frames(ahead);
    EXPECT_NEAR(warn->roll, predicted, 1.0f) << "spin " << spin;
    EXPECT_GT(std::fabs(predicted), 20.0f) << "spin " << spin;
  }
}

TEST(RolloverWarning, APitchFastNoseUpIsNoRoll) {
  // Winched up a cliff, a truck pitches nose up fast: looked ahead, that pitch passes the
  // vertical, where the same pose reads as rolled onto the roof. Only a spin about the
  // truck's length carries its roll on, so a truck level across stays unwarned.
  cabtest::World w;
  RolloverWarning* warn = nullptr;
  mh::Rigidbody* body = nullptr;
  w.load("Game", [&](mh::Engine& e) {
    mh::GameObject& o = e.createObject("Box");
    o.addComponent<mh::BoxCollider>()->size = {2, 1, 4};
    body = o.addComponent<mh::Rigidbody>();
    body->useGravity = false;
    body->angularDrag = 0;
    warn = o.addComponent<RolloverWarning>();
    warn->settle = 0;
  });
  w.frames(1);
  body->moveTo({0, 0, 0}, mh::Quat::angleAxis(-60, mh::Vec3{1, 0, 0}));  // nose 60 degrees up
  w.frames(1);
  body->setAngularVelocity(body->rotation() * mh::Vec3{-3.0f, 0, 0});  // and pitching on up
  w.frames(2);
  EXPECT_LT(std::fabs(warn->predictedRoll), 5.0f);
  EXPECT_EQ(warn->level, 0);
  EXPECT_EQ(warn->warnings, 0);
}

TEST(RolloverWarning, LevelsByTheWorseOfTheRollNowAndAhead) {
  struct Row {
    float roll, ahead;
    int level;
  };
  // Tipping at 40 degrees, amber within 9, red within 3.
  for (const Row& r : std::vector<Row>{{0, 0, 0},
                                       {30.9f, 0, 0},
                                       {31, 0, 1},
                                       {-31, 0, 1},
                                       {5, -36, 1},
                                       {20, 37, 2},
                                       {-37.5f, 10, 2},
                                       {120, 0, 2},     // past the tip: on its side
                                       {-179, 179, 2},  // on its roof
                                       {std::nanf(""), 0, 2}})
    EXPECT_EQ(RolloverWarning::levelFor(r.roll, r.ahead, 40, 9, 3), r.level) << r.roll << " / " << r.ahead;
}

TEST(RolloverWarning, TheTrucksWeightShortensTheSwingAhead) {
  struct Row {
    float roll, spun, ahead;
  };
  // 100 degrees/s^2 over 0.5 s takes 12.5 degrees off a swing, never turning it round; a swing
  // back toward upright is shortened the same way; a swing across 180 degrees is the short one.
  for (const Row& r :
       std::vector<Row>{{10, 40, 27.5f}, {-10, -40, -27.5f}, {10, 20, 10}, {30, 5, 17.5f}, {170, -170, 177.5f}})
    EXPECT_FLOAT_EQ(RolloverWarning::ahead(r.roll, r.spun, 100, 0.5f), r.ahead) << r.roll << " -> " << r.spun;
}

TEST(RolloverWarning, TintsTheGaugesSoundsEachRiseAndGivesThemBack) {
  cabtest::World w;
  RolloverWarning* warn = nullptr;
  mh::Image *rim = nullptr, *face = nullptr;
  mh::GameObject* truck = nullptr;
  w.load("Game", [&](mh::Engine& e) {
    mh::GameObject& g = e.createObject("Gauge");
    rim = g.addComponent<mh::Image>();
    rim->color = {0.7f, 0.7f, 0.7f, 1};
    face = e.createObject("Face", &g).addComponent<mh::Image>();
    face->color = {0.1f, 0.1f, 0.1f, 0.8f};
    truck = &e.createObject("Truck");
    truck->addComponent<mh::BoxCollider>()->size = {2, 1, 4};
    auto* body = truck->addComponent<mh::Rigidbody>();
    body->useGravity = false;
    warn = truck->addComponent<RolloverWarning>();
    warn->tipAngle = 40;
    warn->rims = {rim};
    warn->faces = {face};
    warn->alarm = g.addComponent<mh::AudioSource>();
  });
  auto alarms = [&] {
    const auto& started = w.engine.system<mh::AudioSystem>().started();
    return std::count(started.begin(), started.end(), "rollover_warning");
  };
  w.frames(2);
  EXPECT_EQ(warn->level, 0);
  struct Row {
    float roll;
    int level;
    float r;  // the rim's red
    long alarms;
  };
  for (const Row& row : std::vector<Row>{{33, 1, warn->amberColor.r, 1}, {38.5f, 2, warn->redColor.r, 2}}) {
    truck->getComponent<mh::Rigidbody>()->moveTo({0, 0, 0}, mh::Quat::angleAxis(row.roll, mh::Vec3::forward()));
    w.frames(2);
    EXPECT_EQ(warn->level, row.level) << row.roll;
    EXPECT_FLOAT_EQ(rim->color.r, row.r) << row.roll;
    EXPECT_NE(face->color.a, 0.8f) << row.roll;
    EXPECT_EQ(alarms(), row.alarms) << row.roll;
  }
  EXPECT_EQ(warn->warnings, 1);  // amber then red is one warning
  // Upright again: the red holds a moment, then the gauges come back as the scene made them.
  truck->getComponent<mh::Rigidbody>()->moveTo({0, 0, 0}, mh::Quat::identity());
  w.frames(3);
  EXPECT_EQ(warn->level, 2);
  w.frames(60);
  EXPECT_EQ(warn->level, 0);
  EXPECT_FLOAT_EQ(rim->color.r, 0.7f);
  EXPECT_FLOAT_EQ(face->color.a, 0.8f);
  // Switched off while red (another truck takes the gauges): they are given back at once.
  truck->getComponent<mh::Rigidbody>()->moveTo({0, 0, 0}, mh::Quat::angleAxis(-39, mh::Vec3::forward()));
  w.frames(2);
  EXPECT_EQ(warn->level, 2);
  EXPECT_EQ(warn->warnings, 2);
  truck->setActive(false);
  EXPECT_FLOAT_EQ(rim->color.r, 0.7f);
}

}  // namespace
