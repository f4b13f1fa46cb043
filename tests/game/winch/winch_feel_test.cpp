// How the winch feels, measured on real physics with the first truck's tuning: the pull
// takes a face the engine alone cannot, a truck hung on the cable comes to rest without
// jitter, and reeling in on flat ground never goes much past lift speed.
#include <algorithm>
#include <cstdio>

#include "winch_fixture.h"

namespace {

using winchtest::WinchWorld;

WinchWorld::Options slope(float degrees) {
  WinchWorld::Options o;
  o.slope = degrees;
  o.gameTruck = true;
  return o;
}

// The truck at rest on the face at z = 40, facing uphill.
void placeOnFace(WinchWorld& w, float degrees) {
  w.body->moveTo({0, w.terrain->heightAt(0, 40) + 0.9f, 40}, mh::Quat::fromEuler({-degrees, 0, 0}));
  w.steps(20);
}

mh::Vec3 onGround(WinchWorld& w, float z) { return {0, w.terrain->heightAt(0, z) + 0.1f, z}; }

float heightOf(WinchWorld& w) { return w.truck->transform().position().y; }

// How fast the truck really moves over one step. (The body's velocity at the end of a step
// carries the wheels' last spring impulse, which the next step's gravity takes back: a
// truck at rest reads g*dt there.)
float stepSpeed(WinchWorld& w) {
  mh::Vec3 before = w.truck->transform().position();
  w.steps(1);
  return mh::distance(w.truck->transform().position(), before) * 60;
}

TEST(WinchFeel, TheWinchTakesAFortyDegreeFaceTheEngineAloneCannot) {
  const float deg = 40;
  float alone = 0, winched = 0;
  {
    WinchWorld w(slope(deg));
    placeOnFace(w, deg);
    float start = heightOf(w);
    w.vehicle->setScriptInput("throttle", 1);
    w.steps(600);
    alone = heightOf(w) - start;
  }
  {
    WinchWorld w(slope(deg));
    placeOnFace(w, deg);
    float start = heightOf(w);
    w.box("Stake", onGround(w, 60), {0.3f, 0.6f, 0.3f}, "anchor");  // 20 m further up
    w.winch->StartWinch();
    w.vehicle->setScriptInput("throttle", 1);
    w.steps(600);
    winched = heightOf(w) - start;
  }
  std::printf("10 s of full throttle on %.0f degrees: %.1f m alone, %.1f m with the winch\n", deg, alone, winched);
  EXPECT_LT(alone, 0.5f);    // it stalls and slides back
  EXPECT_GT(winched, 2.0f);  // it climbs, slowly: the pull adds a seventh to the engine
}

TEST(WinchFeel, ATruckHungOnTheCableIsStillAfterTwoSecondsAndNothingFliesOff) {
  const float deg = 42;  // steeper than the engine climbs
  WinchWorld w(slope(deg));
  placeOnFace(w, deg);
  w.box("Stake", onGround(w, 48), {0.3f, 0.6f, 0.3f}, "anchor");
  w.winch->StartWinch();
  w.vehicle->setScriptInput("throttle", 1);
  w.steps(10);  // throttle once ...
  w.vehicle->setScriptInput("throttle", 0);
  w.winch->AccelerateWinch = false;  // ... then the motor off: the cable only holds
  float peak = 0;
  for (int k = 0; k < 120; ++k) peak = std::max(peak, stepSpeed(w));
  float after = 0;
  for (int k = 0; k < 60; ++k) after = std::max(after, stepSpeed(w));
  float held = mh::distance(w.winch->anchor->transform().position(), w.winchPos());
  std::printf("hung on %.0f degrees: peak %.3f m/s settling, %.4f m/s after 2 s, %.2f m from the stake\n", deg, peak,
              after, held);
  EXPECT_LT(after, 0.05f);
  EXPECT_LT(peak, 3.0f);  // the slide back while the handbrake takes hold, no bounce
  EXPECT_NEAR(held, w.winch->lastDistance, 0.1f);
}

TEST(WinchFeel, ReelingInOnFlatGroundNeverGoesMuchPastLiftSpeed) {
  // The winch's own default, and the pull the shipped trucks carry.
  for (int force : {2000, 4000}) {
    SCOPED_TRACE(force);
    WinchWorld::Options o;
    o.gameTruck = true;
    WinchWorld w(o);
    w.winch->winchForce = force;
    w.steps(30);
    w.anchorAt({0, 0, 60});
    float peak = 0;
    for (int k = 0; k < 900 && w.winch->anchorDistance() > 2; ++k) peak = std::max(peak, stepSpeed(w));
    std::printf("reeled in at %d N: peak %.3f m/s against a lift speed of %d\n", force, peak, w.winch->liftSpeed);
    EXPECT_GT(peak, 3.5f);
    EXPECT_LE(peak, static_cast<float>(w.winch->liftSpeed) + 0.1f);
  }
}

}  // namespace
