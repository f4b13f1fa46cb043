// The winch: one physics step of its own work (the cable's trace ray, the polyline update,
// the pull) on the shipped "Game" with a rock between the truck and the anchor, and a whole
// frame of level play with an anchored cable against the same frame without one. The
// cable casts one ray per step, so the two frames should cost about the same.
#include <benchmark/benchmark.h>

#include "app/headless_driver.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/register_game.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace {

mh::AppOptions options() {
  mh::AppOptions o;
  o.registerGame = game::registerGameComponents;
  o.resetStatics = game::resetGameStatics;
  return o;
}

// Level 2 (a rock at z = 55) with truck 0 parked on its handbrake 10 m before the rock and
// the cable anchored behind it; false when something is missing.
bool anchoredLevel(mh::HeadlessDriver& d, bool anchor, std::string& error) {
  d.prefs().setInt("CurLev", 2);
  if (!d.load("Game", &error)) return false;
  auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
  auto* winch = d.engine().findObjectOfType<game::Winch>();
  if (!truck || !winch || !game::WinchUI::wu) {
    error = "no truck, winch or winch controls";
    return false;
  }
  truck->setScriptInput("handbrake", 1);
  truck->body()->moveTo({-1.0f, 2.2f, 45}, mh::Quat::fromEuler({0, 19, 0}));
  d.frames(60);
  if (!anchor) return true;
  game::WinchUI::wu->winchcheck();
  winch->StopWinch();  // the motor off: the cable traces, draws and holds the truck
  // The stake as a tap would place it (the winch takes up an anchor already in the scene).
  mh::GameObject& stake = d.engine().instantiate(*winch->AnchorObj, {4.0f, 1.45f, 62}, mh::Quat{});
  if (!stake.activeSelf()) stake.setActive(true);
  d.frames(60);
  if (!winch->anchorAssignd) {
    error = "the tap placed no anchor";
    return false;
  }
  return true;
}

void BM_WinchStep(benchmark::State& state) {
  mh::HeadlessDriver d(options());
  std::string error;
  if (!anchoredLevel(d, true, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto* winch = d.engine().findObjectOfType<game::Winch>();
  winch->AccelerateWinch = true;  // the active pull too, with every part of the step
  for (auto _ : state) winch->fixedUpdate();
  state.counters["cable_points"] = winch->arrSize;
}
BENCHMARK(BM_WinchStep)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameCable(benchmark::State& state) {
  mh::HeadlessDriver d(options());
  std::string error;
  if (!anchoredLevel(d, state.range(0) != 0, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) d.frames(1);
}
BENCHMARK(BM_LevelFrameCable)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
