// Colliders: the shapes bodies collide with. A collider on an object or below a rigid
// body's object is part of that body (a compound when there are several); one with no
// rigid body above it is static. A trigger never pushes anything: it reports who is in it
// (onTriggerEnter / Stay / Exit, see physics_world.h). Mesh colliders and heightfields are
// always static ground, whatever is above them.
//
// Shapes are built from the fields when the collider enters the world (its object shown,
// the component enabled); a field changed later takes effect when it enters again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace mh {

class Rigidbody;
struct BodyTag;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // in the object's local axes (ignored by meshes and heightfields)

  Collider();
  ~Collider() override;

  // The rigid body this collider moves with (the nearest on its object or above), or null.
  Rigidbody* attachedRigidbody() const;
  // True when the world point lies inside the shape (ray casts starting there skip it).
  virtual bool containsPoint(Vec3 /*world*/) const { return false; }
  // Meshes and heightfields are never part of a moving body.
  virtual bool staticOnly() const { return false; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- physics bookkeeping ----
  virtual std::unique_ptr<btCollisionShape> makeShape() = 0;
  // Where the Bullet shape's origin sits, in world space.
  virtual Vec3 shapeOrigin() const;
  virtual Quat shapeRotation() const;
  struct State;
  State& state() { return *state_; }
  uint64_t serial() const;

 protected:
  template <class T>
  static void describeBase(TypeBuilder<T>& t) {
    t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
    t.field("center", static_cast<Vec3 T::*>(&Collider::center));
  }

 private:
  std::unique_ptr<State> state_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // full extents, scaled by the object's scale
  static void describe(TypeBuilder<BoxCollider>& t);
  std::string validate() const override;
  bool containsPoint(Vec3 world) const override;
  std::unique_ptr<btCollisionShape> makeShape() override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  static void describe(TypeBuilder<SphereCollider>& t);
  std::string validate() const override;
  bool containsPoint(Vec3 world) const override;
  std::unique_ptr<btCollisionShape> makeShape() override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // the long axis: 0 = X, 1 = Y, 2 = Z
  static void describe(TypeBuilder<CapsuleCollider>& t);
  std::string validate() const override;
  bool containsPoint(Vec3 world) const override;
  std::unique_ptr<btCollisionShape> makeShape() override;
};

// A static triangle mesh: vertices in the object's local axes (scaled), three indices per
// triangle.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  MeshCollider();
  ~MeshCollider() override;
  static void describe(TypeBuilder<MeshCollider>& t);
  std::string validate() const override;
  bool staticOnly() const override { return true; }
  std::unique_ptr<btCollisionShape> makeShape() override;
  Vec3 shapeOrigin() const override;

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};

enum class GroundKind : uint8_t { Grass = 0, Mud = 1, Rock = 2, Snow = 3, Ice = 4 };

// Ground: a grid of heights over size.x by size.z world units, its corner at the object's
// position (the grid runs along +X and +Z; rotation and scale are ignored). Either
// `heights` (rawHeights) holds resolution * resolution values (row by row along +Z, each row along +X,
// multiplied by heightScale), or it is empty and the ground is made from a few numbers:
// the height `profile` along Z (values spread evenly from z = 0 to size.z, linearly
// interpolated) plus value noise of amplitude `roughness` and feature size `featureSize`,
// seeded by `seed`. The same numbers always make the same ground.
class Heightfield : public Collider {
 public:
  int resolution = 65;   // vertices per side
  Vec3 size{64, 1, 64};  // x and z extents; y is unused
  float heightScale = 1;
  std::vector<float> rawHeights;  // "heights" in scenes: resolution * resolution, or empty
  int seed = 1;
  float roughness = 0.3f;      // noise amplitude in metres
  float featureSize = 4;       // noise wavelength in metres
  std::vector<float> profile;  // heights along Z; empty means flat at 0
  float rockSlope = 0.6f;      // slopes steeper than this (rise over run) look like rock
  float mudDepth = 0.15f;      // this far below the profile looks like mud
  // Bands across the whole ground that look like mud, snow or ice: (from z, to z, kind) in
  // the ground's own z (0 at its near edge), kind a GroundKind number (1, 3 or 4). A look
  // only: what the wheels feel there is a surface zone's.
  std::vector<Vec3> bands;
  // A hillside: the ground leans across by this rise per metre (positive: up towards +X),
  // spread along Z like the profile, about a line across from the middle by sideCentre
  // (metres, also along Z), where the height is the profile's. Empty: level across.
  std::vector<float> sideSlope;
  std::vector<float> sideCentre;
  // The ground's edges, so the world ends where a player sees it end: over the last
  // `rimWidth` metres before its near end (z = 0), its far end and its sides it rises by
  // rimNear, rimFar and rimSides metres (a bank a truck meets), or falls by as much where
  // negative (a drop a player sees coming). 0: none.
  float rimNear = 0;
  float rimFar = 0;
  float rimSides = 0;
  float rimWidth = 2;
  // A calm stretch at the near end: no noise up to calmUntil metres from the near edge, and
  // the noise growing back smoothly over the next calmEase metres, so what stands there
  // (a truck on a level's start line) stands on the profile alone. 0: noise everywhere.
  float calmUntil = 0;
  float calmEase = 0;

  Heightfield();
  ~Heightfield() override;
  static void describe(TypeBuilder<Heightfield>& t);
  std::string validate() const override;
  bool staticOnly() const override { return true; }
  void awake() override;
  std::unique_ptr<btCollisionShape> makeShape() override;
  Vec3 shapeOrigin() const override;
  Quat shapeRotation() const override { return Quat::identity(); }

  // The final heights (metres, relative to the object's y), resolution * resolution.
  const std::vector<float>& heights() const { return data_; }
  // World height of the ground surface at world x, z (the same triangles the physics
  // uses); outside the grid, the nearest edge.
  float heightAt(float x, float z) const;
  float gridHeight(int i, int j) const;  // vertex i along X, j along Z
  GroundKind kindAt(int i, int j) const;
  const std::vector<GroundKind>& kinds() const { return kinds_; }
  // Makes the heights from the fields now (awake does it; tools may call it again).
  void build();

 private:
  std::vector<float> data_;
  std::vector<GroundKind> kinds_;
  float minH_ = 0, maxH_ = 0;
};

}  // namespace mh
