// The CPU meshes: every primitive closed, unit-sized and facing out; the ground's colours
// by kind and its occlusion darkening hollows more than crests.
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
    // And farther still, where there is a coarser one yet.
    MeshData farthest = buildFarthestPrimitive(k.kind);
    if (farthest.indices.size() == farMesh.indices.size()) continue;
    EXPECT_LE(static_cast<float>(farthest.indices.size()), static_cast<float>(farMesh.indices.size()) * k.share);
    auto [tlo, thi] = bounds(farthest);
    EXPECT_LT((flo - tlo).length() + (fhi - thi).length(), k.tolerance * 2);
    EXPECT_NEAR(fhi.y - flo.y, thi.y - tlo.y, 1e-4f);
  }
}

int trianglesWithoutArea(const MeshData& m) {
  int n = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    if (cross(pos(b) - pos(a), pos(c) - pos(a)).length() < 1e-9f) ++n;
  }
  return n;
}

// A triangle with no area draws nothing, yet its corners are transformed and it is set up
// like any other: poles, cone points and fans must not leave any behind.
TEST(MeshBuilder, NoPrimitiveHasTrianglesWithoutArea) {
  for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k) {
    SCOPED_TRACE(k);
    auto kind = static_cast<PrimitiveKind>(k);
    EXPECT_EQ(trianglesWithoutArea(buildPrimitive(kind)), 0);
    EXPECT_EQ(trianglesWithoutArea(buildFarPrimitive(kind)), 0);
    EXPECT_EQ(trianglesWithoutArea(buildShadowPrimitive(kind)), 0);
  }
}

// What casts a primitive's shadow lies inside it, or the primitive's own lit side would be
// shaded by it, and is nearly as big, or its shadow on the ground would shrink.
TEST(MeshBuilder, ShadowStandInsLieJustInsideWhatTheyStandFor) {
  struct Case {
    PrimitiveKind kind;
    bool (*inside)(Vec3);
  };
  const Case cases[] = {
      {PrimitiveKind::Sphere, [](Vec3 p) { return p.length() <= 0.5f + 1e-4f; }},
      // Caps of height 0.25 on a middle 0.5 tall, 1 across.
      {PrimitiveKind::Capsule,
       [](Vec3 p) {
         float across = std::sqrt(p.x * p.x + p.z * p.z) / 0.5f, up = std::max(0.0f, std::fabs(p.y) - 0.25f) / 0.25f;
         return across * across + up * up <= 1 + 1e-3f;
       }},
      // The tyre's carcass (the tread's lugs stand out of it), across its full width.
      {PrimitiveKind::Tyre, [](Vec3 p) { return std::sqrt(p.y * p.y + p.z * p.z) <= 0.44f && std::fabs(p.x) <= 0.5f; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    MeshData real = buildPrimitive(k.kind), standIn = buildShadowPrimitive(k.kind);
    ASSERT_FALSE(standIn.indices.empty());
    EXPECT_LT(standIn.indices.size(), real.indices.size() / 2);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f}, rlo = lo, rhi = hi;
    for (const Vertex& v : standIn.vertices) {
      EXPECT_TRUE(k.inside(pos(v))) << v.px << " " << v.py << " " << v.pz;
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
    for (const Vertex& v : real.vertices) {
      rlo = {std::min(rlo.x, v.px), std::min(rlo.y, v.py), std::min(rlo.z, v.pz)};
      rhi = {std::max(rhi.x, v.px), std::max(rhi.y, v.py), std::max(rhi.z, v.pz)};
    }
    for (int a = 0; a < 3; ++a) {
      float standInSize = (a == 0 ? hi.x - lo.x : a == 1 ? hi.y - lo.y : hi.z - lo.z);
      float realSize = (a == 0 ? rhi.x - rlo.x : a == 1 ? rhi.y - rlo.y : rhi.z - rlo.z);
      EXPECT_GT(standInSize, realSize * 0.85f) << "axis " << a;
    }
  }
  // What hugs a tyre casts nothing of its own: the tyre's stand-in covers it.
  EXPECT_TRUE(buildShadowPrimitive(PrimitiveKind::Chain).indices.empty());
  EXPECT_TRUE(buildShadowPrimitive(PrimitiveKind::TyreMud).indices.empty());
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

// A rough grid, 17 columns by 33 rows, in strips of 8 rows.
GroundGrid roughGrid() {
  GroundGrid g;
  g.cols = 17;
  g.rows = 33;
  g.spacingX = 0.5f;
  g.spacingZ = 3;
  uint32_t r = 7;
  for (int i = 0; i < g.cols * g.rows; ++i) {
    r = r * 1664525u + 1013904223u;
    g.heights.push_back(static_cast<float>(r >> 8) / 16777216.0f * 0.8f + static_cast<float>(i / g.cols) * 0.05f);
  }
  return g;
}

std::vector<uint32_t> runIndices(const GroundLods& lods, int strip, int level) {
  const IndexRun& r = lods.runs[static_cast<size_t>(strip * lods.levels + level)];
  return {lods.mesh.indices.begin() + static_cast<long>(r.first),
          lods.mesh.indices.begin() + static_cast<long>(r.first + r.count)};
}

TEST(GroundLods, NearestLevelIsTheGridItselfAndFartherOnesAreCoarser) {
  GroundGrid g = roughGrid();
  MeshData fine = buildGround(g);
  GroundLods lods = buildGroundLods(fine, g.cols, g.rows, 8, 4);
  ASSERT_EQ(lods.strips, 4);
  ASSERT_EQ(lods.runs.size(), 16u);
  std::vector<uint32_t> nearest;
  for (int s = 0; s < lods.strips; ++s) {
    auto run = runIndices(lods, s, 0);
    nearest.insert(nearest.end(), run.begin(), run.end());
    for (int level = 1; level < lods.levels; ++level)
      EXPECT_LT(runIndices(lods, s, level).size(), runIndices(lods, s, level - 1).size()) << s << " " << level;
    EXPECT_LT(runIndices(lods, s, lods.levels - 1).size(), runIndices(lods, s, 0).size() / 3);
  }
  EXPECT_EQ(nearest, fine.indices);  // near the camera the ground is exactly as it was
  // Every vertex stands at the grid's own height (skirts hang below it), and the grid's end
  // rows keep every column at every level, so the country around meets them whole.
  for (int level = 0; level < lods.levels; ++level) {
    std::vector<int> endColumns;
    for (int s : {0, lods.strips - 1})
      for (uint32_t i : runIndices(lods, s, level)) {
        const Vertex& v = lods.mesh.vertices[i];
        int x = static_cast<int>(std::lround(v.px / g.spacingX)), z = static_cast<int>(std::lround(v.pz / g.spacingZ));
        float h = g.heights[static_cast<size_t>(z * g.cols + x)];
        EXPECT_LE(v.py, h + 1e-5f);
        if ((z == 0 || z == g.rows - 1) && std::fabs(v.py - h) < 1e-5f) endColumns.push_back(z * 100 + x);
      }
    std::sort(endColumns.begin(), endColumns.end());
    endColumns.erase(std::unique(endColumns.begin(), endColumns.end()), endColumns.end());
    EXPECT_EQ(endColumns.size(), static_cast<size_t>(g.cols) * 2) << "level " << level;
  }
}

// Where a strip meets a finer one, the coarse edge cuts across the fine one's bumps; seen
// from the finer side, the slit where the coarse edge stands above the fine one must be
// closed by the coarse strip's skirt, facing the finer side.
TEST(GroundLods, SkirtsCloseTheSlitsToAFinerNeighbour) {
  GroundGrid g = roughGrid();
  GroundLods lods = buildGroundLods(buildGround(g), g.cols, g.rows, 8, 4);
  const auto& vs = lods.mesh.vertices;
  int allSlits = 0;
  for (int s = 0; s + 1 < lods.strips; ++s) {
    float zb = static_cast<float>((s + 1) * 8) * g.spacingZ;
    for (int fineLevel = 0; fineLevel < lods.levels; ++fineLevel)
      for (int coarseLevel = fineLevel + 1; coarseLevel < lods.levels; ++coarseLevel)
        for (bool fineFirst : {true, false}) {
          SCOPED_TRACE(testing::Message() << "boundary " << s << " levels " << fineLevel << "/" << coarseLevel
                                          << (fineFirst ? " fine before" : " fine after"));
          int fineStrip = fineFirst ? s : s + 1, coarseStrip = fineFirst ? s + 1 : s;
          // The top edge of a strip on the boundary, and the coarse strip's skirt triangles.
          auto edgeOf = [&](const std::vector<uint32_t>& run, std::vector<std::array<Vec3, 3>>* skirt) {
            std::vector<Vec3> edge;
            for (size_t t = 0; t < run.size(); t += 3) {
              std::array<Vec3, 3> tri{pos(vs[run[t]]), pos(vs[run[t + 1]]), pos(vs[run[t + 2]])};
              bool onBoundary[3], all = true, any = false;
              for (int k = 0; k < 3; ++k) {
                onBoundary[k] = std::fabs(tri[k].z - zb) < 1e-4f;
                all = all && onBoundary[k];
                any = any || onBoundary[k];
              }
              if (all && skirt) skirt->push_back(tri);
              if (!all && any)
                for (int k = 0; k < 3; ++k)
                  if (onBoundary[k]) edge.push_back(tri[k]);
            }
            std::sort(edge.begin(), edge.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
            return edge;
          };
          auto heightAt = [](const std::vector<Vec3>& edge, float x) {
            for (size_t k = 0; k + 1 < edge.size(); ++k)
              if (x >= edge[k].x - 1e-5f && x <= edge[k + 1].x + 1e-5f) {
                float t = edge[k + 1].x > edge[k].x ? (x - edge[k].x) / (edge[k + 1].x - edge[k].x) : 0;
                return edge[k].y + (edge[k + 1].y - edge[k].y) * t;
              }
            return edge.back().y;
          };
          std::vector<std::array<Vec3, 3>> skirt;
          std::vector<Vec3> fineEdge = edgeOf(runIndices(lods, fineStrip, fineLevel), nullptr);
          std::vector<Vec3> coarseEdge = edgeOf(runIndices(lods, coarseStrip, coarseLevel), &skirt);
          ASSERT_FALSE(skirt.empty());
          float towardFine = fineFirst ? -1.0f : 1.0f;
          for (const auto& t : skirt) EXPECT_GT(cross(t[1] - t[0], t[2] - t[0]).z * towardFine, 0);
          int slits = 0;
          for (int x = 0; x < g.cols; ++x) {
            float px = static_cast<float>(x) * g.spacingX, hf = heightAt(fineEdge, px), hc = heightAt(coarseEdge, px);
            if (hc <= hf + 1e-5f) continue;
            ++slits;
            // The skirt's lowest reach at this x.
            float bottom = 1e9f;
            for (const auto& t : skirt)
              for (int k = 0; k < 3; ++k) {
                Vec3 a = t[static_cast<size_t>(k)], b = t[static_cast<size_t>((k + 1) % 3)];
                if ((a.x - px) * (b.x - px) > 1e-9f || a.x == b.x) {
                  if (std::fabs(a.x - px) < 1e-5f) bottom = std::min(bottom, a.y);
                  continue;
                }
                bottom = std::min(bottom, a.y + (b.y - a.y) * (px - a.x) / (b.x - a.x));
              }
            EXPECT_LE(bottom, hf) << "column " << x;
          }
          allSlits += slits;
        }
  }
  EXPECT_GT(allSlits, 20);  // the rough grid does leave slits to close
}

}  // namespace
}  // namespace mh
