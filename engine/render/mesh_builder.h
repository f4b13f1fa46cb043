// Triangle meshes built on the CPU: the unit primitives a Shape names, and the ground's
// mesh from a grid of heights and ground kinds with its colours and ambient occlusion.
// No GL here, so tests can check the geometry and the renderer only uploads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace mh {

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float r, g, b;  // vertex colour times occlusion; primitives are white and tinted per draw
  float u, v;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

enum class PrimitiveKind { Box, Cylinder, Sphere, Capsule, Ramp, Tyre, Chain, Tree, Rock, Tuft, TyreMud, Count };

// "box", "cylinder", "sphere", "capsule", "ramp", "tyre", "chain", "tree", "rock", "tuft";
// unknown names draw as a box.
PrimitiveKind primitiveKind(const std::string& name);

// Unit primitives, centred on the origin, 1 across in every axis:
//   box        the cube -0.5..0.5
//   cylinder   axis along X (a wheel: size (width, diameter, diameter))
//   sphere     diameter 1
//   capsule    axis along Y, hemispherical ends inside the unit height
//   ramp       a wedge: full base, rising from y -0.5 at z -0.5 to y 0.5 at z 0.5
//   tyre       as the cylinder: a treaded tyre on a rim with a hub, coloured in its vertices
//   chain      a tyre chain just outside the tyre's tread (cross links and side chains)
//   tyremud    mud caked on a tyre: clods over the tread, a ragged ring on each sidewall
//   rock       a lumpy stone inside the unit cube
// and two that keep their own size, standing on y 0: a pine tree (about 8 m tall) and a
// grass tuft (about 0.6 m). Those coloured in their vertices are drawn with a white tint.
MeshData buildPrimitive(PrimitiveKind kind);
// The same primitive with a quarter of the triangles (a tree: with five sides for eight),
// for far off where the difference is a pixel or two (sphere, capsule, rock and tree; the
// others as they are).
MeshData buildFarPrimitive(PrimitiveKind kind);
// Farther still, a quarter of that again (a rock: twenty facets); the others as far.
MeshData buildFarthestPrimitive(PrimitiveKind kind);
// What stands for a primitive in the sun's shadow map, never outside it (or it would shade
// its own lit side): a coarse sphere or capsule, a tyre as a closed drum (no tread), nothing
// for what hugs a tyre (chains, caked mud); the rest as they are (a far tree or rock casts
// as it is drawn, as its lumps are not inside the near one's).
MeshData buildShadowPrimitive(PrimitiveKind kind);
// Whether a primitive is open (blades seen from both sides).
bool primitiveTwoSided(PrimitiveKind kind);

// How the ground looks at a vertex; the same numbering as the physics heightfield's kinds.
enum class SurfaceKind : uint8_t { Grass = 0, Mud = 1, Rock = 2, Snow = 3, Ice = 4 };

// A grid of heights: `cols` by `rows` vertices `spacing` apart, row-major from (originX,
// originZ) along +X then +Z.
struct GroundGrid {
  int cols = 0, rows = 0;
  float spacingX = 1, spacingZ = 1;
  float originX = 0, originZ = 0;
  std::vector<float> heights;  // cols * rows
  std::vector<uint8_t> kinds;  // cols * rows, SurfaceKind; empty: all grass
};

Color groundColor(SurfaceKind kind);

// Vertex colours from the kinds (with a little deterministic variation so large areas do
// not look flat) darkened by an occlusion term from how far the neighbourhood rises above
// each vertex, so hollows and ruts read as shape even without the sun.
MeshData buildGround(const GroundGrid& grid);

// A run of a mesh's indices, drawn (and culled) on its own.
struct IndexRun {
  size_t first = 0, count = 0;
};

// A ground grid in strips across it, each in levels of detail: level 0 is the grid itself,
// each next level keeps every other column of the one before (rows stay: they are already
// metres apart along a route, where columns are a fraction of one). The grid's end rows keep
// every column, so what joins them there (the country around) meets them without a crack;
// a coarse strip hangs a skirt from its edges shared with other strips, deep enough to close
// the gap to a finer neighbour. Coarse vertices keep the grid's heights and take the mean
// colour and normal of the columns they stand for, so ruts fade with distance rather than
// coming and going.
struct GroundLods {
  MeshData mesh;  // the grid's own vertices first, then each coarser strip's
  int strips = 0, levels = 0;
  std::vector<IndexRun> runs;  // runs[strip * levels + level]
  static int stride(int level) { return 1 << level; }
};
// `fine` is buildGround's mesh of a cols by rows grid (vertices row by row); `stripRows`
// rows of cells a strip.
GroundLods buildGroundLods(const MeshData& fine, int cols, int rows, int stripRows = 16, int levels = 5);

}  // namespace mh
