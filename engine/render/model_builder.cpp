#include "engine/render/model_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_writer.h"

namespace mh {

namespace {

float hash01(int x, int z, int seed = 0) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise, 0..1, over a unit lattice.
float valueNoise(float x, float z, int seed) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
  float ux = fx * fx * (3 - 2 * fx), uz = fz * fz * (3 - 2 * fz);
  float a = hash01(ix, iz, seed), b = hash01(ix + 1, iz, seed), c = hash01(ix, iz + 1, seed),
        d = hash01(ix + 1, iz + 1, seed);
  return lerp(lerp(a, b, ux), lerp(c, d, ux), uz);
}

float fbm(float x, float z, int seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, z, seed + o * 17) * amp;
    norm += amp;
    x *= 2.03f;
    z *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

Color mixColor(Color a, Color b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), 1}; }

const Color kGrass{0.33f, 0.47f, 0.20f}, kDryGrass{0.46f, 0.50f, 0.25f}, kDirt{0.47f, 0.38f, 0.27f},
    kMud{0.36f, 0.25f, 0.16f}, kRock{0.52f, 0.50f, 0.47f}, kSnow{0.92f, 0.94f, 0.97f}, kIce{0.62f, 0.74f, 0.84f};

}  // namespace

float routeCentre(const GroundStyle& style, float z, float originZ, float length) {
  const auto& b = style.routeBend;
  if (b.empty() || !(length > 0)) return style.routeX + (b.empty() ? 0.0f : b[0]);
  if (b.size() == 1) return style.routeX + b[0];
  float u = clamp01((z - originZ) / length) * static_cast<float>(b.size() - 1);
  size_t k = std::min(static_cast<size_t>(u), b.size() - 2);
  return style.routeX + b[k] + (b[k + 1] - b[k]) * (u - static_cast<float>(k));
}

MeshData buildGround(const GroundGrid& g, const GroundStyle& style) {
  MeshData m;
  if (g.cols < 2 || g.rows < 2 || g.heights.size() < static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows))
    return m;
  auto H = [&](int x, int z) {
    x = std::clamp(x, 0, g.cols - 1);
    z = std::clamp(z, 0, g.rows - 1);
    return g.heights[static_cast<size_t>(z) * static_cast<size_t>(g.cols) + static_cast<size_t>(x)];
  };
  const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  const bool route = !std::isnan(style.routeX);
  m.vertices.reserve(static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows));
  for (int z = 0; z < g.rows; ++z)
    for (int x = 0; x < g.cols; ++x) {
      float h = H(x, z);
      Vec3 n = Vec3{(H(x - 1, z) - H(x + 1, z)) / (2 * g.spacingX), 1, (H(x, z - 1) - H(x, z + 1)) / (2 * g.spacingZ)}
                   .normalized();
      // Occlusion: the mean sine of the horizon's elevation over eight directions.
      float occ = 0;
      for (const auto& d : dirs) {
        float best = 0;
        for (int s = 1; s <= 4; ++s) {
          float dx = static_cast<float>(d[0] * s) * g.spacingX, dz = static_cast<float>(d[1] * s) * g.spacingZ;
          float dist = std::sqrt(dx * dx + dz * dz);
          float rise = H(x + d[0] * s, z + d[1] * s) - h;
          best = std::max(best, rise / std::sqrt(rise * rise + dist * dist));
        }
        occ += best;
      }
      float ao = 1 - 0.9f * occ / 8;
      size_t i = static_cast<size_t>(z) * static_cast<size_t>(g.cols) + static_cast<size_t>(x);
      auto kind = g.kinds.size() > i ? static_cast<SurfaceKind>(g.kinds[i]) : SurfaceKind::Grass;
      float px = g.originX + static_cast<float>(x) * g.spacingX, pz = g.originZ + static_cast<float>(z) * g.spacingZ;

      // Weights of the five grounds; grass takes what the others leave.
      float mud = kind == SurfaceKind::Mud ? 1.0f : 0.0f;
      float rock = kind == SurfaceKind::Rock ? 1.0f : 0.0f;
      float steep = 1 - n.y;  // 0 flat, ~0.3 at 45 degrees
      rock = std::max(rock, clamp01((steep - 0.12f) * 6));
      float dirt = 0;
      if (route) {
        float across = std::fabs(px - routeCentre(style, pz, g.originZ, static_cast<float>(g.rows - 1) * g.spacingZ));
        // A worn track between the ruts, the ruts themselves wet and dark.
        dirt = clamp01(1.2f - across / (style.rutGauge * 0.5f + 0.9f)) * 0.55f;
        float rut = std::fabs(across - style.rutGauge * 0.5f);
        float inRut = clamp01(1 - rut / (style.rutWidth * 0.5f));
        dirt = std::max(dirt, inRut * 0.8f);
        mud = std::max(mud, inRut * inRut * 0.45f);
        ao *= 1 - inRut * 0.18f;
      }
      float snow = clamp01((h - style.snowLine) * 0.5f) * clamp01(1 - steep * 3);
      // Laid snow and ice cover the ruts and the rock; ice shines wet.
      const bool laidSnow = kind == SurfaceKind::Snow, ice = kind == SurfaceKind::Ice;
      if (laidSnow || ice) {
        snow = 1;
        rock = 0;
      }
      Color c = groundColor(SurfaceKind::Grass);
      if (route || style.snowLine < 1e8f)  // a dressed ground: grass varies in patches
        c = mixColor(c, kDryGrass, clamp01(fbm(px * 0.05f, pz * 0.05f, style.seed) * 1.8f - 0.6f));
      c = mixColor(c, kDirt, dirt);
      c = mixColor(c, kRock, rock);
      c = mixColor(c, kMud, mud);
      c = mixColor(c, ice ? kIce : kSnow, snow);
      float vary = 0.9f + 0.2f * hash01(x, z);
      float k = ao * vary;
      float wet = ice ? 1.0f : std::max(mud, 0.0f);
      m.vertices.push_back({px, h, pz, n.x, n.y, n.z, c.r * k, c.g * k, c.b * k, rock * (1 - snow), wet});
    }
  for (int z = 0; z + 1 < g.rows; ++z)
    for (int x = 0; x + 1 < g.cols; ++x) {
      auto a = static_cast<uint32_t>(z * g.cols + x);
      auto b = a + 1, c = a + static_cast<uint32_t>(g.cols), d = c + 1;
      // Counter-clockwise seen from above (+Y).
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

MeshData buildGround(const GroundGrid& grid) { return buildGround(grid, GroundStyle{}); }

// ---------------------------------------------------------------- the country around

namespace {

// The grid's outline, anticlockwise seen from above, with the outward direction at each
// point (corners lean out diagonally so the rings around stay round-cornered).
struct Outline {
  std::vector<Vec3> points;  // y: the ground's height there
  std::vector<Vec2> out;
};

Outline outlineOf(const GroundGrid& g) {
  Outline o;
  auto H = [&](int x, int z) {
    return g.heights[static_cast<size_t>(z) * static_cast<size_t>(g.cols) + static_cast<size_t>(x)];
  };
  auto P = [&](int x, int z) {
    return Vec3{g.originX + static_cast<float>(x) * g.spacingX, H(x, z),
                g.originZ + static_cast<float>(z) * g.spacingZ};
  };
  // Each corner fans out over its quarter turn, so the rings around are evenly sampled there
  // too and the far hills keep their shape all round.
  const int fan = 10;
  auto corner = [&](Vec3 p, float a0) {
    for (int k = 0; k <= fan; ++k) {
      float a = a0 + (kPi * 0.5f) * static_cast<float>(k) / static_cast<float>(fan);
      o.points.push_back(p);
      o.out.push_back({std::cos(a), std::sin(a)});
    }
  };
  // Outward directions as (x, z). Along the -Z edge (+X), up the +X edge (+Z), back along the
  // +Z edge (-X), down the -X edge.
  corner(P(0, 0), kPi);
  for (int x = 1; x < g.cols - 1; ++x) {
    o.points.push_back(P(x, 0));
    o.out.push_back({0, -1});
  }
  corner(P(g.cols - 1, 0), kPi * 1.5f);
  for (int z = 1; z < g.rows - 1; ++z) {
    o.points.push_back(P(g.cols - 1, z));
    o.out.push_back({1, 0});
  }
  corner(P(g.cols - 1, g.rows - 1), 0);
  for (int x = g.cols - 2; x > 0; --x) {
    o.points.push_back(P(x, g.rows - 1));
    o.out.push_back({0, 1});
  }
  corner(P(0, g.rows - 1), kPi * 0.5f);
  for (int z = g.rows - 2; z > 0; --z) {
    o.points.push_back(P(0, z));
    o.out.push_back({-1, 0});
  }
  return o;
}

// Rings out from the edge (metres): a bank falling away, a valley floor, then hills.
constexpr float kRings[] = {0, 2.5f, 7, 16, 32, 60, 110, 200, 340, 560};
constexpr int kRingCount = sizeof kRings / sizeof kRings[0];
constexpr int kCoarseRing = 3;  // the first ring with half the outline's points

float countryHeight(float edgeH, float base, float dist, float x, float z, int seed) {
  float toValley = clamp01(dist / 14);
  float h = lerp(edgeH, base - 4.5f, toValley * toValley * (3 - 2 * toValley));
  float rolling = (fbm(x * 0.02f, z * 0.02f, seed + 5) - 0.5f) * 8 * clamp01((dist - 10) / 40);
  float hills = std::pow(fbm(x * 0.004f, z * 0.004f, seed + 9, 5), 1.6f) * 150 * clamp01((dist - 80) / 260);
  return h + rolling + hills;
}

}  // namespace

GroundDecor buildGroundDecor(const GroundGrid& g, const GroundStyle& style) {
  GroundDecor d;
  if (g.cols < 2 || g.rows < 2 || g.heights.size() < static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows))
    return d;
  float base = 0;
  for (float h : g.heights) base += h;
  base /= static_cast<float>(g.heights.size());
  const float width = static_cast<float>(g.cols - 1) * g.spacingX, length = static_cast<float>(g.rows - 1) * g.spacingZ;
  const float routeX = std::isnan(style.routeX) ? g.originX + width * 0.5f : style.routeX;
  // The route's centre at z; the ground's own middle when there is no route.
  auto bentX = [&](float z) { return std::isnan(style.routeX) ? routeX : routeCentre(style, z, g.originZ, length); };
  Outline o = outlineOf(g);
  const auto n = static_cast<int>(o.points.size());
  float snowLine = std::min(style.snowLine, base + 55);

  if (style.horizon) {
    MeshData& m = d.horizon;
    std::vector<Vec2> raw(static_cast<size_t>(n)), even(static_cast<size_t>(n));
    std::vector<float> along(static_cast<size_t>(n) + 1);
    for (int r = 0; r < kRingCount; ++r) {
      float dist = kRings[r];
      for (int i = 0; i < n; ++i) {
        Vec3 e = o.points[static_cast<size_t>(i)];
        Vec2 dir = o.out[static_cast<size_t>(i)];
        raw[static_cast<size_t>(i)] = {e.x + dir.x * dist, e.z + dir.y * dist};
      }
      // Far out, the outline's points (close along the ground's short ends, sparse round its
      // corners) are spread evenly round the ring, so distant hills are sampled alike all round.
      float spread = clamp01((dist - 10) / 60);
      along[0] = 0;
      for (int i = 0; i < n; ++i)
        along[static_cast<size_t>(i) + 1] =
            along[static_cast<size_t>(i)] +
            (raw[static_cast<size_t>((i + 1) % n)] - raw[static_cast<size_t>(i)]).length();
      float total = along[static_cast<size_t>(n)];
      size_t seg = 0;
      for (int i = 0; i < n; ++i) {
        float want = total * static_cast<float>(i) / static_cast<float>(n);
        while (seg + 1 < static_cast<size_t>(n) && along[seg + 1] < want) ++seg;
        float len = along[seg + 1] - along[seg];
        float t = len > 1e-5f ? (want - along[seg]) / len : 0;
        Vec2 a = raw[seg], b = raw[(seg + 1) % static_cast<size_t>(n)];
        even[static_cast<size_t>(i)] = a + (b - a) * t;
      }
      for (int i = 0; i < n; ++i) {
        Vec3 e = o.points[static_cast<size_t>(i)];
        Vec2 q = raw[static_cast<size_t>(i)] + (even[static_cast<size_t>(i)] - raw[static_cast<size_t>(i)]) * spread;
        float h = r == 0 ? e.y : countryHeight(e.y, base, dist, q.x, q.y, style.seed);
        m.vertices.push_back({q.x, h, q.y, 0, 1, 0, 1, 1, 1, 0, 0});
      }
    }
    // Normals and colours from the surface's own slope.
    auto at = [&](int r, int i) -> Vertex& { return m.vertices[static_cast<size_t>(r * n + ((i % n + n) % n))]; };
    for (int r = 0; r < kRingCount; ++r)
      for (int i = 0; i < n; ++i) {
        Vertex& v = at(r, i);
        Vec3 p{v.px, v.py, v.pz};
        const Vertex &a = at(r, i + 1), &b = at(r, i - 1);
        const Vertex &c = at(std::min(r + 1, kRingCount - 1), i), &e = at(std::max(r - 1, 0), i);
        Vec3 along{a.px - b.px, a.py - b.py, a.pz - b.pz}, outward{c.px - e.px, c.py - e.py, c.pz - e.pz};
        Vec3 nn = cross(along, outward).normalized();
        if (nn.y < 0) nn = -nn;
        if (!nn.finite() || nn.sqrLength() < 0.5f) nn = Vec3::up();
        v.nx = nn.x;
        v.ny = nn.y;
        v.nz = nn.z;
        float steep = 1 - nn.y;
        Color col = mixColor(kGrass, kDryGrass, fbm(p.x * 0.01f, p.z * 0.01f, style.seed + 3));
        col = mixColor(col, Color{0.25f, 0.36f, 0.17f},
                       clamp01(fbm(p.x * 0.03f, p.z * 0.03f, style.seed + 4) * 2 - 0.8f));
        float rock = clamp01((steep - 0.15f) * 4);
        col = mixColor(col, kRock, rock);
        float snow = clamp01((p.y - snowLine) * 0.12f) * clamp01(1.2f - steep * 2);
        col = mixColor(col, kSnow, snow);
        float vary = 0.92f + 0.16f * hash01(r, i, style.seed);
        v.r = col.r * vary;
        v.g = col.g * vary;
        v.b = col.b * vary;
        v.u = rock * (1 - snow);
        v.v = 0;
      }
    // Sector by sector round the ground, all rings of one before the next, so each sector's
    // triangles are one run the renderer can leave out when it is behind the camera. From
    // kCoarseRing out, rings use every other point of the outline (spread evenly round, they
    // are metres apart there even so); the ring before is zipped to its halved neighbour.
    const int sector = 24;  // even, so the points every other one are the same in each sector
    auto id = [n](int r, int i) { return static_cast<uint32_t>(r * n + i % n); };
    for (int i0 = 0; i0 < n; i0 += sector) {
      const int i1 = std::min(n, i0 + sector);
      IndexRun run{m.indices.size(), 0};
      for (int r = 0; r + 1 < kRingCount; ++r) {
        // The points of ring r in this sector (outline indices, the last one shared with the next).
        auto pointsOf = [&](int ring) {
          std::vector<int> pts;
          int step = ring >= kCoarseRing ? 2 : 1;
          for (int i = i0; i < i1; i += step) pts.push_back(i);
          pts.push_back(i1);
          return pts;
        };
        std::vector<int> in = pointsOf(r), out = pointsOf(r + 1);
        size_t a = 0, b = 0;
        while (a + 1 < in.size() || b + 1 < out.size()) {
          if (b + 1 >= out.size() || (a + 1 < in.size() && in[a + 1] <= out[b + 1])) {
            m.indices.insert(m.indices.end(), {id(r, in[a]), id(r, in[a + 1]), id(r + 1, out[b])});
            ++a;
          } else {
            m.indices.insert(m.indices.end(), {id(r, in[a]), id(r + 1, out[b + 1]), id(r + 1, out[b])});
            ++b;
          }
        }
      }
      run.count = m.indices.size() - run.first;
      d.horizonRuns.push_back(run);
    }
    // Face up, as the ground's triangles do, whichever way the outline runs.
    if (m.indices.size() >= 3) {
      const Vertex &a = m.vertices[m.indices[0]], &b = m.vertices[m.indices[1]], &c = m.vertices[m.indices[2]];
      Vec3 up = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
      if (up.y < 0)
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
  }

  // Trees: beside the route on the ground's margins and out over the country around.
  auto gridHeight = [&](float x, float z) {
    float fx = clamp((x - g.originX) / g.spacingX, 0, static_cast<float>(g.cols - 1));
    float fz = clamp((z - g.originZ) / g.spacingZ, 0, static_cast<float>(g.rows - 1));
    int ix = std::min(static_cast<int>(fx), g.cols - 2), iz = std::min(static_cast<int>(fz), g.rows - 2);
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    auto H = [&](int a, int b) {
      return g.heights[static_cast<size_t>(b) * static_cast<size_t>(g.cols) + static_cast<size_t>(a)];
    };
    return lerp(lerp(H(ix, iz), H(ix + 1, iz), tx), lerp(H(ix, iz + 1), H(ix + 1, iz + 1), tx), tz);
  };
  int seed = style.seed * 7919;
  auto rnd = [&seed](int k) { return hash01(seed, k, 31); };
  int serial = 0;
  auto place = [&](std::vector<Mat4>& out, Vec3 p, float s, float sy) {
    float turn = rnd(++serial) * 360;
    out.push_back(Mat4::trs(p, Quat::angleAxis(turn, Vec3::up()), {s, s * sy, s}));
  };
  // A point out in the country, off the line of the route past the ground's ends too, so the
  // view down the route stays open to the hills. False when none was found.
  auto countryPoint = [&](float minDist, float maxDist, Vec3& p) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      int i = std::min(n - 1, static_cast<int>(rnd(++serial) * static_cast<float>(n)));
      Vec3 e = o.points[static_cast<size_t>(i)];
      Vec2 dir = o.out[static_cast<size_t>(i)];
      float dist = lerp(minDist, maxDist, rnd(++serial));
      float x = e.x + dir.x * dist, z = e.z + dir.y * dist;
      if (std::fabs(x - routeX) < style.clearance) continue;
      p = {x, countryHeight(e.y, base, dist, x, z, style.seed), z};
      return true;
    }
    return false;
  };
  const float margin = std::max(0.0f, width * 0.5f - style.clearance);
  for (int t = 0; t < style.trees; ++t) {
    Vec3 p;
    if (margin > 0.5f && t % 4 == 0) {  // on the ground itself, well off the route
      float side = rnd(++serial) < 0.5f ? -1.0f : 1.0f;
      float off = side * (style.clearance + rnd(++serial) * margin);
      float z = g.originZ + rnd(++serial) * length;
      float x = bentX(z) + off;
      p = {x, gridHeight(x, z) - 0.1f, z};
    } else {
      if (!style.horizon || !countryPoint(3.0f, 70.0f, p)) continue;
      p.y -= 0.15f;
    }
    float size = 0.8f + rnd(++serial) * 0.9f;
    place(d.trees, p, size, 0.85f + rnd(++serial) * 0.5f);
  }
  for (int k = 0; k < style.rocks; ++k) {
    Vec3 p;
    float s = 0.4f + rnd(++serial) * 1.4f;
    if (k % 2 == 0 && margin > 0.5f) {
      float side = rnd(++serial) < 0.5f ? -1.0f : 1.0f;
      float off = side * (style.clearance + rnd(++serial) * margin);
      float z = g.originZ + rnd(++serial) * length;
      float x = bentX(z) + off;
      p = {x, gridHeight(x, z) - s * 0.25f, z};
    } else {
      if (!style.horizon || !countryPoint(1.0f, 40.0f, p)) continue;
      s *= 1.6f;
      p.y -= s * 0.25f;
    }
    place(d.rocks, p, s, 0.55f + rnd(++serial) * 0.3f);
  }
  // Tufts near the route, kept out of the ruts the wheels wear.
  for (int k = 0; k < style.tufts; ++k) {
    float across = (rnd(++serial) * 2 - 1) * std::min(width * 0.5f, 9.0f);
    if (std::fabs(std::fabs(across) - style.rutGauge * 0.5f) < style.rutWidth + 0.2f) continue;
    if (std::fabs(across) < style.rutGauge * 0.5f - style.rutWidth) continue;  // the worn middle
    float z = g.originZ + rnd(++serial) * length;
    float x = bentX(z) + across;
    float size = 0.35f + rnd(++serial) * 0.4f;
    place(d.tufts, {x, gridHeight(x, z) - 0.02f, z}, size, 0.8f + rnd(++serial) * 0.6f);
  }
  return d;
}

// ---------------------------------------------------------------- detail texture

namespace {

// Value noise that repeats every `period` lattice cells.
float tilingNoise(float x, float y, int period, int seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  auto h = [&](int a, int b) {
    return hash01(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  return lerp(lerp(h(ix, iy), h(ix + 1, iy), ux), lerp(h(ix, iy + 1), h(ix + 1, iy + 1), ux), uy);
}

float tilingFbm(float u, float v, int period, int seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += tilingNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o) * amp;
    norm += amp;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

uint8_t byte01(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }

}  // namespace

DetailTexture buildDetailTexture(int size) {
  DetailTexture t;
  if (size < 8) return t;
  t.size = size;
  t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(size), v = static_cast<float>(y) / static_cast<float>(size);
      // Blades: fine, sharp speckle over a softer mottle.
      float blades = std::pow(tilingFbm(u, v, 64, 4, 2), 1.5f) * 0.7f + tilingFbm(u, v, 16, 3, 2) * 0.45f;
      float grain = tilingFbm(u, v, 32, 11, 3);
      float ridge = 1 - std::fabs(tilingFbm(u, v, 8, 21, 4) * 2 - 1);
      float cracks = 1 - std::pow(ridge, 6.0f) * 0.8f;
      float blotch = tilingFbm(u, v, 4, 31, 4);
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      t.rgba[i] = byte01((blades - 0.5f) * 1.8f + 0.5f);
      t.rgba[i + 1] = byte01((grain - 0.5f) * 1.6f + 0.5f);
      t.rgba[i + 2] = byte01(cracks * (0.75f + 0.5f * (grain - 0.5f)));
      t.rgba[i + 3] = byte01((blotch - 0.5f) * 1.6f + 0.5f);
    }
  return t;
}

}  // namespace mh
