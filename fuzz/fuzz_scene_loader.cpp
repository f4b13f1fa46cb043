// Any bytes as a scene file: the loader must answer with a scene or an error, never crash,
// leak or overflow. Every component class of the engine and the game is known, as in play;
// the objects are built and checked but never started, so only the loader is under test.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/engine_components.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"
#include "game/register_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mh::Engine engine;
  mh::addEngineSystems(engine);
  mh::registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());
  game::setUpGameEngine(engine);
  engine.beginBuild();
  const mh::SceneLoadResult r =
      mh::buildSceneFromJson(engine, std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  // A failure must say why, naming the file.
  if (!r.ok && r.error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
  return 0;
}
