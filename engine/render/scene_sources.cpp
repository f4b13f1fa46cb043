// The scene's camera, ground and lines, read from the components that hold them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/looks.h"
#include "engine/render/polyline.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

bool findMainView(const Engine& engine, ViewSetup& view) {
  // Camera::main only reads; it takes the engine by reference for its callers' sake.
  Camera* cam = Camera::main(const_cast<Engine&>(engine));
  if (!cam) return false;
  view.eye = cam->transform().position();
  view.rotation = cam->transform().rotation();
  view.fovY = cam->fieldOfView;
  view.minAspect = cam->minAspect;
  view.nearZ = cam->nearClip;
  view.farZ = cam->farClip;
  view.fromCamera = true;
  return true;
}

namespace {

// Cheap to compute each frame, and different whenever the heights are rebuilt.
uint64_t revisionOf(const Heightfield& h) {
  const auto& d = h.heights();
  uint64_t r = d.size() * 1000003u + static_cast<uint64_t>(h.resolution);
  for (size_t i : {size_t{0}, d.size() / 3, d.size() / 2, d.size() * 2 / 3, d.size() ? d.size() - 1 : 0}) {
    if (i >= d.size()) continue;
    uint32_t bits;
    std::memcpy(&bits, &d[i], sizeof bits);
    r = r * 31 + bits;
  }
  uint32_t sx, sz;
  std::memcpy(&sx, &h.size.x, 4);
  std::memcpy(&sz, &h.size.z, 4);
  return r * 31 + sx * 7 + sz;
}

}  // namespace

void gatherGrounds(const Engine& engine, std::vector<DrawGround>& out) {
  for (const Heightfield* h : engine.findObjectsOfType<Heightfield>()) {
    int n = h->resolution;
    if (n < 2 || h->heights().size() < static_cast<size_t>(n) * static_cast<size_t>(n)) continue;
    DrawGround g;
    g.key = h;
    g.revision = revisionOf(*h);
    // The grid's corner sits at the object's position; rotation and scale do not apply.
    g.model = Mat4::trs(h->transform().position(), Quat::identity(), Vec3::one());
    if (const GroundLook* look = h->gameObject().getComponent<GroundLook>(); look && look->enabled()) {
      g.decorated = true;
      GroundStyle& st = g.style;
      // The grid's own axes start at its corner, so the route sits at the middle plus routeX.
      st.routeX = h->size.x * 0.5f + look->routeX;
      st.routeBend = look->routeBend;
      st.rutGauge = look->rutGauge;
      st.clearance = look->clearance;
      st.snowLine = look->snowLine;
      st.trees = look->trees;
      st.rocks = look->rocks;
      st.tufts = look->tufts;
      st.horizon = look->horizon;
      st.seed = h->seed;
      uint32_t bits;
      for (float f : {st.routeX, st.rutGauge, st.clearance, st.snowLine}) {
        std::memcpy(&bits, &f, 4);
        g.revision = g.revision * 131 + bits;
      }
      for (float f : st.routeBend) {
        std::memcpy(&bits, &f, 4);
        g.revision = g.revision * 131 + bits;
      }
      g.revision = g.revision * 131 + static_cast<uint64_t>(st.trees * 7 + st.rocks * 11 + st.tufts * 13) +
                   (st.horizon ? 1u : 0u);
    }
    g.grid = [h, n] {
      GroundGrid grid;
      grid.cols = grid.rows = n;
      grid.spacingX = h->size.x / static_cast<float>(n - 1);
      grid.spacingZ = h->size.z / static_cast<float>(n - 1);
      grid.heights = h->heights();
      grid.kinds.reserve(h->kinds().size());
      for (GroundKind k : h->kinds()) grid.kinds.push_back(static_cast<uint8_t>(k));
      return grid;
    };
    out.push_back(std::move(g));
  }
}

void gatherModels(const Engine& engine, std::vector<DrawModel>& out) {
  for (const TruckLook* look : engine.findObjectsOfType<TruckLook>()) {
    const GameObject& obj = look->gameObject();
    TruckShape shape = look->shape();
    // The arches go where the truck's wheels are across and along it; their height moves
    // with the springs, so the rest line (y 0) stands for it.
    auto hub = [&shape](const GameObject& w) {
      Vec3 p = w.transform().localPosition();
      shape.wheels.push_back({std::round(p.x * 1000) / 1000, 0, std::round(p.z * 1000) / 1000});
    };
    if (const auto* v = obj.getComponent<VehicleController>()) {
      for (const auto& w : v->wheels)
        if (w && w->parentObject() == &obj) hub(*w);
    } else {
      for (const auto& ch : obj.childrenOwned())
        if (ch->name.rfind("Wheel", 0) == 0) hub(*ch);
    }
    uint64_t r = std::hash<std::string>{}(shape.style);
    auto mix = [&r](float f) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      r = r * 1000003u + bits;
    };
    for (float f : {look->hubHeight, shape.size.x, shape.size.y, shape.size.z, shape.bottom, shape.wheelDiameter,
                    shape.wheelWidth, shape.body.r, shape.body.g, shape.body.b, shape.cab.r, shape.cab.g, shape.cab.b})
      mix(f);
    for (const Vec3& w : shape.wheels) {
      mix(w.x);
      mix(w.z);
    }
    r = r * 2 + (shape.winch ? 1 : 0);
    const Transform& t = obj.transform();
    DrawModel m;
    m.key = look;
    m.revision = r;
    m.model = Mat4::trs(t.position(), t.rotation(), t.lossyScale()) *
              Mat4::trs({0, look->hubHeight, 0}, Quat::identity(), Vec3::one());
    m.build = [shape] { return buildTruck(shape).parts; };
    // The body colour's alpha is the model's material alpha: a ghost truck is see-through.
    m.alpha = std::clamp(look->bodyColor.a, 0.0f, 1.0f);
    out.push_back(std::move(m));
  }
}

void gatherLines(const Engine& engine, std::vector<DrawLine>& out) {
  for (const Polyline* p : engine.findObjectsOfType<Polyline>()) {
    if (p->positions.size() < 2 || p->color.a <= 0) continue;
    out.push_back({p->positions, p->startWidth, p->endWidth, p->minPixels, p->color});
  }
}

}  // namespace mh
