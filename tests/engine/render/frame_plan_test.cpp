// The frame plan without a GPU: levels of detail, the scenery's thinning, the sun's map fitted
// to the view, and what batching and culling make of a small draw list.
#include "engine/render/frame_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mh {
namespace {

TEST(FramePlan, PrimitivesCoarsenWithDistanceAndSmallnessOnScreen) {
  struct Case {
    PrimitiveKind kind;
    float distance, pixels;
    int levels, expected;
  };
  const Case cases[] = {
      {PrimitiveKind::Sphere, 10, 200, 2, 0}, {PrimitiveKind::Sphere, 31, 200, 2, 1},
      {PrimitiveKind::Sphere, 10, 20, 2, 1},  {PrimitiveKind::Tree, 40, 200, 2, 0},
      {PrimitiveKind::Tree, 46, 200, 2, 1},   {PrimitiveKind::Rock, 26, 200, 3, 1},
      {PrimitiveKind::Rock, 71, 200, 3, 2},   {PrimitiveKind::Rock, 10, 9, 3, 2},
      {PrimitiveKind::Box, 900, 1, 1, 0},  // a box has one level, however far
  };
  for (const Case& c : cases)
    EXPECT_EQ(primitiveLevel(c.kind, c.distance, c.pixels, c.levels), c.expected)
        << static_cast<int>(c.kind) << " at " << c.distance << " m, " << c.pixels << " px";
}

TEST(FramePlan, GroundStripsAreFullNearAndCoarsenSteadilyToTheLast) {
  int previous = 0;
  for (float d = 0; d <= 2000; d += 5) {
    int level = groundLevel(d, 1, kGroundLevels);
    if (d <= kGroundFullDetail) {
      EXPECT_EQ(level, 0) << d;
    }
    EXPECT_GE(level, previous) << d;
    EXPECT_LT(level, kGroundLevels) << d;
    previous = level;
  }
  EXPECT_EQ(previous, kGroundLevels - 1);
  EXPECT_EQ(groundLevel(2000, 1, 1), 0);  // a ground without levels
}

TEST(FramePlan, SceneryThinsEvenlyAtAnyDensity) {
  for (float density : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    SCOPED_TRACE(density);
    int kept = 0;
    for (size_t i = 0; i < 1000; ++i) kept += sceneryKept(i, density) ? 1 : 0;
    EXPECT_NEAR(kept, 1000 * density, 3);
    // Evenly: every run of 20 in a row keeps its share, give or take two.
    for (size_t start = 0; start + 20 <= 1000; start += 20) {
      int run = 0;
      for (size_t i = start; i < start + 20; ++i) run += sceneryKept(i, density) ? 1 : 0;
      EXPECT_NEAR(run, 20 * density, 2) << start;
    }
  }
}

// Where a world point falls in the sun's map: inside when both its map coordinates are within -1..1.
bool inSunMap(const Mat4& lightViewProj, Vec3 p) {
  float x = 0, y = 0, w = 0;
  for (int c = 0; c < 4; ++c) {
    float v = c == 0 ? p.x : c == 1 ? p.y : c == 2 ? p.z : 1;
    x += lightViewProj.at(0, c) * v;
    y += lightViewProj.at(1, c) * v;
    w += lightViewProj.at(3, c) * v;
  }
  return std::fabs(x / w) <= 1 && std::fabs(y / w) <= 1;
}

TEST(FramePlan, TheSunsMapCoversWhatTheViewLooksAtAndNotBehindIt) {
  ViewSetup view;  // at (0, 1, -10) looking along +Z
  const Vec3 toSun = sunDirection();
  Mat4 m = fitShadowMap(view, toSun);
  for (float ahead : {2.0f, 25.0f, 45.0f}) EXPECT_TRUE(inSunMap(m, view.eye + Vec3{0, -1, ahead})) << ahead;
  EXPECT_FALSE(inSunMap(m, view.eye + Vec3{0, -1, 100}));
  EXPECT_FALSE(inSunMap(m, view.eye + Vec3{0, -1, -40}));
  // A short view gets a smaller map, its texels closer together.
  view.farZ = 20;
  m = fitShadowMap(view, toSun);
  EXPECT_TRUE(inSunMap(m, view.eye + Vec3{0, -1, 10}));
  EXPECT_FALSE(inSunMap(m, view.eye + Vec3{0, -1, 30}));
}

// A unit box, and a ground of two strips (400 m off, then near) in two levels each, with a tree.
struct Fixture {
  MeshBounds box, tree, ground;
  std::vector<Mat4> trees{Mat4::trs({3, 0, 8}, Quat{}, {1, 1, 1})};
  PlanMeshes meshes;
  DrawList list;
  Fixture() {
    box.count = 36;
    box.radius = 0.87f;
    meshes.primitives[static_cast<int>(PrimitiveKind::Box)][0] = &box;
    meshes.shadows[static_cast<int>(PrimitiveKind::Box)] = &box;
    tree.count = 36;
    tree.radius = 4;
    meshes.primitives[static_cast<int>(PrimitiveKind::Tree)][0] = &tree;
    ground.count = 24;
    for (float z : {400.0f, 0.0f})
      for (int level = 0; level < 2; ++level)
        ground.parts.push_back({0, 6, {0, 0, z + 5}, 8, {-5, 0, z}, {5, 0, z + 10}});
    list.view.farZ = 1000;
  }
  void shape(Vec3 at, Color c) {
    DrawMesh m;
    m.model = Mat4::trs(at, Quat{}, {1, 1, 1});
    m.color = c;
    list.meshes.push_back(m);
  }
  void addGround() {
    DrawGround g;
    list.grounds.push_back(g);
    meshes.grounds.push_back({&ground, nullptr, 2, 2, 1, &trees, nullptr, nullptr});
  }
  PlanOptions options(bool culling = true) {
    PlanOptions o;
    o.width = 320;
    o.height = 180;
    o.sceneHeight = 180;
    o.culling = culling;
    return o;
  }
};

const Batch* batchOf(const FramePlan& plan, const MeshBounds* mesh, bool blend, int part = -1) {
  for (const Batch& b : plan.batches)
    if (b.mesh == mesh && b.blend == blend && b.part == part) return &b;
  return nullptr;
}

TEST(FramePlan, BatchesCullByViewFogAndTheSunsMap) {
  Fixture f;
  const Color red{0.9f, 0.1f, 0.1f, 1}, glass{0.5f, 0.7f, 0.9f, 0.5f};
  f.shape({0, 1, 5}, red);     // ahead, far side
  f.shape({0, 1, 0}, red);     // ahead, nearest
  f.shape({0, 1, -40}, red);   // behind the eye, far from the sun's map
  f.shape({-25, 1, 5}, red);   // out of view to the left, in the sun's map: casts only
  f.shape({0, 1, 900}, red);   // in view but past where the fog is thick
  f.shape({0, 1, 3}, glass);   // see-through, nearer
  f.shape({0, 1, 20}, glass);  // see-through, farther

  PlanOptions o = f.options();
  FramePlan plan = planFrame(f.list, f.meshes, o);
  ASSERT_EQ(plan.batches.size(), 2u);  // all solid boxes in one batch, the see-through ones in another
  const Batch* solid = batchOf(plan, &f.box, false);
  const Batch* see = batchOf(plan, &f.box, true);
  ASSERT_TRUE(solid && see);
  ASSERT_EQ(solid->mainCount, 2);
  EXPECT_EQ(plan.culled, 3);
  // Nearest first: z 0, then z 5.
  EXPECT_FLOAT_EQ(plan.instances[static_cast<size_t>(solid->mainFirst)].model[14], 0);
  EXPECT_FLOAT_EQ(plan.instances[static_cast<size_t>(solid->mainFirst) + 1].model[14], 5);
  // Casters: the two in view and the one beside it; nothing see-through casts.
  ASSERT_EQ(solid->shadowCount, 3);
  std::vector<float> casterX;
  for (int i = 0; i < solid->shadowCount; ++i)
    casterX.push_back(plan.instances[static_cast<size_t>(solid->shadowFirst + i)].model[12]);
  EXPECT_NE(std::find(casterX.begin(), casterX.end(), -25.0f), casterX.end());
  EXPECT_EQ(see->shadowCount, 0);
  // See-through: farthest first.
  ASSERT_EQ(see->mainCount, 2);
  EXPECT_FLOAT_EQ(plan.instances[static_cast<size_t>(see->mainFirst)].model[14], 20);
  EXPECT_EQ(plan.meshes, 4);
  EXPECT_EQ(plan.shadowCasters, 3);

  // Without culling everything is drawn and casts; without shadows nothing casts.
  plan = planFrame(f.list, f.meshes, f.options(false));
  EXPECT_EQ(plan.culled, 0);
  EXPECT_EQ(plan.meshes, 7);
  EXPECT_EQ(plan.shadowCasters, 5);
  o.shadows = false;
  plan = planFrame(f.list, f.meshes, o);
  EXPECT_EQ(plan.shadowCasters, 0);
  EXPECT_EQ(plan.meshes, 4);
}

// Shapes, then trees, then the ground's strips nearest first, whatever order they came in.
TEST(FramePlan, GroundStripsTakeTheirLevelAndDrawAfterShapesAndTreesNearestFirst) {
  Fixture f;
  f.shape({0, 1, 5}, {0.9f, 0.1f, 0.1f, 1});
  f.addGround();
  FramePlan plan = planFrame(f.list, f.meshes, f.options());
  EXPECT_EQ(plan.grounds, 1);
  const Batch* farStrip = batchOf(plan, &f.ground, false, 1);   // strip 0 at level 1
  const Batch* nearStrip = batchOf(plan, &f.ground, false, 2);  // strip 1 at level 0
  ASSERT_TRUE(nearStrip && farStrip);
  EXPECT_EQ(batchOf(plan, &f.ground, false, 0), nullptr);  // the far strip at full detail is not drawn
  EXPECT_EQ(nearStrip->mainCount, 1);
  EXPECT_EQ(farStrip->mainCount, 1);
  EXPECT_FALSE(nearStrip->shadow);
  const Batch* tree = batchOf(plan, &f.tree, false);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->mainCount, 1);
  std::vector<const Batch*> drawn;
  for (size_t i : plan.drawOrder)
    if (plan.batches[i].mainCount) drawn.push_back(&plan.batches[i]);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0]->order, 0);
  EXPECT_EQ(drawn[1], tree);
  EXPECT_EQ(drawn[2], nearStrip);
  EXPECT_EQ(drawn[3], farStrip);
}

TEST(FramePlan, AThinCableIsDrawnAtLeastItsPixelsWideAtAnyDistanceAndScalesWithTheScreen) {
  // The winch's cable: 3 cm thick, never under 3 px of a 720-pixel-high screen. Seen from the
  // origin along +z with a 60 degree view; its width in pixels on a screen H pixels high is
  // its width over the view's height at its distance, times H.
  const float fovY = 60;
  auto pixels = [&](float distance, float widthM, float screenH) {
    DrawLine cable{{{0, 0, distance}, {0.5f, 0, distance}}, widthM, widthM, 3.0f, {}};
    int drawn = 0;
    MeshData rib = buildRibbons({cable}, {0, 0, 0}, fovY, drawn);
    EXPECT_EQ(drawn, 1);
    const Vertex& a = rib.vertices.at(0);
    const Vertex& b = rib.vertices.at(2);  // the strips' far edge at the same point
    float across = std::hypot(a.px - b.px, a.py - b.py);
    float viewH = 2 * distance * std::tan(fovY * 0.5f * 3.14159265f / 180);
    return across / viewH * screenH;
  };
  for (float d : {2.0f, 10.0f, 40.0f, 150.0f}) {
    EXPECT_GE(pixels(d, 0.03f, 720), 3.0f - 0.05f) << d << " m";
    // The same share of a bigger screen: twice the pixels on a screen twice as high.
    EXPECT_NEAR(pixels(d, 0.03f, 1440), 2 * pixels(d, 0.03f, 720), 1e-3f) << d << " m";
  }
  // Far off, the floor holds it at 3 px; close by, a line wider than that keeps its width.
  EXPECT_NEAR(pixels(150, 0.03f, 720), 3.0f, 0.05f);
  EXPECT_NEAR(pixels(1, 0.2f, 720), 0.2f / (2 * std::tan(30 * 3.14159265f / 180)) * 720, 0.5f);
}

}  // namespace
}  // namespace mh
