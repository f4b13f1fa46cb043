// Meshes made from data on the CPU, beyond the unit primitives: a truck's body from its
// sizes and body style, and what dresses a level's ground (the country to the horizon, and
// where its trees, rocks and grass tufts stand). No GL here: tests check the geometry and
// the renderer only uploads it.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/render/mesh_builder.h"

namespace mh {

// A model in three passes: painted and bare parts, see-through glass, and lamps that glow.
struct ModelParts {
  MeshData opaque, glass, glow;
};

// How a level's ground is dressed. Distances are metres in the ground's own axes (x across,
// z along the grid), so they do not depend on where the level stands.
struct GroundStyle {
  float routeX = std::numeric_limits<float>::quiet_NaN();  // the route's centre line; NaN: no route
  std::vector<float> routeBend;  // the centre line's offset from routeX along the grid (see GroundLook)
  float rutGauge = 1.9f;         // between the two wheel ruts
  float rutWidth = 0.5f;
  float clearance = 10.5f;  // no trees or rocks nearer the route than this
  float snowLine = 1e9f;    // snow above this height (of the grid), on flat enough ground
  int trees = 70, rocks = 24, tufts = 260;
  bool horizon = true;  // country around the ground, out to distant hills
  int seed = 1;
};

// The route's centre across the grid at z (the grid's own axes, origin at originZ, over length).
float routeCentre(const GroundStyle& style, float z, float originZ, float length);

struct GroundDecor {
  MeshData horizon;                   // world-aligned, in the grid's axes like the ground mesh
  std::vector<IndexRun> horizonRuns;  // its triangles in sectors round the ground, each a piece of the view
  std::vector<Mat4> trees, rocks, tufts;
};

// Vertex colours blended from grass, dirt, mud, rock and snow weights (by the kinds, the
// slope, the height and the ruts along the route), darkened by occlusion; each vertex's uv
// carries its rock and wet weights for the shader's detail.
MeshData buildGround(const GroundGrid& grid, const GroundStyle& style);
GroundDecor buildGroundDecor(const GroundGrid& grid, const GroundStyle& style);

// A truck from its data. Axes are the truck's own: x across, y up, z forward; the hubs at
// rest stand at `wheels` (y 0 at the axle line of a standing truck).
struct TruckShape {
  std::string style = "pickup";  // "pickup", "flatbed", "cabover", "longnose", "sixwheel"
  Vec3 size{2, 1.3f, 4.4f};      // the body's width, height and length, as the collider's
  float bottom = 0.25f;          // the body's underside above the hubs, as the collider's
  float wheelDiameter = 1, wheelWidth = 0.4f;
  std::vector<Vec3> wheels;
  Color body{0.8f, 0.2f, 0.15f, 1}, cab{0.9f, 0.9f, 0.9f, 1};
  bool winch = true;
};

// Where a driver sits: the seat's hip point and the cab's inside, for a figure placed later.
struct CabFrame {
  Vec3 seat;                // the driver's hip point (left-hand seat)
  Vec3 insideLo, insideHi;  // the room inside the cab, below the roof and behind the dash
};

struct TruckModel {
  ModelParts parts;
  Vec3 lo, hi;               // bounds of every part
  std::vector<Vec3> arches;  // the centre of each wheel arch, one per wheel
  CabFrame cab;
};

TruckModel buildTruck(const TruckShape& shape);

// The ground's detail texture: four tiling grey noises in r, g, b, a (grass blades, soil
// grain, rock cracks, soft blotches), `size` square (a power of two).
struct DetailTexture {
  int size = 0;
  std::vector<uint8_t> rgba;
};
DetailTexture buildDetailTexture(int size);

}  // namespace mh
