// One running game: an engine with its systems (input, UI routing, physics, prefs,
// services, and a renderer when asked), every component class registered, and scenes
// loaded from the asset folder's build list. The window, the screenshot tool, the
// scenario runner and the tests all drive the game through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "engine/core/engine.h"

namespace mh {

class GameHost {
 public:
  // Uses the options' game hooks, assetDir, prefsPath (empty: a store in memory), seed,
  // verbose and screen size.
  explicit GameHost(AppOptions options);
  ~GameHost();

  Engine& engine() { return *engine_; }
  const AppOptions& options() const { return options_; }
  // The scene names of the build, the start-up scene first.
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  std::string sceneFile(const std::string& name) const;
  // Loads the first scene of the build, as a player's launch does.
  bool launch(std::string* error = nullptr);
  void frame(float dt = 1.0f / 60.0f) { engine_->frame(dt); }
  // Loads a scene from text outside the build (a test scene) under `name`; `label` (its file)
  // names it in errors. The scene can be loaded again by name (a level's retry); every other
  // name still comes from the build.
  bool loadSceneText(const std::string& name, const std::string& text, const std::string& label,
                     std::string* error = nullptr);

 private:
  bool buildScene(Engine& eng, const std::string& name, std::string& err);
  // A headless engine of the same game on a copy of the original's store (engine/core/twin_maker.h).
  std::unique_ptr<Engine> makeTwin(Engine& original, std::string& error);
  AppOptions options_;
  std::string textName_, text_, textLabel_;  // the last scene loaded from text
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> buildScenes_;
  std::vector<std::string> buildFiles_;
};

std::string defaultAssetDir();
void registerEngineComponents(Registry& r);

}  // namespace mh
