#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/physics_snapshot.h"
#include "tests/engine/vehicle/truck_fixture.h"

namespace mh::test {
namespace {

// What a replay must repeat exactly: the chassis and every wheel, as the scene shows them.
struct Pose {
  std::vector<float> numbers;
  bool operator==(const Pose& o) const {
    return numbers.size() == o.numbers.size() &&
           std::memcmp(numbers.data(), o.numbers.data(), numbers.size() * sizeof(float)) == 0;
  }
};

Pose poseOf(VehicleController& vc) {
  Pose p;
  auto add = [&](const Transform& t) {
    Vec3 pos = t.position();
    Quat q = t.rotation();
    p.numbers.insert(p.numbers.end(), {pos.x, pos.y, pos.z, q.x, q.y, q.z, q.w});
  };
  add(vc.transform());
  for (const auto& w : vc.wheels) add(w->transform());
  Vec3 v = vc.body()->velocity(), w = vc.body()->angularVelocity();
  p.numbers.insert(p.numbers.end(), {v.x, v.y, v.z, w.x, w.y, w.z, vc.speed, vc.rpm});
  return p;
}

// A drive that keeps changing: throttle, braking, steering both ways over rough ground, and a
// stretch of mud that holds the wheels back and lets them sink (as a surface zone sets it).
void driveStep(VehicleController& vc, int step) {
  if (step % 200 > 60) {
    WheelSurface mud{0.7f, 0.9f, 0.05f, 0.12f};
    for (int i = 0; i < static_cast<int>(vc.wheels.size()); ++i) vc.setWheelSurface(i, mud);
  }
  bool braking = (step / 40) % 3 == 2;
  vc.setScriptInput("throttle", braking ? 0.0f : 1.0f);
  vc.setScriptInput("brake", braking ? 0.6f : -1.0f);
  vc.setScriptInput("steer", std::sin(static_cast<float>(step) * 0.05f));
}

void run(Engine& e, VehicleController& vc, int from, int count) {
  for (int s = from; s < from + count; ++s) {
    driveStep(vc, s);
    e.frame(1.0f / 60.0f);
  }
}

TEST(PhysicsSnapshot, RewindingFiveSecondsAndDrivingTheSameInputsEndsInTheSamePoseBitForBit) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 8, 0.25f);
  // Rocks on the route, so the replay has contacts to meet (bodies never sleep, so a loose
  // body resting on the ground would keep every keyframe incomplete: levels have none).
  for (float z : {18.0f, 26.0f, 34.0f}) {
    GameObject& rock = e->createObject("Rock");
    rock.transform().setPosition({z == 26.0f ? -1.0f : 1.0f, g.heightAt(1, z) + 0.1f, z});
    rock.addComponent<BoxCollider>()->size = {1.4f, 0.9f, 1.0f};
  }
  VehicleController& vc = addTruck(*e, "Truck", {0, g.heightAt(0, 0) + 1.2f, 0});
  auto& world = e->system<PhysicsWorld>();

  run(*e, vc, 0, 60);
  // A keyframe where the state is complete: a step where no moving body touches anything.
  int step = 60;
  while (!worldContactFree(world) && step < 600) run(*e, vc, step++, 1);
  ASSERT_TRUE(worldContactFree(world)) << "no contact-free step to take a complete keyframe at";
  PhysicsSnapshot key;
  captureSnapshot(world, key);
  ASSERT_TRUE(key.contactFree);
  Pose atKey = poseOf(vc);

  int touching = 0;
  for (int k = 0; k < 300; ++k) {
    run(*e, vc, step + k, 1);
    touching += worldContactFree(world) ? 0 : 1;
  }
  Pose first = poseOf(vc);
  ASSERT_FALSE(first == atKey) << "the truck did not move";
  EXPECT_GT(touching, 0) << "the drive never hit a rock: the replay meets no contact";

  ASSERT_TRUE(restoreSnapshot(world, key));
  EXPECT_TRUE(poseOf(vc) == atKey) << "the restore did not put the truck back";
  run(*e, vc, step, 300);
  EXPECT_TRUE(poseOf(vc) == first) << "the replay after the rewind went another way";

  // And again from the same keyframe: a keyframe can be used more than once.
  ASSERT_TRUE(restoreSnapshot(world, key));
  run(*e, vc, step, 300);
  EXPECT_TRUE(poseOf(vc) == first);
}

TEST(PhysicsSnapshot, SkipsWhatWasDestroyedAndLeavesWhatWasMadeSince) {
  auto e = makeVehicleEngine();
  Heightfield& g = addSlope(*e, 0, 0.0f);
  GameObject& a = e->createObject("A");
  a.transform().setPosition({0, g.heightAt(0, 0) + 3, 0});
  a.addComponent<BoxCollider>();
  a.addComponent<Rigidbody>();
  e->runFrames(2);
  auto& world = e->system<PhysicsWorld>();
  PhysicsSnapshot key;
  captureSnapshot(world, key);
  EXPECT_GT(key.bytes(), 0u);

  e->destroy(a);
  GameObject& b = e->createObject("B");
  b.transform().setPosition({5, g.heightAt(5, 0) + 3, 0});
  b.addComponent<BoxCollider>();
  b.addComponent<Rigidbody>();
  e->runFrames(10);
  Vec3 bBefore = b.transform().position();
  EXPECT_TRUE(restoreSnapshot(world, key));
  EXPECT_EQ(b.transform().position().y, bBefore.y);
  e->runFrames(5);  // steps on without the destroyed body

  PhysicsSnapshot none;
  EXPECT_FALSE(restoreSnapshot(world, none));
}

}  // namespace
}  // namespace mh::test
