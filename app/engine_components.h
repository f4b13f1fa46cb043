// The engine's own systems and component classes, in one place: every host (window,
// scenario runner, a ghost's twin, tests) builds its engine through these two calls.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace mh {

// What an engine runs with. The defaults are a test's engine: a store in memory, the
// services' and ad networks' built-in settings, sounds from nowhere.
struct EngineSetup {
  std::unique_ptr<PrefStore> store;  // none: an empty store in memory
  std::string assetDir;              // the services' and ad networks' settings; sounds/ in it
  bool services = true;              // links, reminders and the ad networks (a twin has none)
  bool saveNotice = true;            // the bar that says progress is not being saved
};

// Adds every system in frame order, the one order their hooks run in each frame
// (docs/frame_order.md): input, UI routing, the store, the save notice, services, ad
// networks, audio, physics. Nothing else adds to it but what draws, after it: the
// renderer (addRenderer), the window and the input recorder.
void addEngineSystems(Engine& engine, EngineSetup setup = {});
// The store of a file (empty: in memory), for EngineSetup::store.
std::unique_ptr<PrefStore> storeAt(const std::string& prefsPath, Engine& engine);
void registerEngineComponents(Registry& r);

}  // namespace mh
