#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace mh {

PrimitiveKind primitiveKind(const std::string& name) {
  if (name == "cylinder") return PrimitiveKind::Cylinder;
  if (name == "sphere") return PrimitiveKind::Sphere;
  if (name == "capsule") return PrimitiveKind::Capsule;
  if (name == "ramp") return PrimitiveKind::Ramp;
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
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return m;
}

float hash01(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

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
    default:
      return box();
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

MeshData buildGround(const GroundGrid& g) {
  MeshData m;
  if (g.cols < 2 || g.rows < 2 || g.heights.size() < static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows))
    return m;
  auto H = [&](int x, int z) {
    x = std::clamp(x, 0, g.cols - 1);
    z = std::clamp(z, 0, g.rows - 1);
    return g.heights[static_cast<size_t>(z) * static_cast<size_t>(g.cols) + static_cast<size_t>(x)];
  };
  const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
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
      Color c = groundColor(kind);
      float vary = 0.9f + 0.2f * hash01(x, z);
      float k = ao * vary;
      float px = g.originX + static_cast<float>(x) * g.spacingX, pz = g.originZ + static_cast<float>(z) * g.spacingZ;
      m.vertices.push_back({px, h, pz, n.x, n.y, n.z, c.r * k, c.g * k, c.b * k, px * 0.25f, pz * 0.25f});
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

}  // namespace mh
