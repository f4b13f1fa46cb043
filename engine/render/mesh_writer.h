// Small pieces for building meshes by code: boxes, tubes, cones, rounded extrusions. Every
// triangle is wound to agree with the normal it is given, so a piece can be written in any
// order and still face outward.
#pragma once

#include <cmath>
#include <vector>

#include "engine/render/mesh_builder.h"

namespace mh {

struct MeshWriter {
  MeshData& m;
  Color color{1, 1, 1, 1};

  uint32_t vert(Vec3 p, Vec3 n, float u = 0, float v = 0) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, color.r, color.g, color.b, u, v});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  // Indices of three vertices, turned so their winding agrees with their normals.
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
    Vec3 e1{vb.px - va.px, vb.py - va.py, vb.pz - va.pz}, e2{vc.px - va.px, vc.py - va.py, vc.pz - va.pz};
    Vec3 n{va.nx + vb.nx + vc.nx, va.ny + vb.ny + vc.ny, va.nz + vb.nz + vc.nz};
    if (dot(cross(e1, e2), n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    uint32_t i = vert(a, n, 0, 0), j = vert(b, n, 1, 0), k = vert(c, n, 1, 1), l = vert(d, n, 0, 1);
    tri(i, j, k);
    tri(i, k, l);
  }
  // An axis-aligned box, turned by r about its centre.
  void box(Vec3 c, Vec3 size, Quat r = Quat::identity()) {
    Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
      for (int sgn = -1; sgn <= 1; sgn += 2) {
        Vec3 n{axis == 0 ? static_cast<float>(sgn) : 0, axis == 1 ? static_cast<float>(sgn) : 0,
               axis == 2 ? static_cast<float>(sgn) : 0};
        Vec3 u = axis == 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 v = axis == 2 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
        auto corner = [&](float su, float sv) { return c + r * scale(n + u * su + v * sv, h); };
        quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), r * n);
      }
  }
  // A tube around the axis from a to b (radius ra at a, rb at b), with caps when asked.
  void tube(Vec3 a, Vec3 b, float ra, float rb, int segments, bool caps = true, float uTurns = 1) {
    Vec3 axis = (b - a).normalized();
    Vec3 side =
        std::fabs(axis.y) < 0.9f ? cross(axis, Vec3::up()).normalized() : cross(axis, Vec3::right()).normalized();
    Vec3 up = cross(side, axis);
    float slope = (ra - rb) / std::max(1e-4f, (b - a).length());
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
      float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 radial = side * std::cos(t) + up * std::sin(t);
      Vec3 n = (radial + axis * slope).normalized();
      float u = static_cast<float>(i) / static_cast<float>(segments) * uTurns;
      vert(a + radial * ra, n, u, 0);
      vert(b + radial * rb, n, u, 1);
    }
    for (int i = 0; i < segments; ++i) {
      uint32_t k = base + static_cast<uint32_t>(2 * i);
      // A cone's point makes one triangle of each quad (the other has no area).
      if (ra > 0) tri(k, k + 2, k + 1);
      if (rb > 0) tri(k + 1, k + 2, k + 3);
    }
    if (!caps) return;
    for (int end = 0; end < 2; ++end) {
      Vec3 c = end ? b : a;
      float r = end ? rb : ra;
      if (r <= 0) continue;
      Vec3 n = end ? axis : -axis;
      uint32_t centre = vert(c, n, 0.5f, 0.5f);
      auto first = static_cast<uint32_t>(m.vertices.size());
      for (int i = 0; i <= segments; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        vert(c + (side * std::cos(t) + up * std::sin(t)) * r, n, 0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f);
      }
      for (int i = 0; i < segments; ++i)
        tri(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
    }
  }
  // A box along Z whose cross-section (x across, y up) has its corners rounded: `radius` for
  // the two top corners, `lower` for the two bottom ones. Smooth along the curves.
  void roundedBox(Vec3 c, Vec3 size, float radius, float lower = 0.02f, int steps = 4) {
    Vec3 h = size * 0.5f;
    radius = std::min(radius, std::min(h.x, h.y) * 0.95f);
    lower = std::min(lower, std::min(h.x, h.y) * 0.95f);
    struct P {
      float x, y, nx, ny;
    };
    std::vector<P> ring;
    auto corner = [&](float cx, float cy, float r, float a0) {
      for (int s = 0; s <= steps; ++s) {
        float a = a0 + (kPi * 0.5f) * static_cast<float>(s) / static_cast<float>(steps);
        ring.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r, std::cos(a), std::sin(a)});
      }
    };
    corner(h.x - lower, -h.y + lower, lower, -kPi * 0.5f);
    corner(h.x - radius, h.y - radius, radius, 0);
    corner(-h.x + radius, h.y - radius, radius, kPi * 0.5f);
    corner(-h.x + lower, -h.y + lower, lower, kPi);
    auto count = static_cast<uint32_t>(ring.size());
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (const P& p : ring) {
      vert({c.x + p.x, c.y + p.y, c.z - h.z}, {p.nx, p.ny, 0});
      vert({c.x + p.x, c.y + p.y, c.z + h.z}, {p.nx, p.ny, 0});
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % count);
      tri(a, b, a + 1);
      tri(a + 1, b, b + 1);
    }
    for (int end = 0; end < 2; ++end) {
      float z = end ? c.z + h.z : c.z - h.z;
      Vec3 n{0, 0, end ? 1.0f : -1.0f};
      uint32_t centre = vert({c.x, c.y, z}, n);
      auto first = static_cast<uint32_t>(m.vertices.size());
      for (const P& p : ring) vert({c.x + p.x, c.y + p.y, z}, n);
      for (uint32_t i = 0; i < count; ++i) tri(centre, first + i, first + (i + 1) % count);
    }
  }
};

}  // namespace mh
