// The ghost of the best run on the shipped "Game" (level 12: the best run is its solution, up the
// cliff face on the winch): a headless level frame with the ghost on against the same frame with
// it off, the player's truck driving circles meanwhile, and what starting the level costs with
// and without the ghost's second load of the level (time, and the memory in use after it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "app/scenario.h"
#include "bench/bench_play.h"
#include "game/game_options.h"
#include "game/level/Ghost.h"
#include "game/shell/keys.h"

namespace {

constexpr int kLevel = 12;

double residentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct BestRun {
  int steps = 0;
  std::string tape;
};

// The level's solution played once, for the best run it stores.
const BestRun& solution() {
  static const BestRun run = [] {
    mh::HeadlessDriver d(game::hooks());
    mh::ScenarioRunner runner(game::hooks());
    BestRun r;
    if (runner.runFileOn(d, std::string(MH_SOURCE_DIR) + "/tests/scenarios/solutions/level_12.scn").ok) {
      d.frames(2);
      r.steps = d.prefs().getInt(game::keys::bestSteps(kLevel).text, 0);
      r.tape = d.prefs().getString(game::keys::bestRun(kLevel).text, "");
    }
    return r;
  }();
  return run;
}

// Level 12 loaded with the solution as its best run and the ghost switched on or off; the
// ghost has started when it is on.
bool loadLevel(mh::HeadlessDriver& d, bool ghostOn, std::string& error) {
  const BestRun& best = solution();
  if (best.steps <= 0) {
    error = "level 12's solution stored no best run";
    return false;
  }
  d.prefs().setInt(game::keys::CurLev.text, kLevel);
  d.prefs().setInt(game::keys::HighLev.text, kLevel);
  d.prefs().setInt(game::keys::ghost.text, ghostOn ? 1 : 0);
  d.prefs().setInt(game::keys::bestSteps(kLevel).text, best.steps);
  d.prefs().setString(game::keys::bestRun(kLevel).text, best.tape);
  if (!d.load("Game", &error)) return false;
  d.frames(1);
  auto* ghost = d.engine().findObjectOfType<game::Ghost>();
  if (!ghost || ghost->running != ghostOn) {
    error = ghostOn ? "the ghost did not start" : "a ghost started while switched off";
    return false;
  }
  return bench::driveInCircles(d, &error);
}

// A whole headless level frame, ghost off (arg 0) or on (arg 1). The level starts again (outside
// the timing) before the ghost's finish, so every timed frame of arg 1 steps the ghost.
void BM_GhostLevelFrame(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  bool on = state.range(0) != 0;
  if (!bench::orSkip(state, loadLevel(d, on, error), error)) return;
  const int limit = solution().steps - 60;
  int frames = 30;
  for (auto _ : state) {
    if (++frames >= limit) {
      state.PauseTiming();
      if (!loadLevel(d, on, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      frames = 30;
      state.ResumeTiming();
    }
    d.frames(1);
  }
}
BENCHMARK(BM_GhostLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Loading the level and its first frame, ghost off (arg 0) or on (arg 1: the twin is made and
// loads the level too).
void BM_GhostLevelStart(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  for (auto _ : state) {
    if (!loadLevel(d, state.range(0) != 0, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // The memory in use with the level loaded (arg 1: its twin too); the ghost's share is the
  // difference between the two, run in this order in one process.
  state.counters["rss_mb"] = residentMb();
}
BENCHMARK(BM_GhostLevelStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
