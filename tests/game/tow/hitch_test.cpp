// The tow hitch: which presses start nothing, which release, the order of a tow's start and
// release (mass, joint partner, guide line), and what it asks of the training controller in
// "New Tuning" and nowhere else. The joint's connection is checked on real bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tow_fixture.h"

namespace {

using towtest::TowWorld;

TEST(Hitch, OnlyTheHitchColliderEntersAndLeavesTheZone) {
  TowWorld w;
  EXPECT_FALSE(w.zone().towcarenable);
  // The truck's own body overlaps the zone here too, but only "COLL" counts.
  w.parkIn(0);
  EXPECT_TRUE(w.zone().towcarenable);
  w.parkIn(-1);
  EXPECT_FALSE(w.zone().towcarenable);
  w.coll->name = "Hitch";  // a truck without the named collider
  w.parkIn(0);
  EXPECT_FALSE(w.zone().towcarenable);
}

TEST(Hitch, TowPressByWhereTheTruckIsAndWhetherItTows) {
  struct Case {
    const char* what;
    bool inside, towing;
    bool towingAfter;
    bool hint;  // the debug-log hint
  };
  const Case cases[] = {
      {"inside, free: consumed, nothing starts", true, false, false, false},
      {"inside, towing: consumed, the tow goes on", true, true, true, false},
      {"outside, towing: released", false, true, false, true},
      {"outside, free: only the hint", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowWorld w;
    if (c.towing) w.startTow();
    w.parkIn(c.inside ? 0 : -1);
    w.press();
    EXPECT_FALSE(game::ToeEnable::myclicked);
    EXPECT_EQ(w.zone().towcar, c.towingAfter);
    EXPECT_FLOAT_EQ(w.truckBody->mass, c.towingAfter ? game::ToeEnable::kTowingMass : TowWorld::kTruckMass);
    mh::Rigidbody* partner = w.joint().connectedBody.get();
    EXPECT_EQ(partner, c.towingAfter ? w.truckBody : w.empty->getComponent<mh::Rigidbody>());
    EXPECT_EQ(w.logCount("park the car front of towed car"), c.hint ? 1 : 0);
  }
}

TEST(Hitch, OnePressIsSeenByOneZoneOfTwo) {
  TowWorld w({.zones = 2});
  // Both zones tow (one truck cannot, but each zone keeps its own state) and the truck is
  // outside both: whichever runs first takes the press and releases; the other keeps towing.
  w.parkIn(-1);
  for (auto* z : w.zones) z->towcar = true;
  w.press();
  int towing = static_cast<int>(std::count_if(w.zones.begin(), w.zones.end(), [](auto* z) { return z->towcar; }));
  EXPECT_EQ(towing, 1);
  EXPECT_EQ(w.logCount("park the car front of towed car"), 1);
}

TEST(Hitch, LeavingTheZoneMidTowDoesNotRelease) {
  TowWorld w;
  w.startTow();
  w.parkIn(-1);
  w.frames(30);
  EXPECT_TRUE(w.zone().towcar);
  EXPECT_FLOAT_EQ(w.truckBody->mass, game::ToeEnable::kTowingMass);
  EXPECT_EQ(w.joint().connectedBody.get(), w.truckBody);
  EXPECT_FALSE(w.holograms[0]->activeSelf());
}

TEST(Hitch, StartAndReleaseInOrder) {
  TowWorld w;
  w.parkIn(0);
  w.zone().DoTow();
  EXPECT_TRUE(w.cars[0]->getComponent<mh::Polyline>()->enabled());
  EXPECT_TRUE(w.cars[0]->getComponent<game::ToeCarScript>()->enabled());
  EXPECT_FALSE(w.carBody().isKinematic);
  EXPECT_FLOAT_EQ(w.truckBody->mass, 5000);
  EXPECT_EQ(w.zone().cj, &w.joint());
  EXPECT_EQ(w.joint().connectedBody.get(), w.truckBody);
  w.frames(1);
  // The guide line runs from the car to its destination while the tow lasts.
  auto* line = w.cars[0]->getComponent<mh::Polyline>();
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_NEAR(line->getPosition(1).z, 60, 1e-4);

  w.zone().DestoryTow();
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(w.cars[0]->getComponent<game::ToeCarScript>()->enabled());
  EXPECT_EQ(w.joint().connectedBody.get(), w.empty->getComponent<mh::Rigidbody>());
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
}

TEST(Hitch, ReleaseWithoutATowKeepsTheTrucksMass) {
  TowWorld w;
  w.zone().DestoryTow();
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
  // A second start during a tow would take 5000 as the truck's own mass.
  w.startTow();
  w.zone().DoTow();
  w.zone().DestoryTow();
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
}

TEST(Hitch, NoTowingTruckIsALogLineAndNoChange) {
  TowWorld w;
  w.registry->currentCar = nullptr;
  w.zone().DoTow();
  EXPECT_TRUE(w.carBody().isKinematic);
  EXPECT_FALSE(w.cars[0]->getComponent<mh::Polyline>()->enabled());
  EXPECT_EQ(w.joint().connectedBody.get(), w.empty->getComponent<mh::Rigidbody>());
  EXPECT_FALSE(w.zone().massTaken());
}

TEST(HitchTraining, MessagesAndTowButtonByScene) {
  for (const char* scene : {"New Tuning", "Game"}) {
    SCOPED_TRACE(scene);
    TowWorld w({.scene = scene});
    bool training = std::string(scene) == "New Tuning";
    ASSERT_NE(game::InputManagerTraining::imt, nullptr);
    // Outside the zone the too-far and too-close messages come down every frame.
    w.imt->toofartxt->setActive(true);
    w.imt->tooclosetxt->setActive(true);
    w.frames(1);
    EXPECT_EQ(w.imt->toofartxt->activeSelf(), !training);
    EXPECT_EQ(w.imt->tooclosetxt->activeSelf(), !training);
    // While towing, the reverse prompt and the tow button stay up.
    w.startTow();
    EXPECT_EQ(w.imt->TakeReversetxt->activeSelf(), training);
    EXPECT_EQ(w.imt->TowButton->activeSelf(), training);
    w.parkIn(-1);
    w.press();
    EXPECT_FALSE(w.imt->TakeReversetxt->activeSelf());
    EXPECT_FALSE(w.imt->TowButton->activeSelf());
  }
}

TEST(HitchJoint, ConnectingNeitherTeleportsNorFlingsAndTheCarFollows) {
  TowWorld w;
  w.parkIn(0);
  w.frames(30);  // settled on the ground
  mh::Vec3 carAt = w.carBody().position();
  mh::Vec3 truckAt = w.truckBody->position();
  w.zone().DoTow();
  w.zone().towcar = true;
  float worstJump = 0;
  mh::Vec3 vCar = w.carBody().velocity(), vTruck = w.truckBody->velocity();
  for (int i = 0; i < 30; ++i) {
    w.frames(1);
    worstJump =
        std::max({worstJump, (w.carBody().velocity() - vCar).length(), (w.truckBody->velocity() - vTruck).length()});
    vCar = w.carBody().velocity();
    vTruck = w.truckBody->velocity();
  }
  EXPECT_LT(worstJump, 2.0f);
  EXPECT_LT(mh::distance(w.carBody().position(), carAt), 0.3f);
  EXPECT_LT(mh::distance(w.truckBody->position(), truckAt), 0.3f);

  // Pulled away at a walking pace for two seconds, the car keeps the truck's speed.
  for (int i = 0; i < 120; ++i) {
    w.truckBody->addForce({0, 0, 5000 * 4.0f});
    w.frames(1);
  }
  float relative = (w.carBody().velocity() - w.truckBody->velocity()).length();
  EXPECT_GT(w.truckBody->velocity().z, 1.0f);
  EXPECT_LT(relative, 0.5f);
}

}  // namespace
