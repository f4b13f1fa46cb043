// A truck's body from its sizes and style: ladder frame and axles under it, wheel arches
// cut around the tyres, bonnet, cab with glass and a dark inside, bed or deck or box,
// bumpers with a winch drum at the front, lamps, an exhaust stack and mirrors.
#include <algorithm>
#include <cmath>

#include "engine/render/mesh_writer.h"
#include "engine/render/model_builder.h"

namespace mh {

namespace {

struct Box3 {
  Vec3 lo, hi;
  bool empty() const { return hi.x - lo.x < 1e-3f || hi.y - lo.y < 1e-3f || hi.z - lo.z < 1e-3f; }
};

// What is left of a box once another is taken out of it: up to six boxes.
void subtract(const Box3& a, const Box3& cut, std::vector<Box3>& out) {
  if (cut.lo.x >= a.hi.x || cut.hi.x <= a.lo.x || cut.lo.y >= a.hi.y || cut.hi.y <= a.lo.y || cut.lo.z >= a.hi.z ||
      cut.hi.z <= a.lo.z) {
    out.push_back(a);
    return;
  }
  Box3 rest = a;
  auto take = [&](Box3 b) {
    if (!b.empty()) out.push_back(b);
  };
  if (cut.lo.x > rest.lo.x) take({rest.lo, {cut.lo.x, rest.hi.y, rest.hi.z}}), rest.lo.x = cut.lo.x;
  if (cut.hi.x < rest.hi.x) take({{cut.hi.x, rest.lo.y, rest.lo.z}, rest.hi}), rest.hi.x = cut.hi.x;
  if (cut.lo.y > rest.lo.y) take({rest.lo, {rest.hi.x, cut.lo.y, rest.hi.z}}), rest.lo.y = cut.lo.y;
  if (cut.hi.y < rest.hi.y) take({{rest.lo.x, cut.hi.y, rest.lo.z}, rest.hi}), rest.hi.y = cut.hi.y;
  if (cut.lo.z > rest.lo.z) take({rest.lo, {rest.hi.x, rest.hi.y, cut.lo.z}}), rest.lo.z = cut.lo.z;
  if (cut.hi.z < rest.hi.z) take({{rest.lo.x, rest.lo.y, cut.hi.z}, rest.hi});
}

struct Builder {
  const TruckShape& s;
  TruckModel& out;
  MeshWriter paint{out.parts.opaque};
  MeshWriter glass{out.parts.glass};
  MeshWriter glow{out.parts.glow};
  std::vector<Box3> wells;  // room the tyres need, kept clear of panels
  float R, W, L, bottom, belt;

  Builder(const TruckShape& shape, TruckModel& o) : s(shape), out(o) {
    R = s.wheelDiameter * 0.5f;
    W = s.size.x;
    L = s.size.z;
    bottom = s.bottom;
    belt = s.bottom + s.size.y;
    for (const Vec3& w : s.wheels) {
      float side = w.x < 0 ? -1.0f : 1.0f;
      float inner = std::fabs(w.x) - s.wheelWidth * 0.5f - 0.06f;
      Box3 b;
      b.lo = {side < 0 ? -100.0f : inner, -100, w.z - R - 0.14f};
      b.hi = {side < 0 ? -inner : 100.0f, R + 0.14f, w.z + R + 0.14f};
      wells.push_back(b);
    }
  }

  // A box that keeps out of the wheel wells.
  void panel(MeshWriter& w, Vec3 lo, Vec3 hi) {
    std::vector<Box3> parts{{lo, hi}};
    for (const Box3& cut : wells) {
      std::vector<Box3> next;
      for (const Box3& p : parts) subtract(p, cut, next);
      parts = std::move(next);
    }
    for (const Box3& p : parts) w.box((p.lo + p.hi) * 0.5f, p.hi - p.lo);
  }
  void solid(MeshWriter& w, Vec3 lo, Vec3 hi) { w.box((lo + hi) * 0.5f, hi - lo); }

  // A flared arch over a wheel: a curved band from the sill over the top of the tyre.
  void arch(const Vec3& hub) {
    float side = hub.x < 0 ? -1.0f : 1.0f;
    float x0 = std::fabs(hub.x) - s.wheelWidth * 0.5f - 0.04f, x1 = W * 0.5f;
    float ri = R + 0.1f, ro = R + 0.2f;
    float a0 = std::asin(clamp(bottom / ri, -1, 1)) - 0.15f;  // from just under the sill line
    const int steps = 14;
    MeshWriter& w = paint;
    Color keep = w.color;
    w.color = {0.12f, 0.12f, 0.12f};
    for (int i = 0; i < steps; ++i) {
      float t0 = a0 + (kPi - 2 * a0) * static_cast<float>(i) / steps;
      float t1 = a0 + (kPi - 2 * a0) * static_cast<float>(i + 1) / steps;
      // Angles from +z over the top to -z.
      auto at = [&](float t, float r, float x) { return Vec3{x * side, std::sin(t) * r, hub.z + std::cos(t) * r}; };
      Vec3 n0{0, std::sin(t0), std::cos(t0)}, n1{0, std::sin(t1), std::cos(t1)};
      uint32_t a = w.vert(at(t0, ro, x0), n0), b = w.vert(at(t1, ro, x0), n1), c = w.vert(at(t1, ro, x1), n1),
               d = w.vert(at(t0, ro, x1), n0);
      w.tri(a, b, c);
      w.tri(a, c, d);
      uint32_t e = w.vert(at(t0, ri, x0), -n0), f = w.vert(at(t1, ri, x0), -n1), g = w.vert(at(t1, ri, x1), -n1),
               h = w.vert(at(t0, ri, x1), -n0);
      w.tri(e, f, g);
      w.tri(e, g, h);
      Vec3 sideN{side, 0, 0};
      w.quad(at(t0, ri, x1), at(t1, ri, x1), at(t1, ro, x1), at(t0, ro, x1), sideN);
    }
    w.color = keep;
    out.arches.push_back(hub);
  }

  void frameAndAxles() {
    MeshWriter& w = paint;
    w.color = {0.09f, 0.09f, 0.10f};
    float rail = std::min(W * 0.22f, W * 0.5f - s.wheelWidth - 0.1f);
    for (int side = -1; side <= 1; side += 2)
      solid(w, {side * rail - 0.07f, bottom - 0.2f, -L * 0.5f + 0.25f},
            {side * rail + 0.07f, bottom, L * 0.5f - 0.25f});
    for (float z : {L * 0.3f, 0.0f, -L * 0.3f})
      solid(w, {-rail, bottom - 0.16f, z - 0.05f}, {rail, bottom - 0.04f, z + 0.05f});
    // An axle per pair of wheels, with its differential.
    std::vector<float> axles;
    for (const Vec3& h : s.wheels)
      if (std::none_of(axles.begin(), axles.end(), [&](float z) { return std::fabs(z - h.z) < 0.05f; }))
        axles.push_back(h.z);
    for (float z : axles) {
      float reach = 0;
      for (const Vec3& h : s.wheels)
        if (std::fabs(h.z - z) < 0.05f) reach = std::max(reach, std::fabs(h.x) - s.wheelWidth * 0.3f);
      w.color = {0.15f, 0.15f, 0.16f};
      w.tube({-reach, 0, z}, {reach, 0, z}, 0.07f, 0.07f, 10);
      w.box({0, 0, z}, {0.32f, 0.3f, 0.3f});
      // Springs from the axle up to the frame.
      for (int side = -1; side <= 1; side += 2)
        w.box({side * rail, (bottom - 0.2f) * 0.5f, z}, {0.1f, std::max(0.05f, bottom - 0.2f), 0.5f});
    }
  }

  // The cab from z0 to z1: lower part to the belt line, pillars, roof, glass, a dark inside.
  void cab(float z0, float z1, float roof, bool flatFront) {
    float cw = W * 0.95f * 0.5f;
    MeshWriter& w = paint;
    w.color = s.cab;
    panel(w, {-cw, bottom, z0}, {cw, belt, z1});
    float t = 0.07f;                                                        // pillar and roof thickness
    float setBack = flatFront ? 0.0f : std::min(0.35f, (z1 - z0) * 0.22f);  // the windscreen leans back
    // Roof, rounded at its edges.
    w.roundedBox({0, roof - t * 0.5f, (z0 + z1 - setBack) * 0.5f}, {cw * 2, t, z1 - z0 - setBack}, 0.05f, 0.01f);
    // Pillars: the front pair lean with the windscreen.
    for (int side = -1; side <= 1; side += 2) {
      float x = side * (cw - t * 0.5f);
      Vec3 a{x, belt, z1 - t * 0.5f}, b{x, roof - t, z1 - setBack - t * 0.5f};
      Vec3 mid = (a + b) * 0.5f;
      float lean = std::atan2(setBack, roof - t - belt) * kRad2Deg;
      w.box(mid, {t, (b - a).length(), t}, Quat::angleAxis(lean, Vec3::right()));
      solid(w, {x - t * 0.5f, belt, z0}, {x + t * 0.5f, roof - t, z0 + t});
      float bz = z0 + (z1 - z0) * 0.42f;  // the door pillar
      solid(w, {x - t * 0.5f, belt, bz - t * 0.5f}, {x + t * 0.5f, roof - t, bz + t * 0.5f});
    }
    // The back wall, round its small window: the chase camera sees the driver through it.
    {
      float wy0 = belt + (roof - belt) * 0.3f, wy1 = belt + (roof - belt) * 0.9f, wx = cw * 0.55f;
      float bz = z0 + t * 0.6f;
      solid(w, {-cw, belt, z0}, {cw, wy0, bz});
      solid(w, {-cw, wy1, z0}, {cw, roof - t, bz});
      solid(w, {-cw, wy0, z0}, {-wx, wy1, bz});
      solid(w, {wx, wy0, z0}, {cw, wy1, bz});
    }
    // Inside: the dash, two seats, the steering wheel.
    w.color = {0.08f, 0.08f, 0.09f};
    solid(w, {-cw + t, belt - 0.15f, z1 - 0.35f}, {cw - t, belt + 0.12f, z1 - 0.05f});
    float seatZ = z0 + (z1 - z0) * 0.32f;
    for (int side = -1; side <= 1; side += 2) {
      float x = side * cw * 0.45f;
      solid(w, {x - cw * 0.32f, belt - 0.3f, seatZ - 0.05f}, {x + cw * 0.32f, belt - 0.15f, seatZ + 0.45f});
      // Low backs, so the driver's shoulders and head show through the back window.
      solid(w, {x - cw * 0.32f, belt - 0.3f, seatZ - 0.15f}, {x + cw * 0.32f, belt + 0.2f, seatZ});
    }
    // The steering wheel comes with the driver figure, whose hands turn it (scripts/scenes/cab.py
    // puts it where the column ends: from belt + 0.2, z1 - 0.45 to belt + 0.16, z1 - 0.38).
    out.cab.seat = {-cw * 0.45f, belt - 0.15f, seatZ + 0.15f};
    out.cab.insideLo = {-cw + t, belt - 0.3f, z0 + t};
    out.cab.insideHi = {cw - t, roof - t, z1 - 0.35f};
    // Glass: windscreen, doors, back window.
    glass.color = {0.55f, 0.68f, 0.78f};
    {
      Vec3 a{0, belt, z1 - t * 0.5f}, b{0, roof - t, z1 - setBack - t * 0.5f};
      float lean = std::atan2(setBack, roof - t - belt) * kRad2Deg;
      glass.box((a + b) * 0.5f, {cw * 2 - t * 2, (b - a).length(), 0.02f}, Quat::angleAxis(lean, Vec3::right()));
    }
    for (int side = -1; side <= 1; side += 2)
      glass.box({side * (cw - t * 0.5f), (belt + roof - t) * 0.5f, (z0 + z1 - setBack) * 0.5f},
                {0.02f, roof - t - belt, z1 - z0 - setBack - t});
    glass.box({0, belt + (roof - belt) * 0.6f, z0 + t * 0.6f + 0.01f}, {cw * 1.1f, (roof - belt) * 0.6f, 0.02f});
    // Mirrors on arms from the front pillars, inside the truck's width.
    w.color = {0.1f, 0.1f, 0.1f};
    for (int side = -1; side <= 1; side += 2) {
      float x = side * (W * 0.5f - 0.05f);
      solid(w, {std::min(x, side * cw), belt + 0.12f, z1 - 0.1f}, {std::max(x, side * cw), belt + 0.16f, z1 - 0.06f});
      solid(w, {x - 0.04f, belt + 0.05f, z1 - 0.12f}, {x + 0.04f, belt + 0.35f, z1 - 0.02f});
    }
  }

  void bonnet(float z0, float z1) {
    float bw = W * 0.5f - 0.02f;
    MeshWriter& w = paint;
    w.color = s.body;
    panel(w, {-bw, bottom, z0}, {bw, belt - 0.18f, z1});
    // The top, rounded over its edges, dropping a little to the grille.
    std::vector<Box3> left;
    w.roundedBox({0, belt - 0.1f, (z0 + z1) * 0.5f}, {bw * 2 - 0.04f, 0.2f, z1 - z0}, 0.12f, 0.02f);
    // Grille and headlamps on the front face.
    w.color = {0.07f, 0.07f, 0.07f};
    solid(w, {-bw * 0.5f, bottom + 0.15f, z1}, {bw * 0.5f, belt - 0.1f, z1 + 0.02f});
    w.color = {0.7f, 0.7f, 0.72f};
    for (int k = 0; k < 4; ++k) {
      float y = bottom + 0.2f + (belt - bottom - 0.35f) * static_cast<float>(k) / 3;
      solid(w, {-bw * 0.48f, y, z1 + 0.02f}, {bw * 0.48f, y + 0.03f, z1 + 0.03f});
    }
    lamps(z1 + 0.03f, belt - 0.25f, bw);
  }

  void lamps(float z, float y, float halfWidth) {
    glow.color = {1.0f, 0.96f, 0.82f};
    for (int side = -1; side <= 1; side += 2) {
      float x = side * (halfWidth - 0.2f);
      glow.box({x, y, z}, {0.22f, 0.16f, 0.03f});
    }
  }

  void tailLamps(float z, float y) {
    glow.color = {0.95f, 0.12f, 0.08f};
    for (int side = -1; side <= 1; side += 2) glow.box({side * (W * 0.5f - 0.14f), y, z}, {0.14f, 0.2f, 0.03f});
  }

  void bumpers() {
    MeshWriter& w = paint;
    float fz = L * 0.5f;
    w.color = {0.16f, 0.16f, 0.17f};
    solid(w, {-W * 0.5f, bottom - 0.05f, fz - 0.22f}, {W * 0.5f, bottom + 0.22f, fz - 0.02f});
    solid(w, {-W * 0.5f + 0.05f, bottom - 0.05f, -fz + 0.01f}, {W * 0.5f - 0.05f, bottom + 0.18f, -fz + 0.2f});
    if (s.winch) {
      // The winch: a drum wound with cable between two end plates, ahead of the bumper.
      float y = bottom + 0.09f;
      float z = fz - 0.12f;
      w.color = {0.2f, 0.2f, 0.22f};
      for (int side = -1; side <= 1; side += 2)
        solid(w, {side * 0.28f - 0.04f, y - 0.13f, z - 0.12f}, {side * 0.28f + 0.04f, y + 0.13f, z + 0.12f});
      w.color = {0.55f, 0.55f, 0.52f};
      w.tube({-0.24f, y, fz - 0.02f - 0.1f}, {0.24f, y, fz - 0.02f - 0.1f}, 0.095f, 0.095f, 14, true, 6);
      w.color = {0.85f, 0.65f, 0.1f};
      solid(w, {-0.06f, y - 0.05f, fz - 0.05f}, {0.06f, y + 0.05f, fz});
    }
  }

  void exhaust(float z, float top) {
    MeshWriter& w = paint;
    float x = W * 0.5f - 0.16f;
    w.color = {0.72f, 0.72f, 0.74f};
    w.tube({x, belt - 0.2f, z}, {x, top, z}, 0.06f, 0.06f, 10);
    w.color = {0.05f, 0.05f, 0.05f};
    w.tube({x, top - 0.01f, z}, {x, top + 0.005f, z}, 0.045f, 0.045f, 10);
  }

  // An open bed with walls from z0 to z1; `floor` its height.
  void bed(float z0, float z1, float top) {
    MeshWriter& w = paint;
    float hw = W * 0.5f, t = 0.07f;
    float floor = bottom + (top - bottom) * 0.35f;
    w.color = s.body;
    panel(w, {-hw, bottom, z0}, {hw, floor, z1});
    for (int side = -1; side <= 1; side += 2)
      panel(w, {side < 0 ? -hw : hw - t, floor, z0}, {side < 0 ? -hw + t : hw, top, z1});
    solid(w, {-hw, floor, z0}, {hw, top, z0 + t});          // tailgate
    solid(w, {-hw, floor, z1 - t}, {hw, top + 0.05f, z1});  // front wall
    w.color = {0.2f, 0.17f, 0.14f};
    solid(w, {-hw + t, floor, z0 + t}, {hw - t, floor + 0.02f, z1 - t});
    // Top rails catch the light.
    w.color = {0.15f, 0.15f, 0.15f};
    for (int side = -1; side <= 1; side += 2)
      solid(w, {side * hw - (side > 0 ? t : 0), top, z0}, {side * hw + (side < 0 ? t : 0), top + 0.03f, z1});
  }

  void deck(float z0, float z1) {
    MeshWriter& w = paint;
    float hw = W * 0.5f;
    float y = bottom + (belt - bottom) * 0.45f;
    w.color = s.body;
    panel(w, {-hw, bottom, z0}, {hw, y - 0.08f, z1});
    w.color = {0.45f, 0.32f, 0.2f};  // planks
    int planks = 6;
    for (int k = 0; k < planks; ++k) {
      float x0 = -hw + (2 * hw) * static_cast<float>(k) / static_cast<float>(planks);
      solid(w, {x0 + 0.01f, y - 0.08f, z0}, {x0 + 2 * hw / static_cast<float>(planks) - 0.01f, y, z1});
    }
    w.color = {0.12f, 0.12f, 0.12f};
    for (int side = -1; side <= 1; side += 2)
      for (int k = 0; k < 4; ++k) {
        float z = z0 + 0.1f + (z1 - z0 - 0.2f) * static_cast<float>(k) / 3;
        solid(w, {side * hw - (side > 0 ? 0.06f : 0), y, z - 0.03f},
              {side * hw + (side < 0 ? 0.06f : 0), belt + 0.2f, z + 0.03f});
      }
    w.color = s.body;
    solid(w, {-hw, y, z1 - 0.08f}, {hw, belt + 0.35f, z1});  // headboard
  }

  // A tall box body (van or tipper) from z0 to z1, its top at `top`.
  void boxBody(float z0, float z1, float top, bool tipper) {
    MeshWriter& w = paint;
    float hw = W * 0.5f;
    w.color = s.body;
    if (!tipper) {
      panel(w, {-hw, bottom, z0}, {hw, top, z1});
      w.color = {0.1f, 0.1f, 0.1f};
      solid(w, {-0.01f, bottom + 0.2f, z0 - 0.01f}, {0.01f, top - 0.1f, z0});  // the doors' seam
      for (int side = -1; side <= 1; side += 2) {
        w.color = {0.75f, 0.75f, 0.7f};
        solid(w, {side * hw * 0.5f - 0.04f, (bottom + top) * 0.5f, z0 - 0.02f},
              {side * hw * 0.5f + 0.04f, (bottom + top) * 0.5f + 0.2f, z0});
      }
      return;
    }
    float floor = bottom + 0.15f;
    panel(w, {-hw, bottom, z0}, {hw, floor, z1});
    // A tipper: sides set in a little, thick ribs standing out to the full width.
    for (int side = -1; side <= 1; side += 2)
      panel(w, {side < 0 ? -hw + 0.04f : hw - 0.13f, floor, z0}, {side < 0 ? -hw + 0.13f : hw - 0.04f, top, z1});
    solid(w, {-hw, floor, z1 - 0.1f}, {hw, top + 0.25f, z1});
    solid(w, {-hw, floor, z0}, {hw, top - 0.1f, z0 + 0.09f});
    solid(w, {-hw, top + 0.15f, z1 - 0.1f}, {hw, top + 0.25f, z1 + 0.5f});  // the cab guard
    w.color = {0.14f, 0.14f, 0.14f};
    for (int side = -1; side <= 1; side += 2)
      for (int k = 0; k < 3; ++k) {
        float z = z0 + 0.3f + (z1 - z0 - 0.6f) * static_cast<float>(k) / 2;
        panel(w, {side < 0 ? -hw : hw - 0.13f, floor, z - 0.05f}, {side < 0 ? -hw + 0.13f : hw, top, z + 0.05f});
      }
    w.color = {0.22f, 0.18f, 0.13f};
    solid(w, {-hw + 0.09f, floor, z0 + 0.09f},
          {hw - 0.09f, floor + (top - floor) * 0.6f, z1 - 0.1f});  // a load of earth
  }
};

}  // namespace

TruckModel buildTruck(const TruckShape& shape) {
  TruckModel out;
  Builder b(shape, out);
  const float L = b.L, front = L * 0.5f, back = -L * 0.5f;
  const float cabLen = clamp(L * 0.27f, 1.3f, 2.1f);
  const float cabH = shape.size.y * 0.92f;
  b.frameAndAxles();
  for (const Vec3& h : shape.wheels) b.arch(h);
  b.bumpers();
  const std::string& st = shape.style;
  if (st == "cabover" || st == "sixwheel") {
    float z1 = front - 0.22f, z0 = z1 - cabLen;
    float roof = b.belt + cabH * 1.1f;
    b.cab(z0, z1, roof, true);
    b.lamps(z1 + 0.01f, b.bottom + 0.35f, b.W * 0.5f);
    b.paint.color = {0.07f, 0.07f, 0.07f};
    b.solid(b.paint, {-b.W * 0.3f, b.bottom + 0.25f, z1}, {b.W * 0.3f, b.bottom + 0.5f, z1 + 0.02f});
    if (st == "sixwheel")
      b.boxBody(back + 0.2f, z0 - 0.15f, b.belt + cabH * 0.6f, true);
    else
      b.boxBody(back + 0.2f, z0 - 0.12f, roof + 0.1f, false);
    b.exhaust(z0 - 0.07f, roof + 0.35f);
  } else {
    float bonnetLen = st == "longnose" ? L * 0.34f : L * 0.25f;
    float bz1 = front - 0.22f, bz0 = bz1 - bonnetLen;
    float cz1 = bz0, cz0 = cz1 - cabLen;
    float roof = b.belt + cabH;
    b.bonnet(bz0, bz1);
    b.cab(cz0, cz1, roof, false);
    if (st == "flatbed")
      b.deck(back + 0.2f, cz0 - 0.05f);
    else
      b.bed(back + 0.2f, cz0 - 0.05f, b.belt);
    b.exhaust(cz0 - 0.07f, roof + (st == "longnose" ? 0.5f : 0.2f));
  }
  b.tailLamps(back + 0.19f, b.belt - 0.2f);
  // The bounds of everything drawn.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshData* m : {&out.parts.opaque, &out.parts.glass, &out.parts.glow})
    for (const Vertex& v : m->vertices) {
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
  out.lo = lo;
  out.hi = hi;
  return out;
}

}  // namespace mh
