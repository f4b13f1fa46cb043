// The version of the physics library the engine runs on, for `mudhaul --version`.
#pragma once

#include <string>

namespace mh {

std::string physicsLibraryVersion();  // "Bullet 3.24"

}  // namespace mh
