/*
 * Turns Bullet's integer version into text: 324 / 100 and 324 % 100 give "3.24".
 */
#include "engine/physics/library_version.h"

#include <LinearMath/btScalar.h>

namespace mh {

std::string physicsLibraryVersion() {
  const int v = btGetVersion();  // 324 for 3.24
  return "Bullet " + std::to_string(v / 100) + "." + std::to_string(v % 100);
}

}  // namespace mh
