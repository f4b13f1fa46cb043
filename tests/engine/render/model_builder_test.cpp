// What dresses a level's ground: the country joins the ground's edge without a gap and faces
// up, trees and rocks keep off the route and tufts out of the ruts, and the detail texture
// tiles without a seam.
#include "engine/render/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace mh {
namespace {

GroundGrid strip() {
  // 24 m across, 120 m along, gently rolling, like a level's ground.
  GroundGrid g;
  g.cols = 49;
  g.rows = 61;
  g.spacingX = 0.5f;
  g.spacingZ = 2;
  for (int z = 0; z < g.rows; ++z)
    for (int x = 0; x < g.cols; ++x) g.heights.push_back(1.5f * std::sin(static_cast<float>(z) * 0.2f));
  return g;
}

TEST(GroundDecor, TheCountryMeetsTheGroundsEdgeAndFacesUp) {
  GroundGrid g = strip();
  GroundStyle st;
  st.routeX = 12;
  GroundDecor d = buildGroundDecor(g, st);
  ASSERT_FALSE(d.horizon.indices.empty());
  // Every vertex of the ground's outline is also a vertex of the country, at the same height.
  auto H = [&](int x, int z) { return g.heights[static_cast<size_t>(z * g.cols + x)]; };
  int matched = 0, edge = 0;
  for (int z = 0; z < g.rows; ++z)
    for (int x = 0; x < g.cols; ++x) {
      if (x != 0 && z != 0 && x != g.cols - 1 && z != g.rows - 1) continue;
      ++edge;
      for (const Vertex& v : d.horizon.vertices)
        if (std::fabs(v.px - static_cast<float>(x) * g.spacingX) < 1e-4f &&
            std::fabs(v.pz - static_cast<float>(z) * g.spacingZ) < 1e-4f && std::fabs(v.py - H(x, z)) < 1e-4f) {
          ++matched;
          break;
        }
    }
  EXPECT_EQ(matched, edge);
  // Every triangle faces up, and the country reaches hundreds of metres out.
  int down = 0;
  float reach = 0;
  for (size_t i = 0; i < d.horizon.indices.size(); i += 3) {
    const Vertex &a = d.horizon.vertices[d.horizon.indices[i]], &b = d.horizon.vertices[d.horizon.indices[i + 1]],
                 &c = d.horizon.vertices[d.horizon.indices[i + 2]];
    Vec3 n = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
    if (n.length() > 1e-6f && n.y <= 0) ++down;
    reach = std::max(reach, std::fabs(a.pz - 60));
  }
  EXPECT_EQ(down, 0);
  EXPECT_GT(reach, 350);
  // The triangles come in runs the renderer can cull apart, together all of them.
  ASSERT_GT(d.horizonRuns.size(), 1u);
  size_t next = 0;
  for (const IndexRun& r : d.horizonRuns) {
    EXPECT_EQ(r.first, next);
    next = r.first + r.count;
  }
  EXPECT_EQ(next, d.horizon.indices.size());
  // No holes, also where the rings go over to half the points: every edge is shared by two
  // triangles but those round the inner rim (the ground's outline) and the outer one.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t i = 0; i < d.horizon.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      uint32_t a = d.horizon.indices[i + static_cast<size_t>(k)],
               b = d.horizon.indices[i + static_cast<size_t>((k + 1) % 3)];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  auto rim = [&](uint32_t v) {
    const Vertex& p = d.horizon.vertices[v];
    bool outline = std::fabs(p.px) < 1e-4f || std::fabs(p.pz) < 1e-4f ||
                   std::fabs(p.px - static_cast<float>(g.cols - 1) * g.spacingX) < 1e-4f ||
                   std::fabs(p.pz - static_cast<float>(g.rows - 1) * g.spacingZ) < 1e-4f;
    float cx = static_cast<float>(g.cols - 1) * g.spacingX * 0.5f,
          cz = static_cast<float>(g.rows - 1) * g.spacingZ * 0.5f;
    return outline || std::hypot(p.px - cx, p.pz - cz) > 450;
  };
  int open = 0, shared = 0;
  for (const auto& [e, uses] : edges) {
    if (uses == 2) ++shared;
    if (uses != 2 && !(rim(e.first) && rim(e.second))) ++open;
  }
  EXPECT_EQ(open, 0);
  EXPECT_GT(shared, 1000);
}

TEST(GroundDecor, TreesAndRocksKeepOffTheRouteAndTuftsOutOfTheRuts) {
  GroundGrid g = strip();
  GroundStyle st;
  st.routeX = 12;
  st.clearance = 9;
  st.trees = 200;
  st.rocks = 60;
  st.tufts = 600;
  GroundDecor d = buildGroundDecor(g, st);
  ASSERT_GT(d.trees.size(), 100u);
  ASSERT_GT(d.rocks.size(), 20u);
  ASSERT_GT(d.tufts.size(), 100u);
  auto at = [](const Mat4& m) { return Vec3{m.at(0, 3), m.at(1, 3), m.at(2, 3)}; };
  for (const auto* set : {&d.trees, &d.rocks})
    for (const Mat4& m : *set) EXPECT_GE(std::fabs(at(m).x - st.routeX), st.clearance - 1e-3f);
  for (const Mat4& m : d.tufts) {
    float across = std::fabs(at(m).x - st.routeX);
    EXPECT_GT(std::fabs(across - st.rutGauge * 0.5f), st.rutWidth) << "a tuft in a rut at " << at(m).x;
  }
  // The same ground dresses the same way every time.
  GroundDecor again = buildGroundDecor(g, st);
  ASSERT_EQ(again.trees.size(), d.trees.size());
  EXPECT_EQ(at(again.trees[7]), at(d.trees[7]));
}

TEST(DetailTexture, TilesWithoutASeam) {
  DetailTexture t = buildDetailTexture(128);
  ASSERT_EQ(t.size, 128);
  ASSERT_EQ(t.rgba.size(), 128u * 128u * 4u);
  // Across the wrap a texel differs from its neighbour no more than neighbours inside do.
  auto px = [&](int x, int y, int c) { return static_cast<int>(t.rgba[static_cast<size_t>((y * 128 + x) * 4 + c)]); };
  for (int c = 0; c < 4; ++c) {
    int inside = 0, wrap = 0;
    for (int y = 0; y < 128; ++y) {
      inside = std::max(inside, std::abs(px(63, y, c) - px(64, y, c)));
      wrap = std::max(wrap, std::abs(px(127, y, c) - px(0, y, c)));
    }
    EXPECT_LE(wrap, inside + 24) << "channel " << c;
    // And it is not flat: each channel carries detail.
    int lo = 255, hi = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        lo = std::min(lo, px(x, y, c));
        hi = std::max(hi, px(x, y, c));
      }
    EXPECT_GT(hi - lo, 60) << "channel " << c;
  }
}

}  // namespace
}  // namespace mh
