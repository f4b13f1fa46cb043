/*
 * Adds the physics component classes to the given registry, each under a string equal to its class
 * name; scene files refer to these strings, so changing one breaks existing scenes.
 */
#include "engine/physics/physics_components.h"

#include "engine/physics/colliders.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_counter.h"

namespace mh {

void registerPhysicsComponents(Registry& r) {
  r.add<Rigidbody>("Rigidbody");
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<MeshCollider>("MeshCollider");
  r.add<Heightfield>("Heightfield");
  r.add<ConfigurableJoint>("ConfigurableJoint");
  r.add<TriggerCounter>("TriggerCounter");
}

}  // namespace mh
