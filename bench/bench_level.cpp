// Level play: loading "Game" with all its levels and trucks, and one frame of play with a
// truck driving, as the number of levels that are loaded but switched off grows. Switched-off
// levels are out of the physics world and run no components, so the frame should not grow.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/prefs/pref_store.h"
#include "game/game_options.h"

namespace {

void BM_LoadGame(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  for (auto _ : state) {
    std::string error;
    if (!bench::orSkip(state, driver.load("Game", &error), error)) return;
  }
  state.counters["peak_rss_mb"] = bench::peakRssMb();
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

// The shipped "Game" with its level list padded to `levels` entries by copies of the last
// level (renamed, references rewritten), so only the count of switched-off levels changes.
std::string gameWithLevels(const std::string& assetDir, int levels) {
  std::ifstream in(assetDir + "/scenes/game.json");
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(ss.str());
  nlohmann::json* levelRoot = nullptr;
  nlohmann::json* input = nullptr;
  for (auto& o : doc["objects"]) {
    if (o["name"] == "Levels") levelRoot = &o;
    if (o["name"] == "Input") input = &o;
  }
  auto& children = (*levelRoot)["children"];
  const std::string last = children.back()["name"];
  const std::string lastText = children.back().dump();
  auto& list = (*input)["components"][0]["fields"]["All_Levels"];
  for (int n = static_cast<int>(children.size()); n < levels; ++n) {
    std::string name = "Copy_" + std::to_string(n);
    std::string text = lastText;
    for (size_t at = text.find(last); at != std::string::npos; at = text.find(last, at + name.size()))
      text.replace(at, last.size(), name);
    children.push_back(nlohmann::json::parse(text));
    list.push_back("/Levels/" + name);
  }
  return doc.dump();
}

void BM_LevelFrame(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  std::string error;
  std::string text = gameWithLevels(mh::defaultAssetDir(), static_cast<int>(state.range(0)));
  if (!bench::orSkip(state, driver.loadText("Game", text, &error) && bench::driveInCircles(driver, &error), error))
    return;
  for (auto _ : state) driver.frames(1);
  state.counters["levels"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelFrame)->Arg(12)->Arg(48)->Arg(192)->Unit(benchmark::kMicrosecond);

// One frame of the menu scene, the garage's panels reading the store every frame. Arg 1: with
// the key catalogue checking each read, as in the game; 0: without.
void BM_MenuFrame(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  if (!state.range(0)) driver.prefs().setCatalogue(nullptr);
  std::string error;
  if (!bench::orSkip(state, driver.load("Main", &error), error)) return;
  driver.frames(30);
  for (auto _ : state) driver.frames(1);
}
BENCHMARK(BM_MenuFrame)->ArgName("catalogue")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
