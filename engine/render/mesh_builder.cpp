#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/mesh_writer.h"

namespace mh {

PrimitiveKind primitiveKind(const std::string& name) {
  if (name == "cylinder") return PrimitiveKind::Cylinder;
  if (name == "sphere") return PrimitiveKind::Sphere;
  if (name == "capsule") return PrimitiveKind::Capsule;
  if (name == "ramp") return PrimitiveKind::Ramp;
  if (name == "tyre") return PrimitiveKind::Tyre;
  if (name == "chain") return PrimitiveKind::Chain;
  if (name == "tyremud") return PrimitiveKind::TyreMud;
  if (name == "tree") return PrimitiveKind::Tree;
  if (name == "rock") return PrimitiveKind::Rock;
  if (name == "tuft") return PrimitiveKind::Tuft;
  return PrimitiveKind::Box;
}

namespace {

void addVertex(MeshData& m, Vec3 p, Vec3 n, float u, float v) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, u, v});
}

// A flat quad a, b, c, d (counter-clockwise seen from outside) with normal n.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  addVertex(m, a, n, 0, 0);
  addVertex(m, b, n, 1, 0);
  addVertex(m, c, n, 1, 1);
  addVertex(m, d, n, 0, 1);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  addVertex(m, a, n, 0, 0);
  addVertex(m, b, n, 1, 0);
  addVertex(m, c, n, 0.5f, 1);
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

MeshData box() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  return m;
}

MeshData ramp() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // base
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // tall back
  Vec3 slope = Vec3{0, 1, -1}.normalized();
  addQuad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);  // the slope
  addTriangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  addTriangle(m, {-h, -h, h}, {-h, h, h}, {-h, -h, -h}, {-1, 0, 0});
  // Wind the slope and the sides the same way as the box's faces (outward, CCW).
  return m;
}

MeshData cylinder(int segments = 28) {
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  // Side: the tread's u runs around, v across.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float y = std::cos(a), z = std::sin(a);
    Vec3 n{0, y, z};
    float u = static_cast<float>(i) / static_cast<float>(segments) * 4;
    addVertex(m, {-h, y * r, z * r}, n, u, 0);
    addVertex(m, {h, y * r, z * r}, n, u, 1);
  }
  for (int i = 0; i < segments; ++i) {
    auto a = static_cast<uint32_t>(2 * i);
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  // Caps (a wheel's hub faces).
  for (int side = -1; side <= 1; side += 2) {
    Vec3 n{static_cast<float>(side), 0, 0};
    auto centre = static_cast<uint32_t>(m.vertices.size());
    addVertex(m, {side * h, 0, 0}, n, 0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float y = std::cos(a), z = std::sin(a);
      addVertex(m, {side * h, y * r, z * r}, n, 0.5f + y * 0.5f, 0.5f + z * 0.5f);
    }
    for (int i = 0; i < segments; ++i) {
      auto a = centre + 1 + static_cast<uint32_t>(i);
      if (side > 0)
        m.indices.insert(m.indices.end(), {centre, a, a + 1});
      else
        m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
  }
  return m;
}

// A sphere of horizontal radius 0.5 whose upper and lower halves are pushed apart by
// `stretch` (0: a sphere) and squashed to `capRadius` vertically.
MeshData roundBody(float capRadius, float stretch, int rings = 16, int segments = 24) {
  MeshData m;
  for (int j = 0; j <= rings; ++j) {
    float t = static_cast<float>(j) / static_cast<float>(rings);
    float phi = kPi * t;  // 0 at the top
    float ny = std::cos(phi), ring = std::sin(phi);
    float y = ny * capRadius + (ny >= 0 ? stretch : -stretch);
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 n{ring * std::cos(a), ny, ring * std::sin(a)};
      addVertex(m, {n.x * 0.5f, y, n.z * 0.5f}, n, static_cast<float>(i) / static_cast<float>(segments), 1 - t);
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
      uint32_t b = a + stride;
      // A pole's ring is one point: of its quads only the triangle with area is kept (the
      // other would cost a vertex transform and a set-up for nothing).
      if (j > 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
      if (j + 1 < rings) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
    }
  return m;
}

float hash01(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

MeshData tyre() {
  MeshData m;
  MeshWriter w{m};
  const Color rubber{0.10f, 0.10f, 0.10f}, rim{0.74f, 0.73f, 0.70f}, hub{0.42f, 0.42f, 0.43f};
  const int seg = 32;
  const float carcass = 0.44f, rimR = 0.29f;
  // The carcass, with a sidewall ring on each side down to the rim.
  w.color = rubber;
  w.tube({-0.47f, 0, 0}, {0.47f, 0, 0}, carcass, carcass, seg, false);
  w.tube({-0.5f, 0, 0}, {-0.47f, 0, 0}, carcass - 0.03f, carcass, seg, false);
  w.tube({0.47f, 0, 0}, {0.5f, 0, 0}, carcass, carcass - 0.03f, seg, false);
  for (int side = -1; side <= 1; side += 2) {
    Vec3 n{static_cast<float>(side), 0, 0};
    float x = 0.5f * static_cast<float>(side);
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / seg, a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
      float ro = carcass - 0.03f, ri = rimR;
      w.quad({x, std::cos(a0) * ri, std::sin(a0) * ri}, {x, std::cos(a1) * ri, std::sin(a1) * ri},
             {x, std::cos(a1) * ro, std::sin(a1) * ro}, {x, std::cos(a0) * ro, std::sin(a0) * ro}, n);
    }
  }
  // Lugs in two staggered rows, so the tread reads as it turns.
  const int lugs = 16;
  for (int i = 0; i < lugs; ++i)
    for (int row = 0; row < 2; ++row) {
      float a = 2 * kPi * (static_cast<float>(i) + 0.5f * static_cast<float>(row)) / lugs;
      Quat r = Quat::angleAxis(-a * kRad2Deg, Vec3::right());
      float x = row ? 0.24f : -0.24f;
      Vec3 c = r * Vec3{x, 0.468f, 0};
      w.box(c, {0.44f, 0.064f, 0.1f}, r);
    }
  // The rim, set in, with a hub and five studs.
  w.color = rim;
  for (int side = -1; side <= 1; side += 2) {
    float x = 0.5f * static_cast<float>(side), inset = 0.36f * static_cast<float>(side);
    w.tube({inset, 0, 0}, {x, 0, 0}, rimR * 0.96f, rimR, seg, false);
    Vec3 n{static_cast<float>(side), 0, 0};
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / seg, a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
      float ro = rimR * 0.96f;
      w.tri(w.vert({inset, 0, 0}, n, 0, 0), w.vert({inset, std::cos(a1) * ro, std::sin(a1) * ro}, n, 1, 1),
            w.vert({inset, std::cos(a0) * ro, std::sin(a0) * ro}, n, 0, 1));
    }
    w.color = hub;
    w.tube({inset, 0, 0}, {inset + 0.08f * static_cast<float>(side), 0, 0}, 0.1f, 0.085f, 16);
    for (int k = 0; k < 5; ++k) {
      float a = 2 * kPi * static_cast<float>(k) / 5;
      Vec3 c{inset + 0.02f * static_cast<float>(side), std::cos(a) * 0.17f, std::sin(a) * 0.17f};
      w.box(c, {0.05f, 0.05f, 0.05f});
    }
    // Two dark holes between the studs, so the rim's turn shows even from afar.
    w.color = rubber;
    for (int k = 0; k < 2; ++k) {
      float a = kPi * static_cast<float>(k) + 0.6f;
      w.box({inset + 0.004f * static_cast<float>(side), std::cos(a) * 0.22f, std::sin(a) * 0.22f},
            {0.01f, 0.07f, 0.07f});
    }
    w.color = rim;
  }
  return m;
}

// Mud caked on a tyre, drawn over it in the tyre's own unit frame: clods over the tread and a
// ragged ring low on each sidewall. White in its vertices, so the shape's colour is the mud's.
MeshData tyreMud() {
  MeshData m;
  MeshWriter w{m};
  const int seg = 32;
  const float carcass = 0.44f;
  for (int side = -1; side <= 1; side += 2) {
    Vec3 n{static_cast<float>(side), 0, 0};
    float x = 0.505f * static_cast<float>(side);
    // The inner edge wanders between the rim and half way up the wall.
    auto inner = [&](int i) { return 0.33f + 0.07f * hash01(i % seg, side + 7); };
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / seg, a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
      float ro = carcass - 0.02f, r0 = inner(i), r1 = inner(i + 1);
      w.quad({x, std::cos(a0) * r0, std::sin(a0) * r0}, {x, std::cos(a1) * r1, std::sin(a1) * r1},
             {x, std::cos(a1) * ro, std::sin(a1) * ro}, {x, std::cos(a0) * ro, std::sin(a0) * ro}, n);
    }
  }
  // Clods packed over the lugs, most of the way round, of uneven widths.
  const int clods = 24;
  for (int i = 0; i < clods; ++i) {
    if (hash01(i, 3) > 0.75f) continue;
    float a = 2 * kPi * (static_cast<float>(i) + 0.3f) / clods;
    Quat r = Quat::angleAxis(-a * kRad2Deg, Vec3::right());
    float width = 0.35f + 0.55f * hash01(i, 4), off = (hash01(i, 5) - 0.5f) * (0.95f - width);
    w.box(r * Vec3{off, 0.485f, 0}, {width, 0.05f, 0.13f}, r);
  }
  return m;
}

MeshData chain() {
  MeshData m;
  MeshWriter w{m};
  const int cross = 10;
  const float r = 0.49f;
  for (int i = 0; i < cross; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / cross;
    Quat q = Quat::angleAxis(-a * kRad2Deg, Vec3::right());
    // A cross chain in three links, zig-zagging over the tread.
    for (int k = 0; k < 3; ++k) {
      float x = -0.33f + 0.33f * static_cast<float>(k);
      Quat twist = q * Quat::angleAxis(k % 2 ? 12.0f : -12.0f, Vec3::up());
      w.box(q * Vec3{x, r, 0}, {0.34f, 0.035f, 0.05f}, twist);
    }
  }
  // The side chains: a ring of links near each shoulder.
  const int links = 24;
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < links; ++i) {
      float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / links;
      Quat q = Quat::angleAxis(-a * kRad2Deg, Vec3::right());
      w.box(q * Vec3{0.47f * static_cast<float>(side), r - 0.02f, 0}, {0.05f, 0.04f, 0.13f}, q);
    }
  return m;
}

MeshData tree(int sides = 8) {
  MeshData m;
  MeshWriter w{m};
  w.color = {0.36f, 0.25f, 0.16f};
  w.tube({0, -0.3f, 0}, {0, 2.6f, 0}, 0.26f, 0.14f, sides > 6 ? 6 : 4, false);
  const struct {
    float y, r, h;
    Color c;
  } layers[] = {{1.4f, 2.1f, 3.4f, {0.15f, 0.30f, 0.13f}},
                {3.0f, 1.65f, 3.0f, {0.17f, 0.34f, 0.15f}},
                {4.6f, 1.15f, 3.3f, {0.20f, 0.38f, 0.17f}}};
  for (const auto& l : layers) {
    w.color = l.c;
    w.tube({0, l.y, 0}, {0, l.y + l.h, 0}, l.r, 0, sides, true);
  }
  return m;
}

MeshData rock(int splits = 2) {
  // An icosahedron split twice, pushed in and out by a few lumps, then flattened a little.
  MeshData m;
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (auto& p : v) p = p.normalized();
  for (int level = 0; level < splits; ++level) {
    std::vector<uint32_t> next;
    std::unordered_map<uint64_t, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      uint64_t key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(((v[a] + v[b]) * 0.5f).normalized());
      auto i = static_cast<uint32_t>(v.size() - 1);
      mid[key] = i;
      return i;
    };
    for (size_t i = 0; i < f.size(); i += 3) {
      uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
      uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(next);
  }
  const Vec3 lumps[] = {{0.8f, 0.3f, 0.5f}, {-0.6f, 0.5f, -0.4f}, {0.1f, -0.2f, -0.9f}, {-0.3f, 0.9f, 0.3f}};
  std::vector<Vec3> pos(v.size());
  float maxR = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float r = 1;
    for (int k = 0; k < 4; ++k)
      r += 0.16f * std::max(0.0f, dot(v[i], lumps[k].normalized()) - 0.3f) * (k % 2 ? -1.0f : 1.5f);
    // Flat facets: planes that cut the stone, as broken rock has.
    for (int k = 0; k < 4; ++k) {
      Vec3 pn = lumps[(k + 1) % 4].normalized();
      float along = dot(v[i] * r, pn);
      if (along > 0.78f) r *= 0.78f / along;
    }
    pos[i] = v[i] * r;
    maxR = std::max(maxR, pos[i].length());
  }
  // Faceted: each face its own normal, so the rock reads as stone, not as a smooth ball.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& p : pos) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  Vec3 mid = (lo + hi) * 0.5f, ext = hi - lo;
  auto fit = [&](Vec3 p) { return Vec3{(p.x - mid.x) / ext.x, (p.y - mid.y) / ext.y, (p.z - mid.z) / ext.z}; };
  MeshWriter w{m};
  for (size_t i = 0; i < f.size(); i += 3) {
    Vec3 a = fit(pos[f[i]]), b = fit(pos[f[i + 1]]), c = fit(pos[f[i + 2]]);
    Vec3 n = cross(b - a, c - a).normalized();
    if (dot(n, a + b + c) < 0) n = -n;
    float g = 0.85f + 0.3f * hash01(static_cast<int>(f[i]), static_cast<int>(f[i + 1]));
    w.color = {0.50f * g, 0.48f * g, 0.45f * g};
    uint32_t ia = w.vert(a, n), ib = w.vert(b, n), ic = w.vert(c, n);
    w.tri(ia, ib, ic);
  }
  return m;
}

MeshData tuft() {
  MeshData m;
  MeshWriter w{m};
  const int blades = 9;
  for (int i = 0; i < blades; ++i) {
    float a = 2 * kPi * (static_cast<float>(i) * 0.618f);
    float lean = 0.12f + 0.18f * hash01(i, 3);
    float h = 0.35f + 0.3f * hash01(i, 7);
    Vec3 dir{std::cos(a), 0, std::sin(a)};
    Vec3 side{-dir.z, 0, dir.x};
    Vec3 base = dir * 0.04f;
    Vec3 tip = base + dir * (lean * h * 2) + Vec3{0, h, 0};
    Vec3 n = (Vec3::up() + dir * 0.3f).normalized();
    w.color = {0.20f, 0.33f, 0.12f};
    uint32_t b0 = w.vert(base - side * 0.035f, n), b1 = w.vert(base + side * 0.035f, n);
    w.color = {0.52f, 0.62f, 0.28f};
    uint32_t t0 = w.vert(tip, n);
    w.tri(b0, b1, t0);
  }
  return m;
}

}  // namespace

bool primitiveTwoSided(PrimitiveKind kind) { return kind == PrimitiveKind::Tuft; }

MeshData buildPrimitive(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Cylinder:
      return cylinder();
    case PrimitiveKind::Sphere:
      return roundBody(0.5f, 0);
    // Caps of height 0.25 on a middle of 0.5: exact at the usual 1 by 2 by 1 size.
    case PrimitiveKind::Capsule:
      return roundBody(0.25f, 0.25f);
    case PrimitiveKind::Ramp:
      return ramp();
    case PrimitiveKind::Tyre:
      return tyre();
    case PrimitiveKind::Chain:
      return chain();
    case PrimitiveKind::TyreMud:
      return tyreMud();
    case PrimitiveKind::Tree:
      return tree();
    case PrimitiveKind::Rock:
      return rock();
    case PrimitiveKind::Tuft:
      return tuft();
    default:
      return box();
  }
}

MeshData buildFarthestPrimitive(PrimitiveKind kind) {
  return kind == PrimitiveKind::Rock ? rock(0) : buildFarPrimitive(kind);
}

MeshData buildFarPrimitive(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Sphere:
      return roundBody(0.5f, 0, 8, 12);
    case PrimitiveKind::Capsule:
      return roundBody(0.25f, 0.25f, 8, 12);
    case PrimitiveKind::Rock:
      return rock(1);
    case PrimitiveKind::Tree:
      return tree(5);
    default:
      return buildPrimitive(kind);
  }
}

namespace {

// A tyre's stand-in in the sun's shadow map: its carcass as a drum, closed by discs set in
// behind the rims. All of it lies inside the tyre, so it never shades the tyre's own lit
// side, and seen along the axle it is solid as the tyre is.
MeshData tyreShadow() {
  MeshData m;
  MeshWriter w{m};
  const int seg = 16;
  const float carcass = 0.43f, rimR = 0.27f, wall = 0.47f, disc = 0.34f;
  w.tube({-wall, 0, 0}, {wall, 0, 0}, carcass, carcass, seg, false);
  for (int side = -1; side <= 1; side += 2) {
    auto sx = static_cast<float>(side);
    Vec3 n{sx, 0, 0};
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / seg, a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
      Vec3 r0{0, std::cos(a0), std::sin(a0)}, r1{0, std::cos(a1), std::sin(a1)};
      w.quad(Vec3{wall * sx, 0, 0} + r0 * rimR, Vec3{wall * sx, 0, 0} + r1 * rimR, Vec3{wall * sx, 0, 0} + r1 * carcass,
             Vec3{wall * sx, 0, 0} + r0 * carcass, n);
    }
    w.tube({disc * sx, 0, 0}, {wall * sx, 0, 0}, rimR, rimR, seg, false);
    uint32_t centre = w.vert({disc * sx, 0, 0}, n);
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / seg, a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
      w.tri(centre, w.vert({disc * sx, std::cos(a0) * rimR, std::sin(a0) * rimR}, n),
            w.vert({disc * sx, std::cos(a1) * rimR, std::sin(a1) * rimR}, n));
    }
  }
  return m;
}

}  // namespace

MeshData buildShadowPrimitive(PrimitiveKind kind) {
  switch (kind) {
    // The coarse ones lie inside the smooth ones (their corners on its surface).
    case PrimitiveKind::Sphere:
    case PrimitiveKind::Capsule:
      return buildFarPrimitive(kind);
    case PrimitiveKind::Tyre:
      return tyreShadow();
    // Chains and caked mud hug the tyre: its stand-in's shadow is theirs.
    case PrimitiveKind::Chain:
    case PrimitiveKind::TyreMud:
      return {};
    default:
      return buildPrimitive(kind);
  }
}

Color groundColor(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Mud:
      return {0.36f, 0.25f, 0.16f};
    case SurfaceKind::Rock:
      return {0.52f, 0.50f, 0.47f};
    default:
      return {0.33f, 0.47f, 0.20f};
  }
}

GroundLods buildGroundLods(const MeshData& fine, int cols, int rows, int stripRows, int levels) {
  GroundLods out;
  if (cols < 2 || rows < 2 || fine.vertices.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows) ||
      stripRows < 1 || levels < 1)
    return out;
  out.mesh.vertices = fine.vertices;
  out.strips = (rows - 2) / stripRows + 1;
  out.levels = levels;
  MeshData& m = out.mesh;
  auto at = [&](int x, int z) -> const Vertex& {
    return fine.vertices[static_cast<size_t>(z) * static_cast<size_t>(cols) + static_cast<size_t>(x)];
  };
  auto facingUp = [&](uint32_t a, uint32_t b, uint32_t c) {
    const Vertex &p = m.vertices[a], &q = m.vertices[b], &r = m.vertices[c];
    // Counter-clockwise seen from above (+Y), as the grid's own triangles.
    float turn = (q.pz - p.pz) * (r.px - p.px) - (q.px - p.px) * (r.pz - p.pz);
    if (turn > 0)
      m.indices.insert(m.indices.end(), {a, b, c});
    else if (turn < 0)
      m.indices.insert(m.indices.end(), {a, c, b});
  };
  for (int strip = 0; strip < out.strips; ++strip) {
    int z0 = strip * stripRows, z1 = std::min(rows - 1, z0 + stripRows);
    for (int level = 0; level < levels; ++level) {
      IndexRun run{m.indices.size(), 0};
      int s = std::min(GroundLods::stride(level), cols - 1);
      if (s == 1) {
        for (int z = z0; z < z1; ++z)
          for (int x = 0; x + 1 < cols; ++x) {
            auto a = static_cast<uint32_t>(z * cols + x);
            auto b = a + 1, c = a + static_cast<uint32_t>(cols), d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
          }
        run.count = m.indices.size() - run.first;
        out.runs.push_back(run);
        continue;
      }
      std::vector<int> coarseCols;
      for (int x = 0; x < cols - 1; x += s) coarseCols.push_back(x);
      coarseCols.push_back(cols - 1);
      // One row of this strip at this level: the grid's own vertices on its end rows, else
      // new ones at the coarse columns, each the tent-weighted mean of the columns around.
      auto rowOf = [&](int z) {
        std::vector<uint32_t> idx;
        if (z == 0 || z == rows - 1) {
          for (int x = 0; x < cols; ++x) idx.push_back(static_cast<uint32_t>(z * cols + x));
          return idx;
        }
        for (int x : coarseCols) {
          Vertex v = at(x, z);
          float w = 0, n[3] = {0, 0, 0}, c[5] = {0, 0, 0, 0, 0};
          for (int i = std::max(0, x - s + 1); i <= std::min(cols - 1, x + s - 1); ++i) {
            float k = 1 - static_cast<float>(std::abs(i - x)) / static_cast<float>(s);
            const Vertex& f = at(i, z);
            w += k;
            n[0] += f.nx * k, n[1] += f.ny * k, n[2] += f.nz * k;
            c[0] += f.r * k, c[1] += f.g * k, c[2] += f.b * k, c[3] += f.u * k, c[4] += f.v * k;
          }
          Vec3 nn = Vec3{n[0], n[1], n[2]}.normalized();
          v.nx = nn.x, v.ny = nn.y, v.nz = nn.z;
          v.r = c[0] / w, v.g = c[1] / w, v.b = c[2] / w, v.u = c[3] / w, v.v = c[4] / w;
          idx.push_back(static_cast<uint32_t>(m.vertices.size()));
          m.vertices.push_back(v);
        }
        return idx;
      };
      std::vector<uint32_t> below = rowOf(z0);
      const std::vector<uint32_t> first = below;
      for (int z = z0; z < z1; ++z) {
        std::vector<uint32_t> above = rowOf(z + 1);
        // Zip the two rows together by x: the same columns make the usual quads, a full end
        // row against a coarse one makes fans.
        size_t i = 0, j = 0;
        while (i + 1 < below.size() || j + 1 < above.size()) {
          bool stepBelow = j + 1 >= above.size() ||
                           (i + 1 < below.size() && m.vertices[below[i + 1]].px <= m.vertices[above[j + 1]].px);
          if (stepBelow) {
            facingUp(below[i], above[j], below[i + 1]);
            ++i;
          } else {
            facingUp(below[i], above[j], above[j + 1]);
            ++j;
          }
        }
        if (z + 1 == z1) {
          // Skirts on the edges shared with other strips, hung below the deepest gap a finer
          // neighbour's edge could leave (both edges may stray from the grid's heights).
          auto skirt = [&](const std::vector<uint32_t>& edge, int ez, float outward) {
            if (ez == 0 || ez == rows - 1) return;
            float gap = 0;
            for (size_t k = 0; k + 1 < edge.size(); ++k) {
              const Vertex &a = m.vertices[edge[k]], &b = m.vertices[edge[k + 1]];
              for (int x = coarseCols[k] + 1; x < coarseCols[k + 1]; ++x) {
                const Vertex& f = at(x, ez);
                float t = (f.px - a.px) / (b.px - a.px);
                gap = std::max(gap, std::fabs(f.py - (a.py + (b.py - a.py) * t)));
              }
            }
            if (gap <= 0) return;
            float depth = gap * 2 + 0.05f;
            auto base = static_cast<uint32_t>(m.vertices.size());
            for (uint32_t e : edge) {
              Vertex v = m.vertices[e];
              v.py -= depth;
              m.vertices.push_back(v);
            }
            for (size_t k = 0; k + 1 < edge.size(); ++k) {
              uint32_t p = edge[k], q = edge[k + 1], pl = base + static_cast<uint32_t>(k), ql = pl + 1;
              // Facing out of the strip (along z), toward the finer neighbour it hides a gap from.
              const Vertex &a = m.vertices[p], &b = m.vertices[q];
              bool ccw = (b.px - a.px) * outward > 0;
              if (ccw)
                m.indices.insert(m.indices.end(), {p, pl, q, q, pl, ql});
              else
                m.indices.insert(m.indices.end(), {p, q, pl, q, ql, pl});
            }
          };
          skirt(first, z0, -1);
          skirt(above, z1, 1);
        }
        below = std::move(above);
      }
      run.count = m.indices.size() - run.first;
      out.runs.push_back(run);
    }
  }
  return out;
}

}  // namespace mh
