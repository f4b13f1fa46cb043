#include "engine/audio/library_version.h"

#include <SDL2/SDL.h>

namespace mh {

namespace {

std::string dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

// The linked libraries' own versions (what runs), not the headers' (what it was built with).
std::string mediaLibraryVersions() {
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  // Sound is mixed by the game itself (engine/audio/mixer.h): SDL only opens the device.
  return "SDL " + dotted(sdl.major, sdl.minor, sdl.patch);
}

}  // namespace mh
