// Every shipped truck's drawn body fits the box the physics drives, and its wheel arches stand
// where the raycast wheels are once the truck has settled on the ground.
#include <gtest/gtest.h>

#include "app/headless_driver.h"
#include "engine/physics/colliders.h"
#include "engine/render/looks.h"
#include "engine/render/model_builder.h"
#include "engine/render/shape.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/shell/keys.h"

namespace {

mh::TruckShape shapeOf(const mh::TruckLook& look, const mh::VehicleController& v) {
  mh::TruckShape s = look.shape();
  for (const auto& w : v.wheels) {
    mh::Vec3 p = w->transform().localPosition();
    s.wheels.push_back({p.x, 0, p.z});
  }
  return s;
}

TEST(TruckLook, EveryShippedTruckIsDrawnOverItsBodyAndWheels) {
  mh::HeadlessDriver d(game::hooks());
  std::string styles;
  for (int car = 0; car < 20; ++car) {
    SCOPED_TRACE("truck " + std::to_string(car));
    d.prefs().setInt("currentcarid", car);
    d.prefs().setInt(game::keys::Car(car).text, 1);  // a truck the player does not own is not driven
    d.prefs().setInt("CurLev", 0);
    std::string err;
    ASSERT_TRUE(d.load("Game", &err)) << err;
    auto* v = d.engine().findObjectOfType<mh::VehicleController>();
    ASSERT_NE(v, nullptr);
    const mh::GameObject& truck = v->gameObject();
    const auto* look = truck.getComponent<mh::TruckLook>();
    const auto* box = truck.getComponent<mh::BoxCollider>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(box, nullptr);
    styles += look->style + " ";
    // Let it drop onto its springs and stand.
    d.frames(90);
    ASSERT_EQ(v->wheelsOnGround, static_cast<int>(v->wheels.size()));

    mh::TruckModel m = mh::buildTruck(shapeOf(*look, *v));
    ASSERT_FALSE(m.parts.opaque.indices.empty());
    EXPECT_FALSE(m.parts.glass.indices.empty());  // the cab has windows
    EXPECT_FALSE(m.parts.glow.indices.empty());   // and lamps
    // Across and along, the drawn truck is the collider's box (mirrors and bumpers inside it).
    mh::Vec3 lo = box->center - box->size * 0.5f, hi = box->center + box->size * 0.5f;
    EXPECT_NEAR(m.lo.x, lo.x, 0.02f);
    EXPECT_NEAR(m.hi.x, hi.x, 0.02f);
    EXPECT_NEAR(m.lo.z, lo.z, 0.25f);  // the bed or box ends a little inside the tail
    EXPECT_NEAR(m.hi.z, hi.z, 0.02f);
    // Its body stands on the collider's underside and rises above its top by no more than a cab.
    EXPECT_GT(m.hi.y, hi.y + 0.3f);
    EXPECT_LT(m.hi.y, hi.y + look->size.y * 1.5f + 0.6f);

    // Each arch sits over a wheel, where the wheel stands now.
    ASSERT_EQ(m.arches.size(), v->wheels.size());
    for (size_t i = 0; i < v->wheels.size(); ++i) {
      mh::Vec3 wheel = truck.transform().inverseTransformPoint(v->wheels[i]->transform().position());
      EXPECT_NEAR(m.arches[i].x, wheel.x, 0.02f) << v->wheels[i]->name;
      EXPECT_NEAR(m.arches[i].z, wheel.z, 0.02f) << v->wheels[i]->name;
      // The hub rides within the springs' travel of the rest line the arch is cut for.
      EXPECT_NEAR(m.arches[i].y, wheel.y, v->suspensionTravel + 0.02f) << v->wheels[i]->name;
      // The tyre drawn is the wheel the ray uses.
      const auto* tyre = v->wheels[i]->getComponent<mh::Shape>();
      ASSERT_NE(tyre, nullptr);
      EXPECT_NEAR(tyre->size.y * 0.5f, v->wheelRadius, 0.02f);
      EXPECT_NEAR(tyre->size.x, look->wheelWidth, 0.02f);
    }
  }
  // Twenty trucks in all five styles.
  for (const char* s : {"pickup", "flatbed", "cabover", "longnose", "sixwheel"})
    EXPECT_NE(styles.find(s), std::string::npos) << s;
}

}  // namespace
