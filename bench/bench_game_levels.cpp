// How "Game" scales with its levels: starting level 0 (the load and the first frame) with
// only that level in the scene, with its first twelve, with every level and with 400 (the
// extra ones copies of the last), for the time, the heap held after it and the peak memory;
// and one frame of play on the heaviest level against the lightest (the costliest and the
// cheapest frame in a short timed run of every level first). Compare within one run: the
// machine is shared.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/prefs/prefs_system.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/register_game.h"

namespace {

const nlohmann::json& shippedGame() {
  static const nlohmann::json doc = [] {
    std::ifstream in(mh::defaultAssetDir() + "/scenes/game.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
  }();
  return doc;
}

bool namesDroppedLevel(const nlohmann::json& v, int levels) {
  const std::string* path = nullptr;
  if (v.is_string()) path = v.get_ptr<const std::string*>();
  if (v.is_object() && v.contains("target") && v["target"].is_string())
    path = v["target"].get_ptr<const std::string*>();
  if (!path || path->rfind("/Levels/Level_", 0) != 0) return false;
  return std::atoi(path->c_str() + 14) >= levels;
}

// Every reference into a dropped level goes with it (the continue button's clocks, the list).
void dropReferences(nlohmann::json& v, int levels) {
  if (v.is_array()) {
    for (size_t k = v.size(); k-- > 0;)
      if (namesDroppedLevel(v[k], levels))
        v.erase(v.begin() + static_cast<long>(k));
      else
        dropReferences(v[k], levels);
  } else if (v.is_object()) {
    for (auto& [key, value] : v.items()) dropReferences(value, levels);
  }
}

// The shipped "Game" holding only its first `levels` levels (all of them for 0); more than it
// ships are copies of its last level under new names, listed after the others.
std::string gameWithFirst(int levels) {
  nlohmann::json doc = shippedGame();
  if (levels <= 0) return doc.dump();
  for (auto& o : doc["objects"]) {
    if (o["name"] != "Levels") continue;
    auto& children = o["children"];
    if (static_cast<int>(children.size()) > levels) children.erase(children.begin() + levels, children.end());
    const nlohmann::json last = children.back();
    for (int n = static_cast<int>(children.size()); n < levels; ++n) {
      nlohmann::json copy = last;
      copy["name"] = "Copy_" + std::to_string(n);
      children.push_back(copy);
      for (auto& r : doc["objects"])
        if (r["name"] == "Input")
          r["components"][0]["fields"]["All_Levels"].push_back("/Levels/Copy_" + std::to_string(n));
    }
  }
  dropReferences(doc, levels);
  return doc.dump();
}

int levelCount() {
  for (const auto& o : shippedGame()["objects"])
    if (o["name"] == "Levels") return static_cast<int>(o["children"].size());
  return 0;
}

double heapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Arg: the number of levels kept (0: all). The scene text is made before timing; the level
// played is level 0, up to its first frame.
void BM_LoadGameLevels(benchmark::State& state) {
  std::string text = gameWithFirst(static_cast<int>(state.range(0)));
  double heap = 0;
  int built = 0;
  for (auto _ : state) {
    state.PauseTiming();  // a fresh game per load; making and ending it are not the load
    auto driver = std::make_unique<mh::HeadlessDriver>(game::hooks());
    double before = heapMb();
    state.ResumeTiming();
    std::string error;
    if (!bench::orSkip(state, driver->loadText("Game", text, &error), error)) return;
    driver->frames(1);
    state.PauseTiming();
    heap = heapMb() - before;
    built = 0;
    if (mh::GameObject* levels = driver->engine().findPath("/Levels"))
      for (const auto& l : levels->childrenOwned()) built += l->deferredContent() ? 0 : 1;
    driver.reset();
    state.ResumeTiming();
  }
  state.counters["levels"] = state.range(0) ? static_cast<double>(state.range(0)) : levelCount();
  state.counters["heap_after_load_mb"] = heap;
  state.counters["peak_rss_mb"] = bench::peakRssMb();
  state.counters["levels_built"] = built;
  // A level start builds the level played and no other.
  if (built != 1) state.SkipWithError("a level start built other levels than the one played");
}

// Truck 0 driving tight circles on the start of level `level` of the shipped game.
std::unique_ptr<mh::HeadlessDriver> playing(int level, std::string* error) {
  auto driver = std::make_unique<mh::HeadlessDriver>(game::hooks());
  mh::prefs(driver->engine()).setInt("CurLev", level);
  if (!driver->load("Game", error) || !bench::driveInCircles(*driver, error)) return nullptr;
  return driver;
}

// The levels whose frames cost the most and the least, by a short timed run of each.
std::pair<int, int> heaviestAndLightest() {
  int heavy = 0, light = 0;
  double most = 0, least = 1e30;
  for (int k = 0; k < levelCount(); ++k) {
    std::string error;
    auto driver = playing(k, &error);
    if (!driver) continue;
    // The quickest of five batches in this thread's CPU time: the machine's other work aside.
    double s = 1e30;
    for (int batch = 0; batch < 5; ++batch) {
      timespec a{}, b{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
      driver->frames(40);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
      s = std::min(s, static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9);
    }
    if (s > most) most = s, heavy = k;
    if (s < least) least = s, light = k;
  }
  return {heavy, light};
}

// Arg: the level played, with truck 0 driving tight circles on its start.
// The heaviest level or the lightest (found on first use, so a run of the loading benchmarks
// alone keeps its own peak memory).
void BM_PlayLevelFrame(benchmark::State& state, bool heaviest) {
  static const std::pair<int, int> levels = heaviestAndLightest();
  int level = heaviest ? levels.first : levels.second;
  std::string error;
  auto driver = playing(level, &error);
  if (!bench::orSkip(state, driver != nullptr, error)) return;
  for (auto _ : state) driver->frames(1);
  state.counters["level"] = static_cast<double>(level);
  state.counters["levels"] = static_cast<double>(levelCount());
}

double msSince(timespec a) {
  timespec b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-6;
}

timespec now() {
  timespec a{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  return a;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A level start as the player makes it, to the first frame the truck drives in: PLAY (arg 0:
// "Game" loaded from the menu), RESTART (1: "Game" again on the same level) or NEXT (2: "Game"
// again on the next level), with the shipped game cut or padded to `levels` (second arg; 0: as
// shipped). Each iteration also times that level's load alone (a fresh game whose scene holds
// no level after it, load and first frame), so the ratio of the two compares one machine's
// moment. CPU time of this thread: the timed work is all on it.
void BM_LevelStart(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int levels = static_cast<int>(state.range(1));
  const int level = mode == 2 ? 1 : 0;  // the level the start ends on
  const std::string text = gameWithFirst(levels);
  const std::string alone = gameWithFirst(level + 1);
  std::vector<double> starts, alones, ratios;
  for (auto _ : state) {
    // The level alone.
    double aloneMs = 0;
    {
      auto d = std::make_unique<mh::HeadlessDriver>(game::hooks());
      mh::prefs(d->engine()).setInt("CurLev", level);
      std::string error;
      timespec t = now();
      bool ok = d->loadText("Game", alone, &error);
      d->frames(1);
      aloneMs = msSince(t);
      if (!bench::orSkip(state, ok, error)) return;
    }
    // The start in a running game: the scene it leaves, then the load at a frame's end and the
    // first frame after it.
    double startMs = 0;
    {
      auto d = std::make_unique<mh::HeadlessDriver>(game::hooks());
      std::string error;
      mh::prefs(d->engine()).setInt("CurLev", 0);
      bool ok = d->loadText("Game", text, &error);  // "Game" is this text from now on
      if (ok && mode == 0) ok = d->load("Main", &error);
      if (!bench::orSkip(state, ok, error)) return;
      d->frames(30);
      mh::prefs(d->engine()).setInt("CurLev", level);
      timespec t = now();
      d->engine().loadScene("Game");
      d->frames(2);
      startMs = msSince(t);
      if (d->engine().sceneName() != "Game" || d->engine().findObjectOfType<mh::VehicleController>() == nullptr) {
        state.SkipWithError("the start did not end in a level with a truck");
        return;
      }
    }
    state.SetIterationTime((aloneMs + startMs) * 1e-3);
    starts.push_back(startMs);
    alones.push_back(aloneMs);
    ratios.push_back(startMs / aloneMs);
  }
  state.counters["start_ms"] = median(starts);
  state.counters["alone_ms"] = median(alones);
  state.counters["ratio"] = median(ratios);
  state.counters["levels"] = levels ? levels : levelCount();
}

}  // namespace

BENCHMARK(BM_LevelStart)
    ->ArgNames({"mode", "levels"})
    ->ArgsProduct({{0, 1, 2}, {12, 0, 400}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameLevels)->Arg(1)->Arg(12)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayLevelFrame, heaviest, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayLevelFrame, lightest, false)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
