/*
 * Checks ray casts against one small fixed scene: which collider comes first, how layer mask,
 * length limit and trigger flag change that, and what the hit record holds. A table of rows feeds
 * one parameterised test; three more tests cover the hit's fields, compound bodies and copies of a
 * template. None of them runs a frame, so a ray must find objects as they were placed a moment
 * earlier.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace mh::test {
namespace {

// One scene for every row: ground on "groundlayer" at y = 0, a wall on "Default" at
// z = 5, a trigger volume on "Default" at z = 3, a dynamic crate on "crates" at z = 8.
class RaycastTest : public PhysicsFixture {
 protected:
  int ground = 0, crates = 0;
  void SetUp() override {
    ground = engine->layers().index("groundlayer");
    crates = engine->layers().index("crates");
    flatGround().layer = ground;
    // With no mass given the wall gets no Rigidbody. Its depth of 0.5 puts its faces at z = 4.75
    // and z = 5.25.
    GameObject& wall = box("Wall", {0, 1, 5}, {4, 2, 0.5f});
    wall.tag = "SceneCollider";
    box("Zone", {0, 1, 3}, {4, 2, 1}, 0, true);
    GameObject& crate = box("Crate", {0, 0.5f, 8}, {1, 1, 1}, 20);
    crate.layer = crates;
    world().setGravity({0, 0, 0});
  }
};

struct RayCase {
  const char* name;
  Vec3 origin, dir;
  float maxDistance;
  std::vector<std::string> layers;  // empty: all
  bool triggers;
  const char* expectObject;  // nullptr: no hit
  float expectDistance;
};

class RaycastRows : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastRows, ClosestHitHonoursMaskLengthAndTriggers) {
  const RayCase& c = GetParam();
  // An empty list becomes a mask with every bit set, so such a row is not limited by layer.
  unsigned mask = c.layers.empty() ? ~0u : engine->layers().mask(c.layers);
  RaycastHit hit;
  bool got = world().raycast(c.origin, c.dir, c.maxDistance, hit, mask, c.triggers);
  if (!c.expectObject) {
    EXPECT_FALSE(got) << c.name << ": hit " << (hit.object ? hit.object->name : "?");
    return;
  }
  ASSERT_TRUE(got) << c.name;
  EXPECT_EQ(hit.object->name, c.expectObject) << c.name;
  EXPECT_NEAR(hit.distance, c.expectDistance, 0.03f) << c.name;
  // Distance counts world units, not lengths of the given vector: for {0, -7, 0} from y = 10 it
  // must be 10, not 10 / 7.
  EXPECT_NEAR(distance(hit.point, c.origin + c.dir.normalized() * hit.distance), 0, 1e-3f) << c.name;
  EXPECT_EQ(&hit.collider->gameObject(), hit.object);
}

const float kInf = std::numeric_limits<float>::infinity();

// A ray that starts inside a box leaves it without a hit: from z = 5 the crate's face at 7.5 gives
// 2.5, and from z = 8 backwards the wall's face at 5.25 gives 2.75. A zero direction or a NaN
// origin counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Rows, RaycastRows,
    ::testing::Values(
        RayCase{"down_hits_ground", {0, 10, -5}, {0, -1, 0}, 100, {}, false, "Ground", 10},
        RayCase{"too_short_for_ground", {0, 10, -5}, {0, -1, 0}, 9.5f, {}, false, nullptr, 0},
        RayCase{"unnormalised_direction", {0, 10, -5}, {0, -7, 0}, 100, {}, false, "Ground", 10},
        RayCase{"wall_before_crate", {0, 0.5f, 0}, {0, 0, 1}, 100, {}, false, "Wall", 4.75f},
        RayCase{"trigger_when_asked", {0, 0.5f, 0}, {0, 0, 1}, 100, {}, true, "Zone", 2.5f},
        RayCase{"mask_skips_wall_to_crate", {0, 0.5f, 0}, {0, 0, 1}, 100, {"crates"}, false, "Crate", 7.5f},
        RayCase{"mask_ground_only_misses_wall", {0, 0.5f, 0}, {0, 0, 1}, 100, {"groundlayer"}, false, nullptr, 0},
        RayCase{"ground_mask_from_above", {0, 5, 5}, {0, -1, 0}, 500, {"groundlayer"}, false, "Ground", 5},
        RayCase{"starts_inside_wall", {0, 0.5f, 5}, {0, 0, 1}, 100, {}, false, "Crate", 2.5f},
        RayCase{"starts_inside_crate", {0, 0.5f, 8}, {0, 0, -1}, 100, {}, false, "Wall", 2.75f},
        RayCase{"no_limit", {0, 0.5f, -400}, {0, 0, 1}, kInf, {}, false, "Wall", 404.75f},
        RayCase{"zero_direction", {0, 5, 0}, {0, 0, 0}, 100, {}, false, nullptr, 0},
        RayCase{"nan_origin", {std::nanf(""), 5, 0}, {0, -1, 0}, 100, {}, false, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, HitNamesTheColliderItsObjectTagAndBody) {
  RaycastHit hit;
  // Mask and trigger flag stay at their defaults. Zone begins nearer, at z = 2.5, so reaching the
  // wall shows that triggers are skipped by default.
  ASSERT_TRUE(world().raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.object->tag, "SceneCollider");
  EXPECT_EQ(hit.body, nullptr);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  ASSERT_TRUE(world().raycast({0, 0.5f, 12}, {0, 0, -1}, 100, hit));
  EXPECT_EQ(hit.object->name, "Crate");
  ASSERT_NE(hit.body, nullptr);
  EXPECT_EQ(&hit.body->gameObject(), hit.object);
}

TEST_F(RaycastTest, ChildColliderOfABodyIsHitOnItsOwnLayer) {
  // A compound: the crate gets a child plank on "groundlayer"; a ground-only ray finds the
  // plank, not the crate's own box.
  GameObject* crate = engine->find("Crate");
  // Mass 0 gives the plank no Rigidbody, so its collider counts towards the crate's body. Its top
  // lies at 2 + 0.1 = 2.1, which a ray from y = 5 meets after 2.9.
  GameObject& plank = box("Plank", {0, 2, 8}, {2, 0.2f, 2}, 0, false, crate);
  plank.layer = ground;
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({0, 5, 8}, {0, -1, 0}, 100, hit, engine->layers().mask({"groundlayer"})));
  EXPECT_EQ(hit.object, &plank);
  EXPECT_EQ(&hit.body->gameObject(), crate);
  EXPECT_NEAR(hit.distance, 2.9f, 0.03f);
  ASSERT_TRUE(world().raycast({0, 1.5f, 8}, {0, -1, 0}, 100, hit, engine->layers().mask({"crates"})));
  EXPECT_EQ(hit.object, crate);
}

TEST_F(RaycastTest, ACopyPlacedAtAPointIsHitThereInTheSameFrameAndTheTemplateStaysPut) {
  // A stake template under an inactive parent, copied where a tap hit the ground.
  GameObject& shelf = engine->createObject("Templates");
  shelf.setActive(false);
  GameObject& stake = box("Stake", {0, 0, 0}, {0.3f, 1, 0.3f}, 0, false, &shelf);
  stake.tag = "anchor";
  // The copy is made without a parent, so the inactive shelf does not switch it off.
  GameObject& copy = engine->instantiate(stake, {6, 0.5f, 2}, Quat::fromEuler({0, 45, 0}));
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.tag, "anchor");
  EXPECT_LT(distance(copy.transform().position(), {6, 0.5f, 2}), 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({6, 0.5f, -5}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.object, &copy);
  // The template has the same tag but is inactive, so the search must leave it out.
  EXPECT_EQ(engine->findObjectsWithTag("anchor"), std::vector<GameObject*>{&copy});
  EXPECT_EQ(stake.transform().position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace mh::test
