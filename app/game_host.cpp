#include "app/game_host.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/asset_dir.h"
#include "app/engine_components.h"
#include "engine/audio/audio.h"
#include "engine/core/twin_maker.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/ad_networks.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"

namespace mh {

std::string defaultAssetDir() {
  AssetDirChoice choice = findAssetDir();
  // With no complete folder the build's own is named, so what is missing is reported as the
  // scene that cannot be read (the command line says more before it gets here).
  return choice.dir.empty() ? std::string(MH_ASSET_DIR) : choice.dir;
}

GameHost::GameHost(AppOptions options) : options_(std::move(options)) {
  if (options_.assetDir.empty()) options_.assetDir = defaultAssetDir();
  engine_ = std::make_unique<Engine>();
  Engine& e = *engine_;
  e.random().seed(options_.seed);
  e.log().setEcho(options_.verbose);
  EngineSetup setup;
  setup.store = storeAt(options_.prefsPath, e);
  setup.assetDir = options_.assetDir;
  addEngineSystems(e, std::move(setup));
  // Taps, the UI's layout and pictures see this screen until a window says otherwise.
  e.system<Input>().setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
  registerEngineComponents(e.registry());
  if (options_.registerGame) options_.registerGame(e.registry());
  if (options_.setUpEngine) options_.setUpEngine(e);

  std::string buildPath = options_.assetDir + "/scenes/build.json";
  std::ifstream in(buildPath);
  if (in) {
    try {
      auto doc = nlohmann::json::parse(in);
      for (const auto& s : doc.at("scenes")) {
        buildScenes_.push_back(s.at("name").get<std::string>());
        buildFiles_.push_back(s.at("file").get<std::string>());
      }
    } catch (const std::exception& ex) {
      e.log().error(buildPath + ": malformed build list: " + ex.what());
    }
  }
  e.setSceneBuilder(
      [this](Engine& eng, const std::string& name, std::string& err) { return buildScene(eng, name, err); });
  e.addSystem<TwinMaker>([this](Engine& original, std::string& err) { return makeTwin(original, err); });
}

bool GameHost::buildScene(Engine& eng, const std::string& name, std::string& err) {
  if (!textName_.empty() && name == textName_) {
    // A number past a double's range or a value of the wrong type throws from inside the
    // JSON library; the scene is then refused like any malformed one, naming its file.
    try {
      SceneLoadResult r = buildSceneFromJson(eng, text_, textLabel_, options_.assetDir + "/scenes");
      if (!r.ok) err = r.error;
      return r.ok;
    } catch (const std::exception& ex) {
      err = textLabel_ + ": " + ex.what();
      return false;
    }
  }
  std::string file = sceneFile(name);
  if (file.empty()) {
    err = "scene \"" + name + "\" is not part of the build (" + options_.assetDir + "/scenes/build.json)";
    return false;
  }
  SceneLoadResult r = buildSceneFromFile(eng, file);
  if (!r.ok) err = r.error;
  return r.ok;
}

std::unique_ptr<Engine> GameHost::makeTwin(Engine& original, std::string& error) {
  // The twin is built in the host's own order, but without a renderer, a window, a sound card,
  // services or ad networks, on a store in memory copied from the original's. It has no maker of its own, so
  // a twin's components make no twins. The host outlives it: the twin lives inside a
  // component of the host's engine.
  (void)error;
  auto twin = std::make_unique<Engine>();
  Engine& t = *twin;
  t.skipLooks(true);  // nobody sees the twin: its camera rig, driver and sounds stand still
  t.random().seed(options_.seed);
  auto store = std::make_unique<PrefStore>(std::string(), &t.log());
  for (const PrefRecord& r : prefs(original).records()) {
    if (const auto* i = std::get_if<std::int32_t>(&r.value)) store->setInt(r.key, *i);
    if (const auto* f = std::get_if<float>(&r.value)) store->setFloat(r.key, *f);
    if (const auto* s = std::get_if<std::string>(&r.value)) store->setString(r.key, *s);
  }
  EngineSetup setup;
  setup.store = std::move(store);
  setup.services = false;
  setup.saveNotice = false;
  addEngineSystems(t, std::move(setup));
  t.system<Input>().setScreenSize(original.system<Input>().screenSize());
  registerEngineComponents(t.registry());
  if (options_.registerGame) options_.registerGame(t.registry());
  if (options_.setUpEngine) options_.setUpEngine(t);
  t.setSceneBuilder(
      [this](Engine& eng, const std::string& name, std::string& err) { return buildScene(eng, name, err); });
  return twin;
}

GameHost::~GameHost() = default;

std::string GameHost::sceneFile(const std::string& name) const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == name) return options_.assetDir + "/scenes/" + buildFiles_[i];
  return {};
}

bool GameHost::loadSceneText(const std::string& name, const std::string& text, const std::string& label,
                             std::string* error) {
  textName_ = name;
  text_ = text;
  textLabel_ = label;
  return engine_->loadSceneNow(name, error);
}

bool GameHost::launch(std::string* error) {
  if (buildScenes_.empty()) {
    std::string why = "the build lists no scenes (" + options_.assetDir + "/scenes/build.json)";
    engine_->log().error(why);
    if (error) *error = why;
    return false;
  }
  return engine_->loadSceneNow(buildScenes_.front(), error);
}

}  // namespace mh
