/*
 * Drives rigid bodies through whole engine frames and checks the poses and velocities that come
 * out. A case places boxes, calls a Rigidbody method or writes a field, runs some frames and reads
 * the result; forces added between frames act in the next step. Several cases turn gravity off so
 * that the velocity shows the push alone. A table of non-finite inputs runs through one shared
 * check, and the last case simulates the same tumbling boxes twice in separate engines and
 * compares the results bit for bit.
 */
#include <cstring>

#include "tests/engine/physics/physics_fixture.h"

namespace mh::test {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, FallsOntoGroundAndRestsOnIt) {
  flatGround();
  GameObject& b = box("Crate", {0, 3, 0}, {1, 1, 1}, 10);
  // Two seconds: the 2.5 m drop takes about 0.7 s, and the rest is time to settle. The centre then
  // lies half a box height above the ground.
  steps(120);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(b.getComponent<Rigidbody>()->velocity().length(), 0.05f);
}

TEST_F(RigidbodyTest, ForceOffTheCentreTurnsTheBodyAndCentralForceDoesNot) {
  world().setGravity({0, 0, 0});
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, 1);
  GameObject& b = box("B", {5, 0, 0}, {1, 1, 1}, 1);
  auto* ra = a.getComponent<Rigidbody>();
  auto* rb = b.getComponent<Rigidbody>();
  // The second argument is a world point. The torque is (1, 0, 0) x (0, 0, 60) = (0, -60, 0), a
  // negative turn about Y, which is why the check below takes the absolute value.
  ra->addForceAtPosition({0, 0, 60}, {1, 0, 0});  // pushes +Z at +X: yaws the body
  rb->addForce({0, 0, 60});
  steps(1);
  EXPECT_GT(std::fabs(ra->angularVelocity().y), 0.5f);
  EXPECT_NEAR(rb->angularVelocity().length(), 0, 1e-6f);
  // Both gain the same linear speed: the offset only adds a turn.
  EXPECT_NEAR(ra->velocity().z, rb->velocity().z, 1e-4f);
  // 60 N on 1 kg for 1/60 s gives 1 m/s.
  EXPECT_GT(rb->velocity().z, 0.9f);
}

TEST_F(RigidbodyTest, RelativeForceFollowsTheBodysRotation) {
  world().setGravity({0, 0, 0});
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, 2);
  a.transform().setEulerAngles({0, 90, 0});  // forward is now world +X
  auto* r = a.getComponent<Rigidbody>();
  // 120 N on 2 kg for one step is 1 m/s again, along the body's own +Z, so it should show up in
  // world X and leave Z at zero.
  r->addRelativeForce({0, 0, 120});
  steps(1);
  Vec3 v = r->velocity();
  EXPECT_GT(v.x, 0.9f);
  EXPECT_NEAR(v.z, 0, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenRotationIgnoresTorque) {
  world().setGravity({0, 0, 0});
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, 1);
  auto* r = a.getComponent<Rigidbody>();
  r->setFreezeRotation(true);
  r->addTorque({5, 5, 5});
  // This push has a turning part and a central part; freezing covers rotation only, so just the
  // turn is checked.
  r->addForceAtPosition({0, 0, 10}, {1, 0, 0});
  steps(5);
  EXPECT_NEAR(r->angularVelocity().length(), 0, 1e-6f);
  EXPECT_NEAR(angle(a.transform().rotation(), Quat::identity()), 0, 1e-3f);
}

TEST_F(RigidbodyTest, MassChangeKeepsTheBodyMovingInTheWorld) {
  world().setGravity({0, 0, 0});
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, 100);
  auto* r = a.getComponent<Rigidbody>();
  r->setVelocity({2, 0, 0});
  steps(2);
  // The body has been moving at 2 m/s by now, and the change of mass must neither stop it nor take
  // it out of the world.
  r->setMass(5000);
  steps(1);
  EXPECT_TRUE(r->inWorld());
  EXPECT_NEAR(r->velocity().x, 2, 1e-4f);
  // The same push moves the heavier body 50 times less.
  r->addForce({5000 * 60.0f, 0, 0});
  steps(1);
  // 5000 * 60 N on 5000 kg for 1/60 s adds 1 m/s, so 2 becomes 3. With the old mass of 100 it
  // would have added 50.
  EXPECT_NEAR(r->velocity().x, 3, 1e-3f);
  r->mass = 100;  // a direct field write applies at the next step too
  r->addForce({100 * 60.0f, 0, 0});
  steps(1);
  // Again 1 m/s, provided the new mass is in use: at 5000 kg this push would add only 0.02.
  EXPECT_NEAR(r->velocity().x, 4, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyHoldsAndTurnsDynamicAgain) {
  flatGround();
  GameObject& a = box("A", {0, 3, 0}, {1, 1, 1}, 10);
  auto* r = a.getComponent<Rigidbody>();
  r->setKinematic(true);
  steps(30);
  // After half a second of gravity a dynamic body would have dropped more than a metre.
  EXPECT_FLOAT_EQ(a.transform().position().y, 3);
  r->addForce({0, 1000, 0});  // ignored while kinematic
  r->setKinematic(false);
  // Long enough for the 2.5 m fall and for settling, so a body that failed to become dynamic would
  // still be at 3.
  steps(90);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
  world().setGravity({0, 0, 0});
  GameObject& pusher = box("Pusher", {-2, 0, 0}, {1, 1, 1}, 1);
  // Written straight to the field before the first frame, without setKinematic. The mass of 1
  // passed to box() is what gives the object a Rigidbody at all.
  pusher.getComponent<Rigidbody>()->isKinematic = true;
  GameObject& ball = box("Ball", {0, 0, 0}, {1, 1, 1}, 1);
  // Sixty moves of 5 cm take the pusher from -2 to 1. Its front face then stands at 1.5, so a box
  // that was pushed ahead has its centre near 2 or beyond.
  for (int i = 0; i < 60; ++i) {
    pusher.transform().translate({0.05f, 0, 0});
    steps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 1, 1e-4f);
  EXPECT_GT(ball.transform().position().x, 1.5f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsTheBody) {
  flatGround();
  GameObject& a = box("A", {0, 0.5f, 0}, {1, 1, 1}, 10);
  steps(10);
  a.transform().setPosition({7, 0.5f, -3});
  // The step must take the new transform into the body; if the body's old pose were written back
  // instead, the object would return to the origin.
  steps(1);
  Vec3 p = a.transform().position();
  EXPECT_NEAR(p.x, 7, 1e-3f);
  EXPECT_NEAR(p.z, -3, 1e-3f);
  // A ray cast right after a move sees the body at its new place.
  a.transform().setPosition({-5, 0.5f, 0});
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({-5, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, &a);
}

TEST_F(RigidbodyTest, MoveToLeavesTheBodyAtRest) {
  GameObject& a = box("A", {0, 10, 0}, {1, 1, 1}, 10);
  steps(30);
  auto* r = a.getComponent<Rigidbody>();
  // Makes sure there is a real fall to cancel: after half a second the body drops at nearly 5 m/s.
  ASSERT_LT(r->velocity().y, -1);
  r->moveTo({1, 20, 1}, Quat::fromEuler({0, 45, 0}));
  EXPECT_EQ(r->velocity(), Vec3{});
  steps(1);
  // From rest, one step gives a speed of g / 60 and then a drop of g / 60 / 60, about 2.7 mm. A
  // fall speed kept from before would add some 8 cm.
  EXPECT_NEAR(a.transform().position().y, 20 - 9.81f / 3600, 1e-3f);
}

TEST_F(RigidbodyTest, InactiveObjectLeavesTheWorldAndReturnsAtItsPoseAtRest) {
  flatGround();
  GameObject& a = box("A", {0, 6, 0}, {1, 1, 1}, 10);
  steps(20);
  a.setActive(false);
  // Checked before another frame runs: deactivating takes the body out at once.
  EXPECT_FALSE(a.getComponent<Rigidbody>()->inWorld());
  RaycastHit hit;
  EXPECT_TRUE(world().raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
  EXPECT_NE(hit.object, &a);  // the ray goes through to the ground
  // Moved while out of the world, so the body has to pick up its pose from the transform when it
  // returns.
  a.transform().setPosition({3, 4, 0});
  a.setActive(true);
  steps(1);
  EXPECT_NEAR(a.transform().position().x, 3, 1e-4f);
  // One step of gravity makes about 0.16 m/s; the 20 frames before had built up over 3 m/s, which
  // must not come back with the body.
  EXPECT_GT(a.getComponent<Rigidbody>()->velocity().y, -0.2f);  // one step of fall only
}

TEST_F(RigidbodyTest, CentreOfMassOffsetSetsWhereGravityActs) {
  flatGround();
  // A tall box with its mass low sits up; the same box with its mass high at one edge topples.
  GameObject& low = box("Low", {-5, 1.01f, 0}, {0.5f, 2, 0.5f}, 10);
  low.getComponent<Rigidbody>()->centerOfMass = {0, -0.9f, 0};
  GameObject& high = box("High", {5, 1.01f, 0}, {0.5f, 2, 0.5f}, 10);
  // The box is 0.5 m wide, so its base ends 0.25 m from the middle. A centre of mass at 0.4 lies
  // beyond that edge, and gravity tips the box over it.
  high.getComponent<Rigidbody>()->centerOfMass = {0.4f, 0.9f, 0};
  steps(240);
  EXPECT_LT(angle(low.transform().rotation(), Quat::identity()), 2);
  EXPECT_GT(angle(high.transform().rotation(), Quat::identity()), 45);
}

struct BadValue {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they reach the
  // NaN and infinity through the constants at namespace scope.
  void (*apply)(Rigidbody&);
};

class RefusedValues : public PhysicsFixture, public ::testing::WithParamInterface<BadValue> {};

TEST_P(RefusedValues, NonFiniteIsRefusedWithOneLogLineAndNeverReachesBullet) {
  flatGround();
  GameObject& a = box("A", {0, 0.5f, 0}, {1, 1, 1}, 10);
  // The box comes to rest first, so any later movement is due to the bad value. The log lines are
  // counted after this, which keeps earlier ones out of the sum.
  steps(30);
  Vec3 before = a.transform().position();
  size_t lines = engine->log().lines().size();
  GetParam().apply(*a.getComponent<Rigidbody>());
  steps(30);
  // Exactly one line over 30 frames: a bad mass written to the field can only be noticed after the
  // assignment, and must not be reported again on each step.
  EXPECT_EQ(engine->log().lines().size(), lines + 1) << GetParam().what;
  Vec3 p = a.transform().position();
  // This holds for the transform row too: the NaN written there must be gone from the object, not
  // just kept out of the simulation.
  EXPECT_TRUE(p.finite());
  EXPECT_TRUE(a.getComponent<Rigidbody>()->velocity().finite());
  EXPECT_NEAR(distance(p, before), 0, 0.02f) << GetParam().what;
}

const float kNan = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, RefusedValues,
                         ::testing::Values(BadValue{"force",
                                                    [](Rigidbody& r) {
                                                      r.addForce({kNan, 0, 0});
                                                    }},
                                           BadValue{"force at position",
                                                    [](Rigidbody& r) {
                                                      // The force is finite here and only the point is
                                                      // not, so both arguments need checking.
                                                      r.addForceAtPosition({0, 1, 0}, {kInf, 0, 0});
                                                    }},
                                           BadValue{"relative force",
                                                    [](Rigidbody& r) {
                                                      r.addRelativeForce({0, kInf, 0});
                                                    }},
                                           BadValue{"torque",
                                                    [](Rigidbody& r) {
                                                      r.addTorque({0, kNan, 0});
                                                    }},
                                           BadValue{"velocity",
                                                    [](Rigidbody& r) {
                                                      r.setVelocity({kNan, kNan, kNan});
                                                    }},
                                           BadValue{"mass", [](Rigidbody& r) { r.setMass(kNan); }},
                                           BadValue{"mass field", [](Rigidbody& r) { r.mass = kInf; }},
                                           BadValue{"transform",
                                                    [](Rigidbody& r) {
                                                      r.transform().setPosition({0, kNan, 0});
                                                    }},
                                           BadValue{"moveTo",
                                                    [](Rigidbody& r) {
                                                      r.moveTo({kInf, 0, 0}, Quat::identity());
                                                    }}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "force at position" becomes "force_at_position".
                           std::string n = info.param.what;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

// Records a trajectory: boxes tumbling onto rough ground, pushed by forces each step.
std::vector<float> trajectory() {
  // Builds its own engine on every call, so nothing carries over from one run to the next.
  auto e = std::make_unique<Engine>();
  e->addSystem<PhysicsWorld>(*e);
  registerPhysicsComponents(e->registry());
  GameObject& g = e->createObject("Ground");
  g.transform().setPosition({-20, 0, -20});
  auto* h = g.addComponent<Heightfield>();
  h->resolution = 33;
  h->size = {40, 1, 40};
  h->roughness = 0.8f;
  h->seed = 9;
  h->build();
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 6; ++i) {
    GameObject& o = e->createObject("Box" + std::to_string(i));
    // Each box starts 1.3 m further along X and 0.7 m higher than the last, from (-3, 3) to (3.5,
    // 6.5), and tilted differently, so they land at different times and angles.
    o.transform().setPosition({static_cast<float>(i) * 1.3f - 3, 3 + static_cast<float>(i) * 0.7f, 0});
    o.transform().setEulerAngles({static_cast<float>(i) * 17, static_cast<float>(i) * 31, 0});
    o.addComponent<BoxCollider>()->size = {1, 0.6f, 1.4f};
    auto* rb = o.addComponent<Rigidbody>();
    rb->mass = 5 + static_cast<float>(i);
    bodies.push_back(rb);
  }
  std::vector<float> out;
  for (int s = 0; s < 240; ++s) {
    // The push depends only on the step and the box number, with no clock or random source. It
    // acts on an edge of the box, half its width and half its height from the centre, so it turns
    // the box as well as moving it.
    for (size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->addForceAtPosition({std::sin(static_cast<float>(s + i) * 0.1f) * 40, 0, 30},
                                    bodies[i]->transform().transformPoint({0.5f, 0.3f, 0}));
    e->frame(1.0f / 60.0f);
    for (Rigidbody* rb : bodies) {
      Vec3 p = rb->transform().position();
      Quat q = rb->transform().rotation();
      // Seven floats a box make 42 a frame, so the entry 42 from the end is the first box's x in
      // the last frame.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  }
  return out;
}

TEST(PhysicsDeterminism, TwoFreshWorldsGiveBitIdenticalTrajectories) {
  std::vector<float> a = trajectory();
  std::vector<float> b = trajectory();
  // Must stop the case on a mismatch, since memcmp below reads the length of the first list from
  // both.
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats: 0 and -0 count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And something did happen: the boxes moved off their start.
  EXPECT_NE(a.front(), a[a.size() - 42]);
}

}  // namespace
}  // namespace mh::test
