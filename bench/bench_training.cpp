// The training scene: loading "New Tuning" in each of its modes (the open free-roam ground is
// the largest thing any scene builds), and one frame of free roam with the truck driving,
// against one frame of a level with the same truck driving, run in the same process so the
// two can be compared as a ratio. Peak memory is the process's: run one load at a time with
// --benchmark_filter to read it per mode.
#include <benchmark/benchmark.h>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "game/game_options.h"

namespace {

// Arg 0: the training yard, 1: free roam, 2: tuning mode.
void BM_LoadNewTuning(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  int mode = static_cast<int>(state.range(0));
  driver.prefs().setInt("Tuning", mode == 2 ? 1 : 0);
  driver.prefs().setInt("FreeRoam", mode == 1 ? 1 : 0);
  for (auto _ : state) {
    std::string error;
    if (!bench::orSkip(state, driver.load("New Tuning", &error), error)) return;
  }
  state.counters["peak_rss_mb"] = bench::peakRssMb();
}
BENCHMARK(BM_LoadNewTuning)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A frame with the truck driving in circles: "New Tuning" in free roam, or level 0 of "Game".
void driveFrames(benchmark::State& state, const char* scene, bool freeRoam) {
  mh::HeadlessDriver driver(game::hooks());
  driver.prefs().setInt("Tuning", 0);
  driver.prefs().setInt("FreeRoam", freeRoam ? 1 : 0);
  driver.prefs().setInt("CurLev", 0);
  std::string error;
  if (!bench::orSkip(state, driver.load(scene, &error) && bench::driveInCircles(driver, &error), error)) return;
  for (auto _ : state) driver.frames(1);
}

void BM_FreeRoamFrame(benchmark::State& state) { driveFrames(state, "New Tuning", true); }
void BM_LevelFrameForComparison(benchmark::State& state) { driveFrames(state, "Game", false); }
BENCHMARK(BM_FreeRoamFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameForComparison)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
