// Inside the physics and vehicle modules only: conversions between our math and Bullet's,
// and what each Bullet collision object carries back to us in its user pointer. Game code
// never includes this (it would pull Bullet in).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/math/math.h"

namespace mh {

class Collider;
class Rigidbody;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// One per Bullet collision object we add: a rigid body's compound (collider null, the
// colliders hang on the child shapes' user pointers), or one collider's own object (a
// static collider, a trigger, a mesh or heightfield).
struct BodyTag {
  enum Kind { Body, Own } kind = Own;
  Rigidbody* body = nullptr;     // the attached rigid body, if any
  Collider* collider = nullptr;  // for Own objects
  bool trigger = false;
};

inline BodyTag* tagOf(const btCollisionObject* o) { return o ? static_cast<BodyTag*>(o->getUserPointer()) : nullptr; }

}  // namespace mh
