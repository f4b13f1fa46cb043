/*
 * Checks the Heightfield component along two routes: scenes written as JSON text go through
 * loadSceneText, and components made in code get their fields and then build(). The loaded scenes
 * show which field values are refused with an error, and how profile, side slope and rim shape the
 * surface, read back through heightAt and, in one case, compared with rays. The built ones compare
 * the stored heights, or the ground kinds, vertex by vertex. In code the fields have to be set
 * before build(), because the results are read straight after it.
 */
#include <cmath>

#include "engine/scene/scene_loader.h"
#include "tests/engine/physics/physics_fixture.h"

namespace mh::test {
namespace {

using HeightfieldTest = PhysicsFixture;

// Splices the given text between the braces of the component's "fields", so it must be bare
// key-value pairs without outer braces. With a size of 20 by 20 the corner at (-10, 0, -10) puts
// world (0, 0) in the middle of the ground.
std::string groundScene(const std::string& fields) {
  return R"({"objects": [{"name": "Ground", "layer": "groundlayer", "position": [-10, 0, -10],
    "components": [{"type": "Heightfield", "fields": {)" +
         fields + "}}]}]}";
}

struct LoadCase {
  const char* name;
  const char* fields;
  const char* errorPart;  // nullptr: loads
};

class HeightfieldLoad : public HeightfieldTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HeightfieldLoad, SizeMustMatchItsData) {
  std::string err;
  bool ok = loadSceneText(*engine, "T", groundScene(GetParam().fields), &err);
  if (!GetParam().errorPart) {
    EXPECT_TRUE(ok) << err;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find(GetParam().errorPart), std::string::npos) << err;
  // The message has to name the object as well as the field, so that a bad value can be found in a
  // large scene.
  EXPECT_NE(err.find("/Ground"), std::string::npos) << err;
}

// Resolution counts vertices per side, so the data must hold its square: four heights suit
// resolution 2, but resolution 3 needs 9. The later rows each put one field out of range and leave
// the rest out.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightfieldLoad,
    ::testing::Values(
        LoadCase{"matching_data", R"("resolution": 2, "size": [20, 1, 20], "heights": [0, 1, 2, 3])", nullptr},
        LoadCase{"procedural", R"("resolution": 17, "size": [20, 1, 20], "seed": 4, "profile": [0, 3])", nullptr},
        LoadCase{"too_few_values", R"("resolution": 3, "size": [20, 1, 20], "heights": [0, 1, 2, 3])", "needs 9"},
        LoadCase{"too_many_values", R"("resolution": 2, "heights": [0, 1, 2, 3, 4])", "needs 4"},
        LoadCase{"resolution_one", R"("resolution": 1)", "resolution"},
        LoadCase{"flat_size", R"("size": [0, 1, 20])", "size"},
        LoadCase{"hillside_too_steep", R"("sideSlope": [0, 2.5])", "sideSlope"},
        LoadCase{"calm_behind_the_ground", R"("calmUntil": -1)", "calmUntil"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeightfieldTest, HeightAtMatchesWhatTheRaysHit) {
  std::string err;
  ASSERT_TRUE(loadSceneText(*engine, "T",
                            groundScene(R"("resolution": 33, "size": [20, 1, 20], "seed": 3, "roughness": 0.8,
                                        "featureSize": 3, "profile": [0, 2, 1])"),
                            &err))
      << err;
  auto* h = engine->find("Ground")->getComponent<Heightfield>();
  float lo = 1e9f, hi = -1e9f;
  // The cells are 20 / 32 = 0.625 m wide and neither stride is a multiple of that, so the samples
  // land at varied places inside cells and test the interpolation, not just the vertices.
  for (float x = -9.7f; x < 9.7f; x += 1.37f)
    for (float z = -9.7f; z < 9.7f; z += 1.11f) {
      RaycastHit hit;
      ASSERT_TRUE(world().raycast({x, 50, z}, {0, -1, 0}, 100, hit)) << x << "," << z;
      EXPECT_NEAR(hit.point.y, h->heightAt(x, z), 2e-3f) << x << "," << z;
      lo = std::min(lo, hit.point.y);
      hi = std::max(hi, hit.point.y);
    }
  EXPECT_GT(hi - lo, 1.0f);  // the profile and the noise made real relief
}

TEST_F(HeightfieldTest, AHillsideLeansAcrossAboutItsCentreLine) {
  // Level along z = -10 (slope 0), leaning 0.5 up towards +x at z = +10, about a line 2 m
  // right of the middle; no noise, so the heights are the lean alone.
  std::string err;
  ASSERT_TRUE(loadSceneText(*engine, "T", groundScene(R"("resolution": 41, "size": [20, 1, 20], "roughness": 0,
                                        "profile": [1, 1], "sideSlope": [0, 0.5], "sideCentre": [2, 2])"),
                            &err))
      << err;
  auto* h = engine->find("Ground")->getComponent<Heightfield>();
  // The slope at a row is blended along z: at z = 0 it is 0.25, so x = 6, 4 m right of the centre
  // line, gives 1 + 4 * 0.25 = 2. At z = 10, x = -6 is 8 m left of it and gives 1 - 8 * 0.5 = -3.
  const struct {
    float x, z, height;
  } cases[] = {{-8, -10, 1}, {8, -10, 1}, {2, 10, 1}, {6, 10, 3}, {-6, 10, -3}, {6, 0, 2}, {-2, 0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(h->heightAt(c.x, c.z), c.height, 1e-3f) << c.x << "," << c.z;
}

TEST_F(HeightfieldTest, TheRimRisesBehindTheStartFallsAwayElsewhereAndLeavesTheMiddleAlone) {
  // 20 m square from (-10, -10), flat at 1 m: over the last 2 m the near end rises 3 m and
  // the far end and the sides fall 2 m; a corner takes the larger.
  std::string err;
  ASSERT_TRUE(loadSceneText(*engine, "T", groundScene(R"("resolution": 41, "size": [20, 1, 20], "roughness": 0,
                                        "profile": [1, 1], "rimNear": 3, "rimFar": -2, "rimSides": -2,
                                        "rimWidth": 2)"),
                            &err))
      << err;
  auto* h = engine->find("Ground")->getComponent<Heightfield>();
  // Halfway into the rim a quarter of the change applies: 1 - 2 * 0.25 = 0.5 at x = 9, and 1 + 3 *
  // 0.25 = 1.75 at z = -9. Where two rims meet they are not summed: the far corner ends at -1, not
  // -3.
  const struct {
    float x, z, height;
  } cases[] = {{0, 0, 1},   {7.5f, 0, 1}, {-7.5f, 7.5f, 1}, {10, 0, -1},   {-10, 0, -1}, {0, 10, -1},
               {0, -10, 4}, {9, 0, 0.5f}, {0, -9, 1.75f},   {-10, -10, 4}, {10, 10, -1}};
  for (const auto& c : cases) EXPECT_NEAR(h->heightAt(c.x, c.z), c.height, 1e-3f) << c.x << "," << c.z;
  // Steep at the edges, so they look like the rock they are.
  EXPECT_EQ(h->kindAt(40, 20), GroundKind::Rock);
  // kindAt takes vertex indices, not metres: with 0.5 m cells, (20, 40) is the middle of the far
  // edge and (20, 20) the centre of the ground.
  EXPECT_EQ(h->kindAt(20, 40), GroundKind::Rock);
  EXPECT_EQ(h->kindAt(20, 20), GroundKind::Grass);
}

TEST_F(HeightfieldTest, SameNumbersMakeTheSameGroundAndTheSeedChangesIt) {
  auto make = [&](int seed) {
    GameObject& g = engine->createObject("G");
    auto* h = g.addComponent<Heightfield>();
    h->resolution = 17;
    h->seed = seed;
    h->roughness = 0.5f;
    h->build();
    // The lambda's plain return type makes this a copy, so each list stands apart from its
    // component.
    return h->heights();
  };
  std::vector<float> a = make(5), b = make(5), c = make(6);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(HeightfieldTest, ACalmStretchAtTheNearEndHasNoNoiseAndTheRestIsUnchanged) {
  // 32 m long, 1 m rows: calm to z = 8, the noise back in full from z = 12.
  auto make = [&](float until, float ease) {
    GameObject& g = engine->createObject("G");
    auto* h = g.addComponent<Heightfield>();
    h->resolution = 33;
    h->size = {32, 1, 32};
    h->roughness = 0.5f;
    h->profile = {2, 2};
    h->calmUntil = until;
    h->calmEase = ease;
    h->build();
    return h->heights();
  };
  // The first ground has a calm stretch of no length and serves as the reference; the second
  // shares every other field with it.
  std::vector<float> rough = make(0, 0), calm = make(8, 4);
  int changed = 0;
  for (int j = 0; j < 33; ++j)
    for (int i = 0; i < 33; ++i) {
      // Heights are stored row by row along z, and with 1 m rows j is also the distance from the
      // near end in metres.
      size_t k = static_cast<size_t>(j * 33 + i);
      if (j <= 8) {
        EXPECT_FLOAT_EQ(calm[k], 2.0f) << i << "," << j;
      } else if (j >= 12) {
        EXPECT_FLOAT_EQ(calm[k], rough[k]) << i << "," << j;
      } else {  // eased: between the profile and the full noise
        EXPECT_LE(std::fabs(calm[k] - 2.0f), std::fabs(rough[k] - 2.0f) + 1e-6f) << i << "," << j;
        // A product that is not negative means both heights lie on the same side of the profile,
        // or one is on it: easing shrinks the noise but must not flip it.
        EXPECT_GE((calm[k] - 2.0f) * (rough[k] - 2.0f), 0.0f) << i << "," << j;
      }
      changed += calm[k] != rough[k];
    }
  // Rows 0 to 8 hold 297 vertices and the eased rows 99 more; asking for over 264 leaves room for
  // vertices where the noise is zero anyway.
  EXPECT_GT(changed, 33 * 8);  // the noise was there to take away
}

TEST_F(HeightfieldTest, GroundKindsFollowSlopeAndHollows) {
  GameObject& g = engine->createObject("G");
  auto* h = g.addComponent<Heightfield>();
  h->resolution = 5;
  h->size = {4, 1, 4};  // 1 m cells
  // Flat at 0, a hole at (1, 1), a cliff along the last row.
  h->rawHeights = {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3};
  h->build();
  // In the row-by-row list index 6 is vertex (1, 1), 0.5 m below its neighbours, and the last five
  // values are row 4, which rises 3 m within one cell.
  EXPECT_EQ(h->kindAt(3, 1), GroundKind::Grass);
  EXPECT_EQ(h->kindAt(1, 1), GroundKind::Mud);
  EXPECT_EQ(h->kindAt(2, 4), GroundKind::Rock);
  // One kind per vertex, 5 * 5, not one per cell, which would be 16.
  EXPECT_EQ(h->kinds().size(), 25u);
}

}  // namespace
}  // namespace mh::test
