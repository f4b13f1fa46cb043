// Rewind on the shipped "Game" (level 12, the winch anchored and pulling up the face): what
// taking one keyframe costs, what putting one back costs, and a level frame with keyframes
// switched on against the same frame with them off. The ring's memory per second of history
// is reported as a counter.
#include <benchmark/benchmark.h>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/Rewind.h"
#include "game/register_game.h"
#include "game/shell/keys.h"
#include "game/winch/WinchUI.h"

namespace {

// Level 12 with the cable anchored on the stump and the truck reeling in for 12 s, so the
// ring is full and the cable has its wrap points; null when something is missing.
game::Rewind* windingLevel(mh::HeadlessDriver& d, bool rewindOn, std::string& error) {
  d.prefs().setInt(game::keys::CurLev.text, 12);
  d.prefs().setInt(game::keys::HighLev.text, 12);
  d.prefs().setInt(game::keys::rewind.text, rewindOn ? 1 : 0);
  if (!d.load("Game", &error)) return nullptr;
  auto* rewind = d.engine().findObjectOfType<game::Rewind>();
  auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
  if (!rewind || !truck || !game::WinchUI::wu) {
    error = "no rewind keeper, truck or winch controls";
    return nullptr;
  }
  d.frames(60);
  d.call("InputManager_", "tutorialoff");
  game::WinchUI::wu->winchcheck();
  if (!d.tapWorld({-4, 10, 16.5f}, &error)) return nullptr;
  truck->setScriptInput("throttle", 1);
  d.seconds(12);
  return rewind;
}

void BM_RewindTakeKeyframe(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  game::Rewind* r = windingLevel(d, true, error);
  if (!bench::orSkip(state, r != nullptr, error)) return;
  for (auto _ : state) r->takeKeyframeNow();
  state.counters["ring_bytes"] = static_cast<double>(r->bytes());
  state.counters["bytes_per_s"] = static_cast<double>(r->bytes()) / 10.0;
  state.counters["keyframes"] = r->keyframes();
}
BENCHMARK(BM_RewindTakeKeyframe)->Unit(benchmark::kMicrosecond);

void BM_RewindRestore(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  game::Rewind* r = windingLevel(d, true, error);
  if (!bench::orSkip(state, r != nullptr, error)) return;
  for (auto _ : state) {
    r->takeKeyframeNow();  // the newest is always there to go back to
    r->backSeconds = 0.01f;
    r->rewindNow();
  }
}
BENCHMARK(BM_RewindRestore)->Unit(benchmark::kMicrosecond);

// A whole headless level frame, keyframes on (arg 1) or off (arg 0).
void BM_RewindLevelFrame(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  if (!bench::orSkip(state, windingLevel(d, state.range(0) != 0, error) != nullptr, error)) return;
  for (auto _ : state) d.frames(1);
}
BENCHMARK(BM_RewindLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
