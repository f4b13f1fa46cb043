// The engine's own systems and component classes, in one place: every host (window,
// scenario runner, tests) builds its engine through these two calls.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

// Adds the systems in frame order: input first, then UI routing, physics, prefs, services.
// An empty prefsPath keeps the store in memory.
void addEngineSystems(Engine& engine, const std::string& prefsPath);
void registerEngineComponents(Registry& r);

}  // namespace mh
