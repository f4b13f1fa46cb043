// The versions of the window, input and sound libraries the game runs with, for
// `mudhaul --version`.
#pragma once

#include <string>

namespace mh {

std::string mediaLibraryVersions();  // "SDL 2.26.5"

}  // namespace mh
