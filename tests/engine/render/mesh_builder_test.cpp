// The CPU meshes: every primitive closed, unit-sized and facing out; the ground's colours
// by kind and its occlusion darkening hollows more than crests.
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace mh {
namespace {

Vec3 pos(const Vertex& v) { return {v.px, v.py, v.pz}; }

TEST(MeshBuilder, PrimitivesAreUnitSizedAndFaceOutward) {
  struct Case {
    const char* name;
    Vec3 lo, hi;  // expected bounds
  };
  const Case cases[] = {
      {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"capsule", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"ramp", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"no such shape", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const auto& k : cases)
    for (bool far : {false, true}) {  // and the coarse ones drawn far off
      SCOPED_TRACE(std::string(k.name) + (far ? " far" : ""));
      MeshData m = far ? buildFarPrimitive(primitiveKind(k.name)) : buildPrimitive(primitiveKind(k.name));
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const auto& v : m.vertices) {
        lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
        hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
        EXPECT_NEAR(Vec3(v.nx, v.ny, v.nz).length(), 1.0f, 1e-4);
      }
      for (float d : {lo.x - k.lo.x, lo.y - k.lo.y, lo.z - k.lo.z, hi.x - k.hi.x, hi.y - k.hi.y, hi.z - k.hi.z})
        EXPECT_NEAR(d, 0.0f, 1e-4);
      // Each triangle's winding agrees with its normals, and both point away from the inside
      // (all these shapes are convex around the point below).
      Vec3 inside{0, -0.2f, 0.1f};
      int wrong = 0, degenerate = 0;
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        Vec3 n = cross(pos(b) - pos(a), pos(c) - pos(a));
        if (n.length() < 1e-7f) {
          ++degenerate;  // the poles of round shapes
          continue;
        }
        Vec3 centre = (pos(a) + pos(b) + pos(c)) / 3;
        if (dot(n, centre - inside) <= 0) ++wrong;
        if (dot(n, Vec3(a.nx, a.ny, a.nz)) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_LT(degenerate, static_cast<int>(m.indices.size() / 3 / 4));
    }
}

TEST(MeshBuilder, FarRoundShapesKeepTheirBoundsWithFewerTriangles) {
  struct Case {
    PrimitiveKind kind;
    float share;      // of the near triangles, at most
    float tolerance;  // on the bounds (metres: a tree keeps its own size)
  };
  for (const Case& k : {Case{PrimitiveKind::Sphere, 0.25f, 0.02f}, Case{PrimitiveKind::Rock, 0.25f, 0.02f},
                        Case{PrimitiveKind::Tree, 0.7f, 0.6f}}) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    MeshData nearMesh = buildPrimitive(k.kind), farMesh = buildFarPrimitive(k.kind);
    EXPECT_LE(static_cast<float>(farMesh.indices.size()), static_cast<float>(nearMesh.indices.size()) * k.share);
    auto bounds = [](const MeshData& m) {
      Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const auto& v : m.vertices) {
        lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
        hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
      }
      return std::pair{lo, hi};
    };
    auto [nlo, nhi] = bounds(nearMesh);
    auto [flo, fhi] = bounds(farMesh);
    // Swapping one for the other at a distance must not make the thing jump in size.
    EXPECT_LT((nlo - flo).length() + (nhi - fhi).length(), k.tolerance);
    EXPECT_NEAR(nhi.y - nlo.y, fhi.y - flo.y, 1e-4f);  // as tall: no jump at the switch
  }
}

GroundGrid bowl(int n, float depth) {
  GroundGrid g;
  g.cols = g.rows = n;
  g.spacingX = g.spacingZ = 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      float dx = static_cast<float>(x - n / 2), dz = static_cast<float>(z - n / 2);
      g.heights.push_back(depth * std::exp(-(dx * dx + dz * dz) / 8));
    }
  return g;
}

float brightness(const Vertex& v) { return v.r + v.g + v.b; }

TEST(MeshBuilder, GroundGridMakesOneVertexPerHeightAndTwoTrianglesPerCell) {
  GroundGrid g = bowl(9, 0);
  g.originX = 10;
  g.originZ = -5;
  g.spacingX = 2;
  MeshData m = buildGround(g);
  ASSERT_EQ(m.vertices.size(), 81u);
  EXPECT_EQ(m.indices.size(), 8u * 8u * 6u);
  EXPECT_FLOAT_EQ(m.vertices[0].px, 10);
  EXPECT_FLOAT_EQ(m.vertices[80].px, 26);
  EXPECT_FLOAT_EQ(m.vertices[80].pz, 3);
  // Flat ground faces straight up, and its triangles wind up too.
  for (const auto& v : m.vertices) EXPECT_NEAR(v.ny, 1.0f, 1e-5);
  const Vertex &a = m.vertices[m.indices[0]], &b = m.vertices[m.indices[1]], &c = m.vertices[m.indices[2]];
  EXPECT_GT(cross(pos(b) - pos(a), pos(c) - pos(a)).y, 0);

  EXPECT_TRUE(buildGround(GroundGrid{}).vertices.empty());
  GroundGrid shortOfHeights = g;
  shortOfHeights.heights.pop_back();
  EXPECT_TRUE(buildGround(shortOfHeights).vertices.empty());
}

TEST(MeshBuilder, OcclusionDarkensHollowsAndLeavesCrestsLit) {
  const int n = 17, mid = (n / 2) * n + n / 2;
  MeshData flat = buildGround(bowl(n, 0));
  MeshData pit = buildGround(bowl(n, -3));
  MeshData hill = buildGround(bowl(n, 3));
  EXPECT_LT(brightness(pit.vertices[mid]), brightness(flat.vertices[mid]) * 0.85f);
  EXPECT_NEAR(brightness(hill.vertices[mid]), brightness(flat.vertices[mid]), 1e-4);
  // East of the top the slope falls to +X, so its normal leans that way.
  EXPECT_GT(hill.vertices[mid + 2].nx, 0.1f);
}

TEST(MeshBuilder, GroundColourFollowsTheKindOfEachVertex) {
  GroundGrid g = bowl(5, 0);
  g.kinds.assign(25, static_cast<uint8_t>(SurfaceKind::Grass));
  g.kinds[0] = static_cast<uint8_t>(SurfaceKind::Mud);
  g.kinds[1] = static_cast<uint8_t>(SurfaceKind::Rock);
  MeshData m = buildGround(g);
  const Vertex &mud = m.vertices[0], &rock = m.vertices[1], &grass = m.vertices[2];
  EXPECT_GT(grass.g, grass.r);  // green
  EXPECT_GT(mud.r, mud.g);      // brown
  EXPECT_GT(mud.g, mud.b);
  EXPECT_NEAR(rock.r, rock.g, 0.06f);  // grey
  EXPECT_GT(brightness(rock), brightness(mud));
}

}  // namespace
}  // namespace mh
