// Static colliders follow their transforms however these are moved: the world hears of
// the few that moved instead of looking at every collider each step, so each way a world
// pose can change must reach it.
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace mh::test {
namespace {

// Base (a plain object) > Mount > Block, a static 1 m box with a trigger sphere beside
// it on the same object; Other is a second plain root, 6 m along +Z.
class MovedColliderTest : public PhysicsFixture {
 public:  // the rows below move things through these
  using PhysicsFixture::steps;
  GameObject* base = nullptr;
  GameObject* mount = nullptr;
  GameObject* block = nullptr;
  GameObject* other = nullptr;
  SphereCollider* sensor = nullptr;

  void SetUp() override {
    world().setGravity({0, 0, 0});
    base = &engine->createObject("Base");
    mount = &engine->createObject("Mount", base);
    block = &box("Block", {2, 0.5f, 0}, {1, 1, 1}, 0, false, mount);
    sensor = block->addComponent<SphereCollider>();
    sensor->isTrigger = true;
    sensor->radius = 0.3f;
    sensor->center = {0, 0, 3};
    other = &engine->createObject("Other");
    other->transform().setPosition({0, 0, 6});
    steps(1);
  }

  // The name of what a ray straight down at x, z hits first, and the height it hits at.
  std::string hitDown(Vec3 at, float* height = nullptr) {
    RaycastHit hit;
    if (!world().raycast({at.x, 10, at.z}, {0, -1, 0}, 20, hit)) return "";
    if (height) *height = hit.point.y;
    return hit.object->name;
  }
};

struct MoveCase {
  const char* name;
  std::function<void(MovedColliderTest&)> move;
};

class MoveRows : public MovedColliderTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRows, TheBoxIsHitWhereItsTransformNowIsAndNoLongerWhereItWas) {
  Vec3 was = block->transform().position();
  GetParam().move(*this);
  Vec3 now = block->transform().position();
  ASSERT_GT(distance(was, now), 1.5f) << "the row must move the box off its old place";
  steps(1);
  float top = 0;
  EXPECT_EQ(hitDown(now, &top), "Block");
  EXPECT_NEAR(top, now.y + 0.5f, 1e-3f);
  EXPECT_EQ(hitDown(was), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, MoveRows,
                         ::testing::Values(MoveCase{"OwnPosition",
                                                    [](MovedColliderTest& t) {
                                                      t.block->transform().setPosition({6, 0.5f, 0});
                                                    }},
                                           MoveCase{"ParentPosition",
                                                    [](MovedColliderTest& t) {
                                                      t.mount->transform().setLocalPosition({0, 0, 4});
                                                    }},
                                           MoveCase{"GrandparentRotation",
                                                    [](MovedColliderTest& t) {
                                                      t.base->transform().setLocalEulerAngles({0, 90, 0});
                                                    }},
                                           MoveCase{"GrandparentScale",
                                                    [](MovedColliderTest& t) {
                                                      t.base->transform().setLocalScale({3, 1, 1});
                                                    }},
                                           MoveCase{"NewParentKeepingTheLocalPose",
                                                    [](MovedColliderTest& t) {
                                                      t.block->transform().setParent(t.other, false);
                                                    }},
                                           MoveCase{"ParentMovedAfterItWasReparented",
                                                    [](MovedColliderTest& t) {
                                                      t.mount->transform().setParent(t.other, true);
                                                      t.steps(1);
                                                      t.other->transform().setPosition({0, 0, -5});
                                                    }},
                                           MoveCase{"TwiceInOneFrame",
                                                    [](MovedColliderTest& t) {
                                                      t.block->transform().setPosition({9, 0.5f, 9});
                                                      t.block->transform().setPosition({-4, 0.5f, 3});
                                                    }},
                                           MoveCase{"AfterItsOtherColliderLeft",
                                                    [](MovedColliderTest& t) {
                                                      t.sensor->setEnabled(false);
                                                      t.steps(1);
                                                      t.block->transform().setPosition({-6, 0.5f, 0});
                                                    }},
                                           MoveCase{"AfterTheWholeObjectCameBack",
                                                    [](MovedColliderTest& t) {
                                                      t.block->setActive(false);
                                                      t.steps(1);
                                                      t.block->setActive(true);
                                                      t.steps(1);
                                                      t.base->transform().setPosition({0, 0, -7});
                                                    }}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST_F(MovedColliderTest, ATriggerOnAMovedObjectReportsABodyAtItsNewPlace) {
  std::vector<std::string> calls;
  auto* log = block->addComponent<TriggerLog>();
  log->out = &calls;
  box("Crate", {-5, 0.5f, 3}, {0.5f, 0.5f, 0.5f}, 5);
  steps(2);
  EXPECT_TRUE(calls.empty()) << "the crate is 7 m from the sensor";
  base->transform().setPosition({-7, 0, 0});  // the sensor, 3 m along +Z of the block, lands on the crate
  steps(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"Block enter Crate"}));
}

// In its frame's update, after that frame's step: the move waits for the next step, and
// the object is gone by then.
class MoveAndDestroy : public Component {
 public:
  GameObject* target = nullptr;
  void update() override {
    if (!target) return;
    target->transform().setPosition({5, 0.5f, 5});
    engine().destroy(*target);
    target = nullptr;
  }
};

TEST_F(MovedColliderTest, AMovedColliderDestroyedBeforeTheStepLeavesNothingBehind) {
  engine->createObject("Hand").addComponent<MoveAndDestroy>()->target = block;
  steps(2);
  EXPECT_EQ(hitDown({5, 0, 5}), "");
  EXPECT_EQ(hitDown({2, 0, 0}), "");
  // What watched from below is gone: moving the parents again is plain bookkeeping.
  base->transform().setPosition({1, 0, 1});
  mount->transform().setLocalPosition({0, 1, 0});
  steps(1);
  EXPECT_EQ(hitDown({3, 0, 1}), "");
}

}  // namespace
}  // namespace mh::test
