// Registers the physics component classes under the names scene files use.
#pragma once

#include "engine/core/reflect.h"

namespace mh {

void registerPhysicsComponents(Registry& r);

}  // namespace mh
