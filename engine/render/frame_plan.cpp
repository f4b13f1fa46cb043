/*
 * Turns a draw list into a frame plan in memory: gatherBatches picks a level of detail for the
 * shapes, ground strips and scenery, and files each instance under a batch of equal mesh and
 * state. planFrame then culls each batch against the view, the fog and the sun's box, and copies
 * the survivors into one shared instance array, where a batch knows its share only as index runs.
 * The batches must be complete before that copy, because the runs and the draw order refer to
 * instances and batches by position. The small level and fog functions hold the thresholds, while
 * buildRibbons separately turns polylines into a mesh facing the eye.
 */
#include "engine/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/camera.h"

namespace mh {

namespace {

// Maps the box to -1..1 on each axis, looking down -z: with n = 1 and f = 300, z = -1 lands on -1
// and z = -300 on +1.
Mat4 ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.at(0, 0) = 2 / (r - l);
  o.at(1, 1) = 2 / (t - b);
  o.at(2, 2) = -2 / (f - n);
  o.at(0, 3) = -(r + l) / (r - l);
  o.at(1, 3) = -(t + b) / (t - b);
  o.at(2, 3) = -(f + n) / (f - n);
  return o;
}

// The lengths of the matrix's first three columns are its scales along x, y and z. Taking the
// largest keeps a bounding sphere big enough under uneven scaling.
float largestScale(const Mat4& model) {
  float sx = Vec3{model.m[0], model.m[1], model.m[2]}.length(), sy = Vec3{model.m[4], model.m[5], model.m[6]}.length(),
        sz = Vec3{model.m[8], model.m[9], model.m[10]}.length();
  return std::max(sx, std::max(sy, sz));
}

// Batches of the frame, keyed by mesh and state, in the order they were first asked for.
class BatchSet {
 public:
  std::vector<Batch> batches;

  // Finds the batch for this mesh and state or appends a new one. The reference points into a
  // vector, so a later call that adds a batch may leave it dangling: finish with one batch before
  // asking for the next. Order, reach and receive are not part of the key, so callers set them on
  // the returned batch and every user of that batch shares them.
  Batch& of(const MeshBounds* mesh, bool shadow, bool blend, bool twoSided, bool mirrored, int pattern, int material,
            int part = -1) {
    // The key packs its small fields by multiplication, so each must stay in its range or it
    // spills into the next: material below 4, pattern below 16, and part + 1 below 1024. The + 1
    // lets part -1, the whole mesh, become 0.
    uint64_t key = ((reinterpret_cast<uintptr_t>(mesh) * 16 + (shadow ? 1 : 0) + (blend ? 2 : 0) + (twoSided ? 4 : 0) +
                     (mirrored ? 8 : 0)) *
                        64 +
                    static_cast<uint64_t>(pattern * 4 + material)) *
                       1024 +
                   static_cast<uint64_t>(part + 1);
    auto it = index_.find(key);
    if (it != index_.end()) return batches[it->second];
    index_[key] = batches.size();
    Batch b;
    b.mesh = b.shadowMesh = mesh;
    b.shadow = shadow;
    b.blend = blend;
    b.twoSided = twoSided;
    b.mirrored = mirrored;
    b.pattern = pattern;
    b.material = material;
    b.part = part;
    batches.push_back(std::move(b));
    return batches.back();
  }

  // Appends one entry to items and one to spheres. The two lists must stay parallel, since
  // planFrame tests spheres[i] to decide about items[i].
  static void add(Batch& b, const Mat4& model, Color c, Vec2 texOffset) {
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = c.a;
    in.params[0] = texOffset.x;
    in.params[1] = texOffset.y;
    in.params[2] = static_cast<float>(b.pattern);
    in.params[3] = static_cast<float>(b.material);
    b.items.push_back(in);
    // A sphere around the mesh, scaled by the largest axis.
    const bool whole = b.part < 0;
    const MeshBounds& m = *b.mesh;
    Vec3 centre = model.transformPoint(whole ? m.centre : m.parts[static_cast<size_t>(b.part)].centre);
    float radius = whole ? m.radius : m.parts[static_cast<size_t>(b.part)].radius;
    b.spheres.push_back({centre, radius * largestScale(model)});
  }

 private:
  std::unordered_map<uint64_t, size_t> index_;
};

// Shapes, models and grounds (with their dressing) into batches, each at its level of detail.
void gatherBatches(const DrawList& list, const PlanMeshes& meshes, const PlanOptions& o, BatchSet& set,
                   FramePlan& plan) {
  const ViewSetup& v = list.view;
  float aspect = o.height > 0 ? static_cast<float>(o.width) / static_cast<float>(o.height) : 1;
  // How far an instance's nearest side is from the eye, from its matrix (unit meshes).
  auto distanceOf = [&](const Mat4& model) {
    return (Vec3{model.m[12], model.m[13], model.m[14]} - v.eye).length() - 0.87f * largestScale(model);
  };
  // Pixels a metre spans at a metre from the eye.
  const float focalPx = static_cast<float>(o.sceneHeight) * 0.5f /
                        std::tan(fitFieldOfView(v.fovY, v.minAspect, aspect) * 0.5f * kDeg2Rad);
  // Example: a log scaled 0.3 x 0.3 x 6 sorts to a middle value of 0.3. With focalPx at 600 and a
  // distance of 10 m it spans 18 pixels, which primitiveLevel takes as coarse. The floor of 0.01
  // covers an eye inside the shape, where the distance is zero or negative.
  auto pixelsOf = [&](const Mat4& model, float distance) {
    float s[3] = {Vec3{model.m[0], model.m[1], model.m[2]}.length(), Vec3{model.m[4], model.m[5], model.m[6]}.length(),
                  Vec3{model.m[8], model.m[9], model.m[10]}.length()};
    std::sort(s, s + 3);
    // The middle axis: a log's thickness, not its length, says how round it must be.
    return s[1] * focalPx / std::max(distance, 0.01f);
  };
  auto primitive = [&](PrimitiveKind kind, float distance, float pixels) {
    int level = primitiveLevel(kind, distance, pixels, meshes.primitiveLevels(kind));
    return meshes.primitives[static_cast<int>(kind)][level];
  };
  auto caster = [&](PrimitiveKind kind, const MeshBounds* drawn) {
    if (kind == PrimitiveKind::Tree || kind == PrimitiveKind::Rock) return drawn;
    return meshes.shadows[static_cast<int>(kind)];
  };

  for (const auto& m : list.meshes) {
    float dist = distanceOf(m.model);
    const MeshBounds* mesh = primitive(m.kind, dist, pixelsOf(m.model, dist));
    const MeshBounds* shadowMesh = caster(m.kind, mesh);
    bool blend = m.color.a < 0.99f;
    int material = m.texture == TexturePattern::Mud ? kGlossy : kLit;
    // Blended shapes cast no shadow and show both faces. The shadow flag is part of the key, so
    // casting and non-casting shapes of one mesh land in separate batches.
    Batch& b = set.of(mesh, m.castShadow && !blend && shadowMesh, blend, primitiveTwoSided(m.kind) || blend, m.mirrored,
                      static_cast<int>(m.texture), material);
    if (shadowMesh) b.shadowMesh = shadowMesh;
    BatchSet::add(b, m.model, m.color, m.textureOffset);
  }

  for (size_t i = 0; i < list.models.size() && i < meshes.models.size(); ++i) {
    const DrawModel& dm = list.models[i];
    const PlanMeshes::Model& mm = meshes.models[i];
    // A see-through model (a ghost) is blended whole and casts no shadow.
    const bool see = dm.alpha < 0.99f;
    // Every model has up to three batches. The glow is unlit and casts nothing, and the glass is
    // blended even on a solid model: at alpha 0.5 its opacity becomes 0.38 x 0.5 = 0.19.
    BatchSet::add(set.of(mm.opaque, !see, see, false, false, 0, kLit), dm.model, {1, 1, 1, dm.alpha}, {});
    if (mm.glow) BatchSet::add(set.of(mm.glow, false, see, false, false, 0, kUnlit), dm.model, {1, 1, 1, dm.alpha}, {});
    if (mm.glass)
      BatchSet::add(set.of(mm.glass, false, true, true, false, 0, kGlossy), dm.model, {1, 1, 1, 0.38f * dm.alpha}, {});
  }

  for (size_t gi = 0; gi < list.grounds.size() && gi < meshes.grounds.size(); ++gi) {
    const DrawGround& gr = list.grounds[gi];
    const PlanMeshes::Ground& c = meshes.grounds[gi];
    const int groundPattern = static_cast<int>(TexturePattern::Ground);
    Vec3 at{gr.model.m[12], gr.model.m[13], gr.model.m[14]};
    for (int strip = 0; strip < c.strips; ++strip) {
      // Parts are stored strip by strip, with all the levels of a strip together, so strip 2 of a
      // five-level ground starts at part 10 and its level 3 is part 13. The first level's box
      // serves to measure the distance, and it is only shifted by the ground's translation, so
      // rotation or scale in the model would not be reflected here.
      const auto& box = c.mesh->parts[static_cast<size_t>(strip * c.levels)];
      Vec3 lo = box.lo + at, hi = box.hi + at;
      // The gap on each axis is zero while the eye is within the box's span: for x from 10 to 20,
      // an eye at 4 gives 6, at 15 gives 0 and at 23 gives 3. Its length is the distance to the
      // nearest point of the box.
      Vec3 gap{std::max({lo.x - v.eye.x, 0.0f, v.eye.x - hi.x}), std::max({lo.y - v.eye.y, 0.0f, v.eye.y - hi.y}),
               std::max({lo.z - v.eye.z, 0.0f, v.eye.z - hi.z})};
      int level = groundLevel(gap.length(), c.cellX, c.levels);
      Batch& ground = set.of(c.mesh, false, false, false, false, groundPattern, kLit, strip * c.levels + level);
      ground.order = 2;
      BatchSet::add(ground, gr.model, {1, 1, 1, 1}, {});
    }
    ++plan.grounds;
    if (!o.decor) continue;
    if (c.horizon) {
      // Far off, beyond the shadow map and too far for detail: plain vertex colours.
      for (int part = 0; part < static_cast<int>(c.horizon->parts.size()); ++part) {
        Batch& country = set.of(c.horizon, false, false, false, false, 0, kLit, part);
        country.order = 3;
        country.receive = false;
        BatchSet::add(country, gr.model, {1, 1, 1, 1}, {});
      }
    }
    const float density = clamp01(o.sceneryDensity);
    uint32_t vary = 1;
    // A repeatable pseudo-random shade: the sequence restarts at 1 for each ground, so the tints
    // do not flicker between frames. Trees, rocks and tufts draw from it in turn, so changing the
    // number of trees also shifts the shades of the rest. The top 24 bits give t in 0..1 (1
    // excluded), and green varies by up to 5% either way.
    auto tint = [&vary](float lo, float hi) {
      vary = vary * 1664525u + 1013904223u;
      float t = static_cast<float>(vary >> 8) / 16777216.0f;
      float k = lo + (hi - lo) * t;
      return Color{k, k * (0.95f + 0.1f * t), k, 1};
    };
    static const std::vector<Mat4> kNone;
    const std::vector<Mat4>& trees = c.trees ? *c.trees : kNone;
    const std::vector<Mat4>& rocks = c.rocks ? *c.rocks : kNone;
    const std::vector<Mat4>& tufts = c.tufts ? *c.tufts : kNone;
    for (size_t i = 0; i < trees.size(); ++i) {
      Color shade = tint(0.8f, 1.15f);  // drawn for every item, so the kept ones keep their shades
      if (!sceneryKept(i, density)) continue;
      Mat4 world = gr.model * trees[i];
      // Trees keep their own size (8 m): the distance is to the trunk less their reach.
      float dist = (Vec3{world.m[12], world.m[13], world.m[14]} - v.eye).length() - 4.0f;
      // The huge pixel count switches off the size test, so distance alone picks a tree's level.
      Batch& b = set.of(primitive(PrimitiveKind::Tree, dist, 1e9f), true, false, false, false, 0, kLit);
      b.order = 1;
      BatchSet::add(b, world, shade, {});
    }
    for (size_t i = 0; i < rocks.size(); ++i) {
      Color shade = tint(0.85f, 1.1f);
      if (!sceneryKept(i, density)) continue;
      Mat4 world = gr.model * rocks[i];
      float dist = distanceOf(world);
      const MeshBounds* mesh = primitive(PrimitiveKind::Rock, dist, pixelsOf(world, dist));
      BatchSet::add(set.of(mesh, true, false, false, false, 0, kLit), world, shade, {});
    }
    // One batch serves the tufts of all grounds. The reference stays valid through the loop below
    // because nothing there asks the set for another batch.
    Batch& tuftBatch =
        set.of(meshes.primitives[static_cast<int>(PrimitiveKind::Tuft)][0], false, false, true, false, 0, kLit);
    tuftBatch.reach = 45;  // too small to see farther
    for (size_t i = 0; i < tufts.size(); ++i) {
      Color shade = tint(0.85f, 1.15f);
      if (sceneryKept(i, density)) BatchSet::add(tuftBatch, gr.model * tufts[i], shade, {});
    }
  }
}

}  // namespace

// Each plane is the matrix's last row plus or minus one of the first three, which is the clip test
// -w <= x, y, z <= w written as planes. Dividing by the normal's length makes the plane value a
// true distance, as sees() needs to compare it with a radius.
Frustum Frustum::of(const Mat4& m) {
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float sign = i % 2 ? -1.0f : 1.0f;
    for (int c = 0; c < 4; ++c) f.planes[i][c] = m.at(3, c) + sign * m.at(row, c);
    float len =
        std::sqrt(f.planes[i][0] * f.planes[i][0] + f.planes[i][1] * f.planes[i][1] + f.planes[i][2] * f.planes[i][2]);
    if (len > 0)
      for (float& c : f.planes[i]) c /= len;
  }
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass although
// it is outside, which costs a draw but never drops something visible.
bool Frustum::sees(const BoundingSphere& s) const {
  for (const auto& p : planes)
    if (p[0] * s.centre.x + p[1] * s.centre.y + p[2] * s.centre.z + p[3] < -s.radius) return false;
  return true;
}

// The sphere is centred on the bounding box with half its diagonal as radius, so a 2 x 2 x 1 box
// gives 1.5. Parts keep the order of the runs, which the ground's strip and level arithmetic
// relies on. An empty run collapses to a point at the origin instead of keeping the inverted start
// values.
void MeshBounds::setBounds(const MeshData& m, const std::vector<IndexRun>& runs) {
  parts.clear();
  for (const IndexRun& r : runs) {
    Vec3 plo{1e30f, 1e30f, 1e30f}, phi{-1e30f, -1e30f, -1e30f};
    for (size_t k = r.first; k < r.first + r.count; ++k) {
      const Vertex& v = m.vertices[m.indices[k]];
      plo = {std::min(plo.x, v.px), std::min(plo.y, v.py), std::min(plo.z, v.pz)};
      phi = {std::max(phi.x, v.px), std::max(phi.y, v.py), std::max(phi.z, v.pz)};
    }
    if (!r.count) plo = phi = Vec3{};
    parts.push_back({static_cast<int>(r.first), static_cast<int>(r.count), (plo + phi) * 0.5f,
                     (phi - plo).length() * 0.5f, plo, phi});
  }
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const Vertex& v : m.vertices) {
    lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
    hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
  }
  centre = m.vertices.empty() ? Vec3{} : (lo + hi) * 0.5f;
  radius = m.vertices.empty() ? 0 : (hi - lo).length() * 0.5f;
  count = static_cast<int>(m.indices.size());
}

// Counts levels up to the first null, so a mesh after a gap is ignored. It returns at least 1,
// even when the first entry is null.
int PlanMeshes::primitiveLevels(PrimitiveKind kind) const {
  const auto& levels = primitives[static_cast<int>(kind)];
  int n = 0;
  while (n < 3 && levels[n]) ++n;
  return std::max(n, 1);
}

// Either test alone is enough to coarsen: a rock 30 m away goes to level 1 even at 100 pixels,
// while a tree there stays full. With only two levels, anything past 70 m falls through to level
// 1.
int primitiveLevel(PrimitiveKind kind, float distance, float pixels, int levels) {
  if (levels >= 3 && (distance > 70 || pixels < 10)) return 2;
  float far = kind == PrimitiveKind::Rock ? 25.0f : kind == PrimitiveKind::Tree ? 45.0f : 30.0f;
  return levels >= 2 && (distance > far || pixels < 24) ? 1 : 0;
}

// Takes the coarsest level reached before the columns grow too far apart: at 100 m they may be up
// to 1.2 m apart. Within kGroundFullDetail the loop never starts.
int groundLevel(float distance, float cellX, int levels) {
  int level = 0;
  while (level + 1 < levels && distance > kGroundFullDetail &&
         static_cast<float>(GroundLods::stride(level + 1)) * cellX <= distance * 0.012f)
    ++level;
  return level;
}

// Example at density 0.5: items 0 to 4 give 0, 0.618, 0.236, 0.854 and 0.472, so 0, 2 and 4 stay.
// Raising the density only adds items, 0 keeps none and 1 keeps all.
bool sceneryKept(size_t i, float density) {
  float t = static_cast<float>(i) * 0.618034f;
  return t - std::floor(t) < density;
}

Vec3 sunDirection() { return Vec3{-0.45f, 0.82f, -0.36f}.normalized(); }

// The far plane is held to 60..500 m and the setting to at least 0.01, so the density stays above
// zero and planFrame can divide by it.
float fogDensityOf(const ViewSetup& v, const Lighting& light) {
  return 1.6f / std::max(60.0f, std::min(v.farZ, 500.0f)) * std::max(light.fogDensity, 0.01f);
}

// With a reach of 60 m the centre is 25.2 m ahead and the half-width 30 m, so along the view the
// map covers from 4.8 m behind the eye to 55.2 m ahead.
Mat4 fitShadowMap(const ViewSetup& v, Vec3 toSun) {
  float reach = std::min(v.farZ, 60.0f);
  Vec3 focus = v.eye + v.forward() * (reach * 0.42f);
  float radius = reach * 0.5f;
  // The light stands 150 m up the sun's way, which puts the focus about midway in the 1..300 depth
  // range. A nearly vertical sun needs another up vector, as one parallel to the line of sight
  // gives no sideways axis.
  Mat4 lightView = Mat4::lookAt(focus + toSun * 150, focus, std::fabs(toSun.y) > 0.99f ? Vec3::forward() : Vec3::up());
  return ortho(-radius, radius, -radius, radius, 1, 300) * lightView;
}

FramePlan planFrame(const DrawList& list, const PlanMeshes& meshes, const PlanOptions& o) {
  FramePlan plan;
  const ViewSetup& v = list.view;
  float aspect = o.height > 0 ? static_cast<float>(o.width) / static_cast<float>(o.height) : 1;
  plan.viewProj = v.projection(aspect) * v.view();
  plan.toSun = sunDirection();
  plan.fogColor = {list.light.fogColor.r, list.light.fogColor.g, list.light.fogColor.b};
  plan.fogDensity = fogDensityOf(v, list.light);

  BatchSet set;
  gatherBatches(list, meshes, o, set, plan);
  plan.batches = std::move(set.batches);

  plan.shadows = o.shadows;
  if (plan.shadows) plan.lightViewProj = fitShadowMap(v, plan.toSun);

  // Culling: by the view's frustum, and past where the fog hides everything; casters by the
  // shadow map's box.
  Frustum view = Frustum::of(plan.viewProj), light = Frustum::of(plan.lightViewProj);
  // Solves exp(-(density x distance)^2) = 0.02, or distance = 1.978 / density. At a density of
  // 0.0032 that is about 618 m.
  float fogReach = std::sqrt(-std::log(0.02f)) / plan.fogDensity;  // the fog is 98% thick here
  std::vector<std::pair<float, size_t>> seen;
  for (Batch& b : plan.batches) {
    // Each batch writes its main run and then its shadow run, back to back. If 4 items are seen
    // and 6 cast, the first batch has mainFirst 0 and shadowFirst 4, and the next batch starts at
    // 10.
    b.mainFirst = static_cast<int>(plan.instances.size());
    seen.clear();
    for (size_t i = 0; i < b.items.size(); ++i) {
      const BoundingSphere& sp = b.spheres[i];
      float dist = (sp.centre - v.eye).length() - sp.radius;
      if (o.culling && (!view.sees(sp) || dist > std::min(fogReach, b.reach))) {
        ++plan.culled;
        continue;
      }
      seen.push_back({dist, i});
    }
    // Nearest first, so what stands behind fails the depth test (blended ones: farthest first).
    if (b.blend)
      std::sort(seen.begin(), seen.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    else
      std::sort(seen.begin(), seen.end());
    for (const auto& [dist, i] : seen) plan.instances.push_back(b.items[i]);
    // Wholly outside the sun's map, everything is lit: the lookup is left out (the ground far
    // off, the trees past the map), with the same pixels.
    if (plan.shadows && b.receive && o.culling)
      b.receive = std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return light.sees(b.spheres[s.second]); });
    // The nearest item sits at the end of the far-to-near list for blended batches and at the
    // front for the others. An empty batch gets 0 and sorts early, but has nothing to draw.
    b.nearest = seen.empty() ? 0 : b.blend ? seen.back().first : seen.front().first;
    b.mainCount = static_cast<int>(plan.instances.size()) - b.mainFirst;
    plan.meshes += b.mainCount;
    // Casters are picked from all items, not from the seen ones, because something outside the
    // view can still throw its shadow into it. An item may therefore appear twice in the instance
    // array.
    b.shadowFirst = static_cast<int>(plan.instances.size());
    if (plan.shadows && b.shadow)
      for (size_t i = 0; i < b.items.size(); ++i)
        if (!o.culling || light.sees(b.spheres[i])) plan.instances.push_back(b.items[i]);
    b.shadowCount = static_cast<int>(plan.instances.size()) - b.shadowFirst;
    plan.shadowCasters += b.shadowCount;
  }

  // Near and small things first, the ground and the country after: what they hide behind the
  // truck and the trees fails the depth test before its shading runs. Within a kind, nearest
  // first too: the pieces of the ground in front cover those behind.
  for (size_t i = 0; i < plan.batches.size(); ++i) plan.drawOrder.push_back(i);
  // Only indices are sorted, so the batches and their runs stay in place. Ties keep the order in
  // which the batches were created.
  std::stable_sort(plan.drawOrder.begin(), plan.drawOrder.end(), [&](size_t a, size_t b) {
    const Batch &x = plan.batches[a], &y = plan.batches[b];
    return x.order != y.order ? x.order < y.order : x.nearest < y.nearest;
  });
  return plan;
}

MeshData buildRibbons(const std::vector<DrawLine>& lines, Vec3 eye, float fovY, int& drawn) {
  MeshData rib;
  drawn = 0;
  for (const auto& l : lines) {
    size_t n = l.points.size();
    // A line needs two points for a direction, and this also keeps n - 1 below from being zero.
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      Vec3 a = l.points[i];
      // Each point looks toward the next one, and the last reuses the direction of the segment
      // before it.
      Vec3 dir = (i + 1 < n ? l.points[i + 1] - a : a - l.points[i - 1]).normalized();
      Vec3 side = cross(dir, eye - a).normalized();
      float t = static_cast<float>(i) / static_cast<float>(n - 1);
      float wdt = (l.startWidth + (l.endWidth - l.startWidth) * t) * 0.5f;
      if (l.minPixels > 0) {
        // Half of minPixels / 720 of the view's height at this distance.
        float atDistance = (eye - a).length() * std::tan(fovY * 0.5f * kDeg2Rad);
        // Example: 2 pixels at 100 m with a 60 degree view gives 2 / 720 x 57.7 = 0.16 m. This is
        // a half-width, like wdt, so the ribbon is 0.32 m across.
        wdt = std::max(wdt, l.minPixels / 720.0f * atDistance);
      }
      // Each point adds three vertices, so the next point's begin at base + 3. A segment joins the
      // two rows with four triangles, and the last point adds none.
      auto base = static_cast<uint32_t>(rib.vertices.size());
      Vec3 toEye = (eye - a).normalized();
      // Three strips across: dark edges, a lit middle, as a round cable would be.
      Color c = l.color;
      float shade[3] = {0.55f, 1.35f, 0.55f};
      float off[3] = {-1, 0, 1};
      for (int k = 0; k < 3; ++k) {
        // The shift of 1 cm toward the eye puts the ribbon just in front of a surface it lies on.
        Vec3 q = a + side * (wdt * off[k]) + toEye * 0.01f;
        float s = shade[k];
        // A channel of 0.5 becomes about 0.72 in the middle and 0.28 at the edges. The small added
        // term gives even a black cable a faint highlight.
        rib.vertices.push_back({q.x, q.y, q.z, 0, 1, 0, std::min(1.0f, c.r * s + 0.05f * (s - 0.5f)),
                                std::min(1.0f, c.g * s + 0.05f * (s - 0.5f)),
                                std::min(1.0f, c.b * s + 0.05f * (s - 0.5f)), t, static_cast<float>(k) * 0.5f});
      }
      if (i + 1 < n)
        for (uint32_t k = 0; k < 2; ++k)
          rib.indices.insert(rib.indices.end(),
                             {base + k, base + k + 1, base + k + 3, base + k + 1, base + k + 4, base + k + 3});
    }
    ++drawn;
  }
  return rib;
}

}  // namespace mh
