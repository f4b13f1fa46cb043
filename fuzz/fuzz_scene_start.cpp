// Any bytes as a scene, played: what the loader accepts is started as the game would start it
// and runs a few frames, so a value the loader lets through (a ground's size, a body's mass)
// meets the code that uses it. It must load or be refused naming the file, and then play
// without a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/game_host.h"
#include "game/register_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mh::AppOptions options;
  options.registerGame = game::registerGameComponents;
  options.setUpEngine = game::setUpGameEngine;
  options.width = 320;
  options.height = 240;
  mh::GameHost host(options);
  std::string error;
  if (!host.loadSceneText("Fuzz", std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &error)) {
    if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    return 0;
  }
  for (int frame = 0; frame < 4; ++frame) host.frame();
  return 0;
}
