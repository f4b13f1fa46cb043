/*
 * Checks collider fields, turns them into Bullet collision shapes and answers point-inside
 * questions in world space. Object scale is baked into the shape by makeShape, while shapeOrigin
 * and shapeRotation give its place, so containsPoint has to use the same scaled sizes as makeShape
 * to agree with the physics. Enabling, disabling and destroying are passed on to the physics world
 * that awake looked up, so awake has to come first. A heightfield has one more step: build fills
 * its heights, their lowest and highest values and the ground kinds, and both makeShape and
 * shapeOrigin depend on those results.
 */
#include "engine/physics/colliders.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace mh {

namespace {

// A mirrored object has a negative scale on some axis; the absolute values keep half extents and
// radii from turning negative.
Vec3 absScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

float maxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// Zero is refused here because the range checks that follow include their lower bound: a size of 0
// would pass them.
bool positive(float v) { return isFinite(v) && v > 0; }

// Far past any ground or prop of a level: beyond these Bullet's shapes and the ground's noise
// lattice (a float turned into an int) overflow.
constexpr float kMaxExtent = 1e5f;
// Also bounds raw heights and profile values, before heightScale multiplies them.
constexpr float kMaxOffset = 1e4f;

struct Range {
  const char* name;
  float value, lo, hi;
};

// Ranges are tried in the order listed, so with several bad fields the message names the first. An
// empty string means they all passed.
template <std::size_t N>
std::string firstRangeError(const Range (&ranges)[N]) {
  for (const Range& r : ranges)
    if (std::string why = rangeError(r.name, r.value, r.lo, r.hi); !why.empty()) return why;
  return {};
}

std::string centerError(const Vec3& c) {
  const Range ranges[] = {
      {"center.x", c.x, -kMaxOffset, kMaxOffset},
      {"center.y", c.y, -kMaxOffset, kMaxOffset},
      {"center.z", c.z, -kMaxOffset, kMaxOffset},
  };
  return firstRangeError(ranges);
}

}  // namespace

// ---- Collider ----

Collider::Collider() : state_(std::make_unique<State>()) {}

Collider::~Collider() {
  // Normally onDisable took it out; an engine torn down mid-frame may not have.
  auto& st = *state_;
  // Bullet's world keeps a plain pointer to the object, so it has to leave the world before state_
  // frees it. A collider that never woke has no world and skips this.
  if (st.world && st.own) st.world->impl().dynamics->removeCollisionObject(st.own.get());
}

uint64_t Collider::serial() const { return state_->serial; }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

Vec3 Collider::shapeOrigin() const { return transform().transformPoint(center); }
Quat Collider::shapeRotation() const { return transform().rotation(); }

// The enable, disable and destroy hooks below use world without checking it, so they rely on this
// having run. Each awake takes the next number from the world's counter.
void Collider::awake() {
  state_->world = &engine().system<PhysicsWorld>();
  state_->serial = ++state_->world->impl().nextSerial;
}
void Collider::onEnable() { state_->world->impl().colliderEnabled(*this); }
void Collider::onDisable() { state_->world->impl().colliderDisabled(*this); }
void Collider::onDestroy() { state_->world->impl().colliderDestroyed(*this); }

// ---- Box ----

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describeBase(t);
  t.field("size", &BoxCollider::size);
}

std::string BoxCollider::validate() const {
  if (!positive(size.x) || !positive(size.y) || !positive(size.z)) return "size must be positive on every axis";
  const Range ranges[] = {
      {"size.x", size.x, 0, kMaxExtent}, {"size.y", size.y, 0, kMaxExtent}, {"size.z", size.z, 0, kMaxExtent}};
  if (std::string why = firstRangeError(ranges); !why.empty()) return why;
  return centerError(center);
}

// btBoxShape takes half extents: size (2, 1, 4) at scale (1, 3, 1) gives (1, 1.5, 2). The margin
// stays at 0.04 until the smallest half extent drops below 0.2; a board 0.1 thick has 0.05 there
// and gets a margin of 0.01.
std::unique_ptr<btCollisionShape> BoxCollider::makeShape() {
  Vec3 h = scale(size, absScale(transform())) * 0.5f;
  auto s = std::make_unique<btBoxShape>(toBt(h));
  // The margin sits inside the box; keep it from eating thin boards.
  s->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
  return s;
}

bool BoxCollider::containsPoint(Vec3 w) const {
  Vec3 h = scale(size, absScale(transform())) * 0.5f;
  // Undoes position and rotation but not scale, since h already holds the scaled half extents.
  Vec3 l = shapeRotation().inverse() * (w - shapeOrigin());
  const float eps = 1e-4f;
  return std::fabs(l.x) <= h.x + eps && std::fabs(l.y) <= h.y + eps && std::fabs(l.z) <= h.z + eps;
}

// ---- Sphere ----

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  describeBase(t);
  t.field("radius", &SphereCollider::radius);
}

std::string SphereCollider::validate() const {
  if (!positive(radius)) return "radius must be positive";
  if (std::string why = rangeError("radius", radius, 0, kMaxExtent); !why.empty()) return why;
  return centerError(center);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape() {
  // A Bullet sphere has one radius, so uneven scale uses its largest axis: radius 0.5 at scale (1,
  // 2, 3) becomes 1.5. containsPoint repeats the same product.
  return std::make_unique<btSphereShape>(radius * maxOf(absScale(transform())));
}

bool SphereCollider::containsPoint(Vec3 w) const {
  float r = radius * maxOf(absScale(transform()));
  return distance(w, shapeOrigin()) <= r + 1e-4f;
}

// ---- Capsule ----

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describeBase(t);
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

std::string CapsuleCollider::validate() const {
  // A height of 0 is allowed: capsuleDims then yields a plain sphere of the given radius.
  if (!positive(radius) || !isFinite(height) || height < 0) return "radius must be positive and height not negative";
  if (direction < 0 || direction > 2) return "direction must be 0 (X), 1 (Y) or 2 (Z)";
  const Range ranges[] = {{"radius", radius, 0, kMaxExtent}, {"height", height, 0, kMaxExtent}};
  if (std::string why = firstRangeError(ranges); !why.empty()) return why;
  return centerError(center);
}

namespace {
// Gives the scaled radius and half the distance between the cap centres. With radius 0.5, height
// 2, direction 1 and scale (1, 2, 3), r is 0.5 * 3 = 1.5 and halfLine is 2 * 2 * 0.5 - 1.5 = 0.5,
// so the capsule is 4 long end to end. When the height is less than two radii, halfLine stops at 0
// and the shape is a sphere taller than that height.
void capsuleDims(const CapsuleCollider& c, float& r, float& halfLine) {
  Vec3 s = absScale(c.transform());
  float along = c.direction == 0 ? s.x : c.direction == 1 ? s.y : s.z;
  float across = c.direction == 0 ? std::max(s.y, s.z) : c.direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  r = c.radius * across;
  halfLine = std::max(0.0f, c.height * along * 0.5f - r);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape() {
  float r, hl;
  capsuleDims(*this, r, hl);
  // Bullet's capsule height runs between the cap centres, without the caps, hence 2 * hl and not
  // the full height. The class without a suffix stands along Y.
  if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, 2 * hl);
  if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, 2 * hl);
  return std::make_unique<btCapsuleShape>(r, 2 * hl);
}

bool CapsuleCollider::containsPoint(Vec3 w) const {
  float r, hl;
  capsuleDims(*this, r, hl);
  Vec3 l = shapeRotation().inverse() * (w - shapeOrigin());
  // Folds the long axis around the middle and takes off the straight part, leaving the offset from
  // the nearest point of the centre line. With hl 0.5 and r 1.5, a point 1.8 along and 0.5 across
  // becomes 1.3 and 0.5, length about 1.39, so it is inside.
  float* axis = direction == 0 ? &l.x : direction == 1 ? &l.y : &l.z;
  *axis = std::max(0.0f, std::fabs(*axis) - hl);
  return l.length() <= r + 1e-4f;
}

// ---- Mesh ----

MeshCollider::MeshCollider() = default;
// Defined here because the header just forward-declares btTriangleMesh, and unique_ptr needs the
// complete type to delete it.
MeshCollider::~MeshCollider() = default;

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  describeBase(t);
  t.field("vertices", &MeshCollider::vertices);
  t.field("indices", &MeshCollider::indices);
}

std::string MeshCollider::validate() const {
  if (indices.empty() || indices.size() % 3 != 0) return "indices must hold three per triangle";
  // makeShape indexes vertices without further checks, so it relies on this loop.
  for (int i : indices)
    if (i < 0 || i >= static_cast<int>(vertices.size()))
      return "index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) + " vertices";
  for (const Vec3& v : vertices)
    if (!v.finite() || std::fabs(v.x) > kMaxExtent || std::fabs(v.y) > kMaxExtent || std::fabs(v.z) > kMaxExtent)
      return "vertices must be finite, -100000 to 100000 on each axis";
  return {};
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape() {
  // Bad data gives a null shape, so the caller has to be ready for one.
  if (!validate().empty()) return nullptr;
  // The Bullet shape refers to this mesh and doesn't copy it, so mesh_ has to outlive the shape.
  // Calling makeShape again replaces the mesh, which an earlier shape must no longer be using by
  // then.
  mesh_ = std::make_unique<btTriangleMesh>();
  // The signed scale, unlike the other shapes: a mirrored object needs its vertices mirrored too.
  Vec3 s = transform().lossyScale();
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    Vec3 a = scale(vertices[static_cast<size_t>(indices[k])], s);
    Vec3 b = scale(vertices[static_cast<size_t>(indices[k + 1])], s);
    Vec3 c = scale(vertices[static_cast<size_t>(indices[k + 2])], s);
    // The false skips Bullet's search for duplicate vertices, so shared corners are stored once
    // per triangle.
    mesh_->addTriangle(toBt(a), toBt(b), toBt(c), false);
  }
  // The true asks for a quantized bounding volume tree, which takes less memory.
  return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

// Leaves center out, as the vertices already say where the mesh lies around the object.
Vec3 MeshCollider::shapeOrigin() const { return transform().position(); }

// ---- Heightfield ----

Heightfield::Heightfield() = default;
Heightfield::~Heightfield() = default;

void Heightfield::describe(TypeBuilder<Heightfield>& t) {
  // Registered by hand instead of through describeBase, which would also offer center, a field
  // shapeOrigin doesn't read here.
  t.field("isTrigger", static_cast<bool Heightfield::*>(&Collider::isTrigger));
  t.field("resolution", &Heightfield::resolution);
  t.field("size", &Heightfield::size);
  t.field("heightScale", &Heightfield::heightScale);
  // Scene data calls this "heights", while heights() in code returns the finished grid.
  t.field("heights", &Heightfield::rawHeights);
  t.field("seed", &Heightfield::seed);
  t.field("roughness", &Heightfield::roughness);
  t.field("featureSize", &Heightfield::featureSize);
  t.field("profile", &Heightfield::profile);
  t.field("sideSlope", &Heightfield::sideSlope);
  t.field("sideCentre", &Heightfield::sideCentre);
  t.field("rimNear", &Heightfield::rimNear);
  t.field("rimFar", &Heightfield::rimFar);
  t.field("rimSides", &Heightfield::rimSides);
  t.field("rimWidth", &Heightfield::rimWidth);
  t.field("calmUntil", &Heightfield::calmUntil);
  t.field("calmEase", &Heightfield::calmEase);
  t.field("rockSlope", &Heightfield::rockSlope);
  t.field("mudDepth", &Heightfield::mudDepth);
  t.field("bands", &Heightfield::bands);
}

std::string Heightfield::validate() const {
  // Two vertices per side make one cell; with fewer, the cell size would divide by zero.
  if (resolution < 2 || resolution > 4097) return "resolution must be 2 to 4097 vertices per side";
  if (!positive(size.x) || !positive(size.z)) return "size must be positive along x and z";
  if (!isFinite(heightScale) || !isFinite(roughness) || !positive(featureSize))
    return "heightScale, roughness and featureSize must be finite";
  const Range ranges[] = {
      {"size.x", size.x, 0, kMaxExtent},
      {"size.z", size.z, 0, kMaxExtent},
      {"heightScale", heightScale, -1e3f, 1e3f},
      {"roughness", roughness, -1e3f, 1e3f},
      // A wavelength under a centimetre is no ground, and puts the noise lattice past an int.
      {"featureSize", featureSize, 0.01f, kMaxExtent},
      {"rockSlope", rockSlope, 0, 1e3f},
      {"mudDepth", mudDepth, -1e3f, 1e3f},
      {"rimNear", rimNear, -1e3f, 1e3f},
      {"rimFar", rimFar, -1e3f, 1e3f},
      {"rimSides", rimSides, -1e3f, 1e3f},
      {"rimWidth", rimWidth, 0.01f, kMaxExtent},
      {"calmUntil", calmUntil, 0, kMaxExtent},
      {"calmEase", calmEase, 0, kMaxExtent},
  };
  if (std::string why = firstRangeError(ranges); !why.empty()) return why;
  size_t want = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
  // A wrong count has to be reported here, because build would quietly generate ground from the
  // profile and noise instead. Resolution 65 needs 4225 values.
  if (!rawHeights.empty() && rawHeights.size() != want)
    return "heights holds " + std::to_string(rawHeights.size()) + " values but resolution " +
           std::to_string(resolution) + " needs " + std::to_string(want);
  // Written as a negated <= so that NaN, which fails every ordered comparison, is refused too. The
  // loops below do the same.
  for (float h : rawHeights)
    if (!(std::fabs(h) <= kMaxOffset)) return "heights must be finite, -10000 to 10000";
  for (float h : profile)
    if (!(std::fabs(h) <= kMaxOffset)) return "profile must be finite, -10000 to 10000";
  for (const Vec3& b : bands)
    if (!(std::fabs(b.x) <= kMaxExtent) || !(std::fabs(b.y) <= kMaxExtent) || !(b.y >= b.x) ||
        (b.z != 1 && b.z != 3 && b.z != 4))
      return "bands must be (from z, to z, kind) with to at least from and kind 1 (mud), 3 (snow) or 4 (ice)";
  for (float h : sideSlope)
    if (!(std::fabs(h) <= 2)) return "sideSlope must be -2 to 2 (rise per metre across)";
  for (float h : sideCentre)
    if (!(std::fabs(h) < 1e4f)) return "sideCentre must be finite offsets";
  return {};
}

namespace {

// Integer hash of a lattice point: the same seed gives the same ground on every machine.
float lattice(int seed, int x, int z) {
  // Done in unsigned arithmetic, where overflow wraps by definition; signed overflow would be
  // undefined.
  uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 13)) * 0xC2B2AE3Du;
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h = (h ^ (h >> 16)) * 0x165667B1u;
  h ^= h >> 15;
  // Keeps 24 bits, which a float holds exactly, and maps them to -1..1.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

// Its slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
float smooth(float t) { return t * t * (3 - 2 * t); }

float valueNoise(int seed, float x, float z) {
  // floor rounds down below zero as well, where a cast would round towards zero, so the fractions
  // stay in 0..1.
  float fx = std::floor(x), fz = std::floor(z);
  int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = smooth(x - fx), tz = smooth(z - fz);
  float a = lattice(seed, ix, iz), b = lattice(seed, ix + 1, iz);
  float c = lattice(seed, ix, iz + 1), d = lattice(seed, ix + 1, iz + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

void Heightfield::awake() {
  // Comes before the world can ask for a shape or an origin, which need the heights and their
  // range.
  build();
  Collider::awake();
}

// The order matters: base and noise (or raw heights), then the rims, then the lowest and highest
// values, then the kinds, which read the finished heights.
void Heightfield::build() {
  int n = std::max(2, resolution);
  size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
  data_.assign(count, 0.0f);
  float cellX = size.x / static_cast<float>(n - 1);
  float cellZ = size.z / static_cast<float>(n - 1);
  auto along = [&](const std::vector<float>& values, float z) {
    if (values.empty()) return 0.0f;
    if (values.size() == 1) return values[0];
    float u = clamp01(z / size.z) * static_cast<float>(values.size() - 1);
    // Stopping at the last but one value keeps k + 1 in range at the far end. For values 0, 10, 4
    // over 64 metres, z = 48 gives u = 1.5 and k = 1, so the result is 10 - 6 * 0.5 = 7.
    size_t k = std::min(static_cast<size_t>(u), values.size() - 2);
    return values[k] + (values[k + 1] - values[k]) * (u - static_cast<float>(k));
  };
  // The height the ground would have without its noise.
  auto baseAt = [&](float x, float z) {
    float h = along(profile, z);
    // With slope 0.1, width 64 and centre 2, the point x = 44 rises by 0.1 * (44 - 32 - 2) = 1
    // metre.
    if (!sideSlope.empty()) h += along(sideSlope, z) * (x - size.x * 0.5f - along(sideCentre, z));
    return h;
  };
  // The share of the noise at z: none over the calm stretch, eased back in past it.
  auto noiseShare = [&](float z) {
    // Without the check for 0, the row at z = 0 would lose its noise even with no calm stretch
    // set.
    if (z <= calmUntil) return calmUntil > 0 ? 0.0f : 1.0f;
    // Also keeps a calmEase of 0 from reaching the division below. With calmUntil 10 and calmEase
    // 4, z = 11 gives t = 0.25 and a share of about 0.16.
    if (z >= calmUntil + calmEase) return 1.0f;
    float t = (z - calmUntil) / calmEase;
    return t * t * (3 - 2 * t);
  };
  // Raw heights replace profile, side slope and noise, but the rims and ground kinds below still
  // apply to them.
  if (rawHeights.size() == count) {
    for (size_t k = 0; k < count; ++k) data_[k] = rawHeights[k] * heightScale;
  } else {
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(i) * cellX, z = static_cast<float>(j) * cellZ;
        // The weights 0.7 and 0.3 add up to 1, so the noise stays in -1..1 and roughness is its
        // true limit before heightScale. The shifted seed gives the second octave a different
        // lattice.
        float f = 1.0f / featureSize;
        // Two octaves: bumps a truck feels, on top of swells it climbs.
        float noise =
            valueNoise(seed, x * f, z * f) * 0.7f + valueNoise(seed + 7919, x * f * 2.3f, z * f * 2.3f) * 0.3f;
        data_[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)] =
            (baseAt(x, z) + roughness * noiseShare(z) * noise) * heightScale;
      }
  }
  // Smooth where it begins, steepest at the edge; at a corner the larger of them.
  auto rimAt = [&](float edge, float height) {
    // With rimWidth 2 and height 3, a point 0.5 from the edge has t = 0.75 and rises by 3 *
    // 0.5625, about 1.69. The rim is added after heightScale, so it is in plain metres.
    float t = edge < rimWidth ? 1 - edge / rimWidth : 0.0f;
    return height * t * t;
  };
  if (rimNear != 0 || rimFar != 0 || rimSides != 0)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(i) * cellX, z = static_cast<float>(j) * cellZ;
        float ends = z < size.z * 0.5f ? rimAt(z, rimNear) : rimAt(size.z - z, rimFar);
        float sides = rimAt(std::min(x, size.x - x), rimSides);
        data_[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)] +=
            std::fabs(ends) > std::fabs(sides) ? ends : sides;
      }
  // Taken after the rims, since the Bullet shape's bounds and shapeOrigin both rest on the final
  // range.
  minH_ = data_.empty() ? 0 : *std::min_element(data_.begin(), data_.end());
  maxH_ = data_.empty() ? 0 : *std::max_element(data_.begin(), data_.end());
  kinds_.assign(count, GroundKind::Grass);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Neighbours on both sides give the slope; on the border one of them is the vertex itself,
      // and dividing by the real step count (1 or 2) keeps the slope right.
      int i0 = std::max(0, i - 1), i1 = std::min(n - 1, i + 1);
      int j0 = std::max(0, j - 1), j1 = std::min(n - 1, j + 1);
      float gx = (gridHeight(i1, j) - gridHeight(i0, j)) / (static_cast<float>(i1 - i0) * cellX);
      float gz = (gridHeight(i, j1) - gridHeight(i, j0)) / (static_cast<float>(j1 - j0) * cellZ);
      float slope = std::sqrt(gx * gx + gz * gz);
      // Has neither noise nor rim in it, so hollows dug by either can count as mud.
      float base = baseAt(static_cast<float>(i) * cellX, static_cast<float>(j) * cellZ) * heightScale;
      GroundKind k = GroundKind::Grass;
      // Steepness is tested first, so a steep wall of a hollow is rock and not mud.
      if (slope > rockSlope)
        k = GroundKind::Rock;
      else if (gridHeight(i, j) < base - mudDepth)
        k = GroundKind::Mud;
      float z = static_cast<float>(j) * cellZ;
      // Bands override rock and mud, include both their ends, and where two overlap the later one
      // in the list wins.
      for (const Vec3& b : bands)
        if (z >= b.x && z <= b.y) k = static_cast<GroundKind>(static_cast<int>(b.z));
      kinds_[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)] = k;
    }
}

float Heightfield::gridHeight(int i, int j) const {
  int n = std::max(2, resolution);
  i = clampInt(i, 0, n - 1);
  j = clampInt(j, 0, n - 1);
  size_t k = static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i);
  // Before build has run there are no heights, and the answer is 0.
  return k < data_.size() ? data_[k] : 0.0f;
}

GroundKind Heightfield::kindAt(int i, int j) const {
  int n = std::max(2, resolution);
  i = clampInt(i, 0, n - 1);
  j = clampInt(j, 0, n - 1);
  size_t k = static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i);
  return k < kinds_.size() ? kinds_[k] : GroundKind::Grass;
}

float Heightfield::heightAt(float x, float z) const {
  int n = std::max(2, resolution);
  Vec3 o = transform().position();
  float cellX = size.x / static_cast<float>(n - 1);
  float cellZ = size.z / static_cast<float>(n - 1);
  float u = clamp((x - o.x) / cellX, 0, static_cast<float>(n - 1));
  float v = clamp((z - o.z) / cellZ, 0, static_cast<float>(n - 1));
  // On the far edge u equals n - 1; stepping back one cell keeps i + 1 in the grid, with fx then
  // 1.
  int i = std::min(static_cast<int>(u), n - 2), j = std::min(static_cast<int>(v), n - 2);
  float fx = u - static_cast<float>(i), fz = v - static_cast<float>(j);
  // Each side of the diagonal is its own plane. For h00 = 0, h10 = 1, h01 = 2, h11 = 5 at fx 0.75,
  // fz 0.5, the sum passes 1, so h is 5 - 3 * 0.25 - 4 * 0.5 = 2.25; blending the four corners
  // would give 2.5 and miss the physics surface.
  float h00 = gridHeight(i, j), h10 = gridHeight(i + 1, j), h01 = gridHeight(i, j + 1), h11 = gridHeight(i + 1, j + 1);
  // Bullet splits each cell along the diagonal from (i+1, j) to (i, j+1).
  float h =
      fx + fz <= 1 ? h00 + (h10 - h00) * fx + (h01 - h00) * fz : h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
  return o.y + h;
}

std::unique_ptr<btCollisionShape> Heightfield::makeShape() {
  // Covers a call before awake: the constructor below needs the heights and their range.
  if (data_.empty()) build();
  int n = std::max(2, resolution);
  // Bullet reads the heights in place: data_ lives as long as this component.
  auto s = std::make_unique<btHeightfieldTerrainShape>(n, n, data_.data(), minH_, maxH_, 1, false);
  // Bullet's grid has a spacing of 1, so x and z are stretched to the cell size. Heights are
  // already in metres and keep a factor of 1.
  s->setLocalScaling(btVector3(size.x / static_cast<float>(n - 1), 1, size.z / static_cast<float>(n - 1)));
  // Prepares height ranges per block of cells, which let ray casts skip blocks they can't hit.
  s->buildAccelerator();
  return s;
}

// Bullet centres a heightfield on its bounding box.
Vec3 Heightfield::shapeOrigin() const {
  // Has to use the same range the shape was given, or the ground would sit too high or low.
  // Heights from 0 to 6 over 64 by 64 metres put the origin at (32, 3, 32) from the object.
  return transform().position() + Vec3{size.x * 0.5f, (minH_ + maxH_) * 0.5f, size.z * 0.5f};
}

}  // namespace mh
