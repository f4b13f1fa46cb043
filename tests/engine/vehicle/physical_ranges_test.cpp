// Physical fields far past any truck are refused when the scene loads (each names its field),
// and a truck whose body state turns into NaN stops driving instead of converting it.
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/engine/vehicle/truck_fixture.h"

namespace mh::test {
namespace {

// One row of the table below. The setter gets the truck controller, its body and a trailer's
// joint, so a row can spoil a field on whichever of the three it needs and leave the others at
// their defaults.
struct RangeCase {
  const char* name;
  std::function<void(VehicleController&, Rigidbody&, ConfigurableJoint&)> set;
  const char* error;  // what validate() says, in part; empty for a sane setup
};

TEST(PhysicalRanges, FieldsPastTheirRangeAreRefusedByName) {
  const RangeCase cases[] = {
      {"the shipped defaults", [](auto&, auto&, auto&) {}, ""},
      {"wheel as big as a planet", [](auto& vc, auto&, auto&) { vc.wheelRadius = 1e12f; },
       "wheelRadius must be between 0 and 20"},
      {"mass near the float limit", [](auto& vc, auto&, auto&) { vc.mass = 3e38f; }, "mass must be between 1 and"},
      {"centre of mass far away", [](auto& vc, auto&, auto&) { vc.centerOfMass.y = 1e38f; },
       "centerOfMass.y must be between -100 and 100"},
      {"no gears", [](auto& vc, auto&, auto&) { vc.gears = 0; }, "gears must be between 1 and 100"},
      {"steering past a right angle", [](auto& vc, auto&, auto&) { vc.maxSteerAngle = 720; },
       "maxSteerAngle must be between 0 and 89"},
      {"engine curve point NaN", [](auto& vc, auto&, auto&) { vc.engineCurve[2] = std::nanf(""); },
       "every engineCurve point must be between 0 and 100"},
      {"negative brake", [](auto& vc, auto&, auto&) { vc.brakeForce = -1; }, "brakeForce must be between 0 and"},
      {"body mass past its range", [](auto&, auto& rb, auto&) { rb.mass = 1e30f; }, "mass must be between 0.001 and"},
      {"body centre of mass far away", [](auto&, auto& rb, auto&) { rb.centerOfMass.x = -1e38f; },
       "centerOfMass.x must be between -1000 and 1000"},
      {"body friction infinite", [](auto&, auto& rb, auto&) { rb.friction = std::numeric_limits<float>::infinity(); },
       "friction must be between 0 and 100"},
      {"joint limit endless", [](auto&, auto&, auto& j) { j.linearLimit = 1e30f; },
       "linearLimit must be between 0 and 10000"},
      {"joint spring negative", [](auto&, auto&, auto& j) { j.angularSpring = -5; },
       "angularSpring must be between 0 and"},
      {"joint limits crossed",
       [](auto&, auto&, auto& j) {
         // The row expects the complaint about order: with low at 30 and high at -30 no angle lies
         // between the two limits.
         j.lowAngularXLimit = 30;
         j.highAngularXLimit = -30;
       },
       "lowAngularXLimit must not be above highAngularXLimit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row builds its own engine, truck and trailer, so a value set by one row can't show up
    // in the next row's message.
    auto e = makeVehicleEngine();
    VehicleController& vc = addTruck(*e, "Truck", {0, 1, 0});
    Rigidbody& rb = *vc.gameObject().getComponent<Rigidbody>();
    GameObject& trailer = e->createObject("Trailer");
    trailer.addComponent<Rigidbody>();
    ConfigurableJoint& joint = *trailer.addComponent<ConfigurableJoint>();
    // The setter runs after the components are attached and no frame is stepped afterwards, so the
    // test itself only hands the extreme values to validate() and never simulates with them.
    c.set(vc, rb, joint);
    // The three messages are joined, so the defaults row passes only if all three components
    // accept their fields. A failing row searches the whole text, which is why the bounds in the
    // expected part matter: "between 1 and" is the controller's mass, "between 0.001 and" the
    // body's.
    const std::string why = vc.validate() + rb.validate() + joint.validate();
    // The empty case needs its own branch: find("") succeeds at position 0 in any text, so a sane
    // setup that was refused would still pass the search below.
    if (std::string(c.error).empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.error), std::string::npos) << why;
  }
}

// A collider of class C set up by `set`, as validate() sees it (no object, nothing built).
template <class C, class F>
std::function<std::string()> validated(F set) {
  // The closure keeps its own copy of the setter, so a row can be stored in the table and run
  // later. C must be default constructible, and a new one is made on every call.
  return [set] {
    C c;
    set(c);
    return c.validate();
  };
}

// The ground and the colliders too: a heightfield of 3e38 metres or a noise wavelength of
// 1e-30 put the ground's noise lattice past an int, which the loader must refuse by name.
TEST(PhysicalRanges, ColliderFieldsPastTheirRangeAreRefusedByName) {
  struct Case {
    const char* name;
    std::function<std::string()> validate;
    const char* error;
  };
  // This fixes the collider class to Heightfield and leaves the setter's type to be deduced, since
  // each lambda has a type of its own.
  auto ground = [](auto set) { return validated<Heightfield>(set); };
  const Case cases[] = {
      {"a sane ground", ground([](Heightfield&) {}), ""},
      {"ground as wide as the float range", ground([](Heightfield& h) { h.size.x = 3e38f; }),
       "size.x must be between 0 and 100000"},
      {"ground ten million kilometres long", ground([](Heightfield& h) { h.size.z = 1.1e15f; }),
       "size.z must be between 0 and 100000"},
      {"noise wavelength of nothing", ground([](Heightfield& h) { h.featureSize = 1e-30f; }),
       "featureSize must be between 0.01 and 100000"},
      {"heights scaled past reason", ground([](Heightfield& h) { h.heightScale = 1e20f; }),
       "heightScale must be between -1000 and 1000"},
      {"profile of a mountain to the moon", ground([](Heightfield& h) {
         h.profile = {0, 1e9f};
       }),
       "profile must be"},
      {"box far off its object", validated<BoxCollider>([](BoxCollider& b) { b.center.y = 1e20f; }),
       "center.y must be between -10000 and 10000"},
      {"box as big as the sky", validated<BoxCollider>([](BoxCollider& b) { b.size.z = 1e12f; }),
       "size.z must be between 0 and"},
      {"sphere past the float range", validated<SphereCollider>([](SphereCollider& c) { c.radius = 3e38f; }),
       "radius must be between 0 and 100000"},
      {"capsule endless", validated<CapsuleCollider>([](CapsuleCollider& c) { c.height = 1e30f; }),
       "height must be between 0 and"},
      {"mesh vertex far away", validated<MeshCollider>([](MeshCollider& m) {
         // The indices form one triangle over three existing vertices, so the far z of the third
         // vertex is what the row puts out of range.
         m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1e30f}};
         m.indices = {0, 1, 2};
       }),
       "vertices must be finite, -100000 to 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This calls the row's stored function, which builds the collider, applies the setter and
    // returns the message.
    const std::string why = c.validate();
    if (std::string(c.error).empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.error), std::string::npos) << why;
  }
}

TEST(PhysicalRanges, ATruckWhoseStateTurnsNaNStopsDrivingWithOneError) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0);
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.0f, 0}, 4);
  vc.setScriptInput("throttle", 1);
  // 90 frames of 1/60 s give the truck 1.5 seconds at full throttle.
  for (int i = 0; i < 90; ++i) e->frame(1.0f / 60.0f);
  // The truck must really be moving, or the check that its speed is kept could pass with a plain
  // zero.
  ASSERT_GT(vc.speed, 1);
  const float speed = vc.speed;
  const int gear = vc.gear;
  // The line count is taken just before the fault, so messages logged during the start don't count
  // as the error.
  const std::size_t lines = e->log().lines().size();

  // What an overflowing force leaves behind in the physics.
  Rigidbody& rb = *vc.gameObject().getComponent<Rigidbody>();
  // The NaN goes straight into the Bullet body, not through a component field, so it appears in
  // the middle of a running simulation.
  rb.bulletBody()->setLinearVelocity(btVector3(std::nanf(""), 0, 0));
  for (int i = 0; i < 30; ++i) e->frame(1.0f / 60.0f);

  // This is an ASSERT because the next check reads back(), which must be the one line added since
  // the count.
  ASSERT_EQ(e->log().lines().size(), lines + 1) << "one error, not one per step";
  EXPECT_NE(e->log().lines().back().text.find("/Truck: VehicleController: the truck's position or speed is not a "
                                              "finite number"),
            std::string::npos)
      << e->log().lines().back().text;
  // Exact equality is meant here: the stored speed must be untouched, and a NaN would fail too
  // because it equals nothing, itself included.
  EXPECT_EQ(vc.speed, speed) << "the last good speed is kept";
  EXPECT_EQ(vc.gear, gear);
  EXPECT_TRUE(std::isfinite(vc.rpm));
}

}  // namespace
}  // namespace mh::test
