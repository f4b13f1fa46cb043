// One running game: an engine with its systems (input, UI routing, physics, prefs,
// services, and a renderer when asked), every component class registered, and scenes
// loaded from the asset folder's build list. The window, the screenshot tool, the
// scenario runner and the tests all drive the game through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

using RegisterFn = std::function<void(Registry&)>;

struct HostOptions {
  std::string assetDir;   // empty: the build's asset folder
  std::string prefsPath;  // empty: in-memory store
  uint64_t seed = 12345;
  bool echoLog = false;
  RegisterFn registerGame;             // the game's components
  std::function<void()> resetStatics;  // the game's static fields, for a new launch
};

class GameHost {
 public:
  explicit GameHost(HostOptions options);
  ~GameHost();

  Engine& engine() { return *engine_; }
  const HostOptions& options() const { return options_; }
  // The scene names of the build, the start-up scene first.
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  std::string sceneFile(const std::string& name) const;
  // Loads the first scene of the build, as a player's launch does.
  bool launch(std::string* error = nullptr);
  void frame(float dt = 1.0f / 60.0f) { engine_->frame(dt); }

 private:
  HostOptions options_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> buildScenes_;
  std::vector<std::string> buildFiles_;
};

std::string defaultAssetDir();
void registerEngineComponents(Registry& r);

}  // namespace mh
