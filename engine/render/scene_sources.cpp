// The scene's camera, ground and lines, read from the components that hold them.
#include <cstring>

#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/polyline.h"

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

void gatherLines(const Engine& engine, std::vector<DrawLine>& out) {
  for (const Polyline* p : engine.findObjectsOfType<Polyline>()) {
    if (p->positions.size() < 2 || p->color.a <= 0) continue;
    out.push_back({p->positions, p->startWidth, p->endWidth, p->color});
  }
}

}  // namespace mh
