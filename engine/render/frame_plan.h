// What a frame draws, worked out before any GL call: the draw list's meshes, models and
// grounds grouped into batches (instances of one mesh drawn in one call), each at the level of
// detail its distance and size on screen call for; what the view's frustum, the fog and the
// sun's shadow map leave out; the shadow map fitted around what the camera looks at; and the
// order the batches go in. Plain CPU work on mesh bounds, so it is tested without a GPU; the
// GL renderer (gl_renderer.cpp) uploads the instances and runs the passes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_quality.h"

namespace mh {

struct BoundingSphere {
  Vec3 centre;
  float radius = 0;
};

// Six planes from a view-projection matrix (each ax + by + cz + d >= 0 inside).
struct Frustum {
  float planes[6][4];
  static Frustum of(const Mat4& viewProj);
  bool sees(const BoundingSphere& s) const;
};

// A mesh as the plan sees it: its index count and bounds, and the runs of its triangles drawn
// (and culled) apart, such as the strips of a large ground in their levels of detail. The GL
// renderer's meshes are these with buffers.
struct MeshBounds {
  int count = 0;  // indices
  Vec3 centre;    // of a sphere around every vertex, in the mesh's own axes
  float radius = 0;
  struct Part {
    int first = 0, count = 0;  // indices
    Vec3 centre;
    float radius = 0;
    Vec3 lo, hi;  // its box, in the mesh's own axes
  };
  std::vector<Part> parts;
  void setBounds(const MeshData& m, const std::vector<IndexRun>& runs);
  long triangles(int part) const { return (part < 0 ? count : parts[static_cast<size_t>(part)].count) / 3; }
};

// One instance of a lit mesh, as the lit vertex shader reads it.
struct Instance {
  float model[16];
  float color[4];
  float params[4];  // texture offset xy, pattern, material
};

enum Material { kLit = 0, kUnlit = 1, kGlossy = 2 };

// A particle's kind from its glow: 0 a soft puff, 1 a spark, 2 a confetti chip, 3 a clod.
constexpr int kParticleKinds = 4;
constexpr int particleKind(float glow) { return glow > 2.5f ? 3 : glow > 1.5f ? 2 : glow > 0.5f ? 1 : 0; }

// The ground's levels of detail, and how near it is always drawn in full.
constexpr int kGroundLevels = 5;
constexpr float kGroundFullDetail = 40;

// The level of detail of a primitive (0 full, 1 coarse, 2 coarser) at a distance (metres from
// the eye to its nearest side) and a size on screen (pixels across its middle axis): far off or
// small, round shapes lose three quarters of their vertices for a pixel or two of outline.
// `levels` is how many the primitive has.
int primitiveLevel(PrimitiveKind kind, float distance, float pixels, int levels);
// The level of a ground strip whose nearest point is `distance` away, for a grid `cellX`
// metres apart with `levels` levels: a column a hundredth of the distance apart is about six
// pixels across at 1280x720, where ruts a metre wide still read.
int groundLevel(float distance, float cellX, int levels);
// Whether scenery item i stays at a density (0..1): the golden ratio's i-th step around a
// circle falls in the kept share, which thins a row evenly and keeps the same items always.
bool sceneryKept(size_t i, float density);
// The sun's view and projection for its shadow map: a box from a few metres behind the eye to
// the reach ahead (the view's far plane, at most 60 m), so the map's texels go where the view
// looks rather than behind it.
Mat4 fitShadowMap(const ViewSetup& view, Vec3 toSun);
// The sun's way, the same in every scene.
Vec3 sunDirection();
// The fog's density for a view and a lighting's setting.
float fogDensityOf(const ViewSetup& view, const Lighting& light);

// The meshes the plan may draw, by what they are. Null where a mesh is missing.
struct PlanMeshes {
  // Per primitive kind: its levels of detail, and what stands for it in the sun's map (null
  // when nothing does; trees and rocks cast with the mesh drawn).
  const MeshBounds* primitives[static_cast<int>(PrimitiveKind::Count)][3] = {};
  const MeshBounds* shadows[static_cast<int>(PrimitiveKind::Count)] = {};
  // Per entry of the draw list's models: its solid part, and its glass and glowing parts (null
  // when it has none).
  struct Model {
    const MeshBounds* opaque = nullptr;
    const MeshBounds* glass = nullptr;
    const MeshBounds* glow = nullptr;
  };
  std::vector<Model> models;
  // Per entry of the draw list's grounds: its mesh in strips, each in `levels` levels, its far
  // country (null when bare) and what dresses it, in the ground's own axes.
  struct Ground {
    const MeshBounds* mesh = nullptr;
    const MeshBounds* horizon = nullptr;
    int strips = 0, levels = 1;
    float cellX = 1;
    const std::vector<Mat4>* trees = nullptr;
    const std::vector<Mat4>* rocks = nullptr;
    const std::vector<Mat4>* tufts = nullptr;
  };
  std::vector<Ground> grounds;
  int primitiveLevels(PrimitiveKind kind) const;
};

struct PlanOptions {
  int width = 1, height = 1;  // the screen, for the view's shape
  int sceneHeight = 1;        // pixels the world is drawn in, for sizes on screen
  bool culling = true;        // by the view's frustum and the fog's reach, in both passes
  bool decor = true;          // trees, rocks, tufts and the country around the ground
  bool shadows = true;        // a shadow map is drawn
  float sceneryDensity = 1;
};

// Instances of one mesh drawn in one call, with one pattern, material and state.
struct Batch {
  const MeshBounds* mesh = nullptr;
  const MeshBounds* shadowMesh = nullptr;  // drawn in its place in the sun's map
  std::vector<Instance> items;
  std::vector<BoundingSphere> spheres;  // world bounds, for culling
  bool shadow = true, blend = false, twoSided = false, mirrored = false;
  int pattern = 0, material = 0;
  int part = -1;        // a run of the mesh's triangles, or all of them
  float reach = 1e30f;  // not drawn farther than this
  int order = 0;        // opaque batches draw in this order: near and small things, trees, ground, country
  bool receive = true;  // takes the sun's shadows
  // Runs of FramePlan::instances: what the main pass draws (nearest first, see-through ones
  // farthest first) and what casts into the sun's map.
  int mainFirst = 0, mainCount = 0, shadowFirst = 0, shadowCount = 0;
  float nearest = 0;  // of what is drawn this frame, from the eye
};

struct FramePlan {
  Mat4 viewProj, lightViewProj;
  Vec3 toSun, fogColor;
  float fogDensity = 0;
  bool shadows = false;  // the sun's map is drawn and read
  std::vector<Batch> batches;
  std::vector<Instance> instances;
  // Every batch, in the order the world pass goes through them (it draws the solid ones, and
  // hands the driver what it has at each change of `order`).
  std::vector<size_t> drawOrder;
  int meshes = 0, culled = 0, shadowCasters = 0, grounds = 0;
};

FramePlan planFrame(const DrawList& list, const PlanMeshes& meshes, const PlanOptions& options);

// Ribbons for the draw list's polylines, turned to face the eye and shaded across so a cable
// reads round; `lines` counts the polylines drawn.
// `fovY` (degrees) sizes a line's minimum width in pixels (DrawLine::minPixels).
MeshData buildRibbons(const std::vector<DrawLine>& lines, Vec3 eye, float fovY, int& drawn);

}  // namespace mh
