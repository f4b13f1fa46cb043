// The chase camera rides as placed on level going, turns level and rises when the truck is
// tipped, and comes in front of whatever stands between it and the truck.
#include <gtest/gtest.h>

#include <algorithm>

#include "cab_test_support.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/looks.h"
#include "game/cab/ChaseCamera.h"

namespace {

struct Chase {
  cabtest::World w;
  mh::GameObject* truck = nullptr;
  mh::GameObject* cam = nullptr;
  game::ChaseCamera* chase = nullptr;
  const mh::Vec3 rest{0, 4.5f, -10};

  // A kinematic truck box (so the test places it exactly) at the origin, its camera behind;
  // `wallZ` puts a wall across behind it, `pitch` tips it nose up.
  explicit Chase(float pitch = 0, float wallZ = 0) {
    w.load("Chase", [&](mh::Engine& e) {
      truck = &w.make("Truck");
      truck->transform().setPosition({0, 1, 0});
      truck->transform().setEulerAngles({-pitch, 0, 0});
      truck->addComponent<mh::BoxCollider>()->size = {2, 1.2f, 4.4f};
      auto* body = truck->addComponent<mh::Rigidbody>();
      body->isKinematic = true;
      cam = &w.make("ChaseCam", truck);
      cam->transform().setLocalPosition(rest);
      cam->transform().setLocalEulerAngles({15, 0, 0});
      chase = cam->addComponent<game::ChaseCamera>();
      if (wallZ != 0) {
        auto& wall = w.make("Wall");
        wall.transform().setPosition({0, 3, wallZ});
        wall.addComponent<mh::BoxCollider>()->size = {30, 10, 0.5f};
      }
      (void)e;
    });
    w.frames(2);
  }
};

TEST(ChaseCamera, LevelGoingKeepsThePlacedPoseBitForBit) {
  for (float pitch : {0.0f, 5.0f, -7.5f}) {
    SCOPED_TRACE(pitch);
    Chase c(pitch);
    EXPECT_EQ(c.cam->transform().localPosition(), c.rest);
    EXPECT_EQ(c.chase->levelling(pitch < 0 ? -pitch : pitch), 0.0f);
  }
}

TEST(ChaseCamera, NoseUpOnAFaceItStaysAboveAndBehindTheTruckLookingAtIt) {
  Chase c(45);
  mh::Vec3 truck = c.truck->transform().position();
  mh::Vec3 at = c.cam->transform().position();
  // Placed rigidly it would stand 3.9 m below the truck's origin, under the ledge.
  EXPECT_GT(at.y - truck.y, 4.5f);
  EXPECT_LT(at.z - truck.z, -9.0f);
  // And it looks at the truck: the truck is near the middle of its view.
  mh::Vec3 view = c.cam->transform().rotation() * mh::Vec3::forward();
  mh::Vec3 toTruck = (truck + mh::Vec3{0, c.chase->lookHeight, 0} - at).normalized();
  EXPECT_GT(mh::dot(view, toTruck), 0.99f);
}

TEST(ChaseCamera, TippingBlendsSmoothlyFromPlacedToLevel) {
  game::ChaseCamera cc;
  float last = 0;
  for (float t = 0; t <= 40; t += 0.5f) {
    float k = cc.levelling(t);
    EXPECT_GE(k, last);
    EXPECT_LE(k - last, 0.06f) << "a jump at " << t << " degrees";
    last = k;
  }
  EXPECT_EQ(cc.levelling(cc.levelFrom), 0.0f);
  EXPECT_EQ(cc.levelling(cc.levelFull), 1.0f);
}

TEST(ChaseCamera, AWallBehindTheTruckBringsItInFrontOfTheWallAndClearEasesItBack) {
  Chase c(0, -6);
  mh::Vec3 at = c.cam->transform().position();
  EXPECT_GT(at.z, -6 + 0.25f + c.chase->margin * 0.5f);  // on the truck's side of the wall
  EXPECT_LT(at.z, 0);
  // The wall gone, it goes back out over a few frames and ends exactly where it was placed.
  c.w.engine.findPath("/Wall")->setActive(false);
  c.w.frames(1);
  float z1 = c.cam->transform().position().z;
  EXPECT_GT(z1, -10.0f);  // not at once
  c.w.frames(120);
  EXPECT_EQ(c.cam->transform().localPosition(), c.rest);
}

// The trees that dress the ground have no colliders, but the camera must not stand in one:
// a truck driven along the edge of the ground put the view inside a crown, all green.
TEST(ChaseCamera, ComesInFrontOfATreeTrunkOrCrownBehindTheTruck) {
  Chase c;
  mh::GameObject& g = c.w.make("Ground");
  g.setActive(false);
  auto* h = g.addComponent<mh::Heightfield>();
  h->resolution = 33;
  h->size = {60, 1, 100};
  h->roughness = 0;
  auto* look = g.addComponent<mh::GroundLook>();
  look->trees = 24;  // every fourth on the ground itself, the rest in the country round it
  look->horizon = false;
  g.transform().setPosition({-30, -0.2f, -50});
  g.setActive(true);
  c.w.frames(1);
  const auto& trees = c.chase->trees();
  ASSERT_FALSE(trees.empty());
  // The tallest tree, where the camera rides 10 m behind and 4.5 m over the truck.
  game::ChaseCamera::Tree t =
      *std::max_element(trees.begin(), trees.end(), [](const auto& a, const auto& b) { return a.up < b.up; });
  ASSERT_GT(t.up * 6.0f, 5.5f);  // its crown reaches up to where the camera would be
  mh::Vec3 truckAt = t.foot + mh::Vec3{0, 1, 10};
  mh::Vec3 placed = truckAt + c.rest;
  ASSERT_TRUE(game::ChaseCamera::inTree(t, placed, 0)) << "the fixture must put the camera in the crown";
  c.truck->getComponent<mh::Rigidbody>()->moveTo(truckAt, mh::Quat::identity());
  c.w.frames(2);
  mh::Vec3 at = c.cam->transform().position();
  EXPECT_FALSE(game::ChaseCamera::inTree(t, at, 0.2f)) << mh::toString(at);
  // In front of the tree, still behind the truck and looking at it.
  EXPECT_LT(at.z, truckAt.z);
  EXPECT_GT(at.z, t.foot.z);
  // Once the truck drives on past the tree, the camera eases back out to its place.
  c.truck->getComponent<mh::Rigidbody>()->moveTo(truckAt + mh::Vec3{0, 0, 40}, mh::Quat::identity());
  c.w.frames(120);
  EXPECT_NEAR(mh::distance(c.cam->transform().localPosition(), c.rest), 0, 1e-3f);
}

}  // namespace
