// The winch: one physics step of its own work (the cable's trace ray, the polyline update,
// the pull) on the shipped "Game" with a rock between the truck and the anchor, and a whole
// frame of level play with an anchored cable against the same frame without one. The
// cable casts one ray per step, so the two frames should cost about the same.
#include <benchmark/benchmark.h>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/winch/CablePreview.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace {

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
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  if (!bench::orSkip(state, anchoredLevel(d, true, error), error)) return;
  auto* winch = d.engine().findObjectOfType<game::Winch>();
  winch->AccelerateWinch = true;  // the active pull too, with every part of the step
  for (auto _ : state) winch->fixedUpdate();
  state.counters["cable_points"] = winch->arrSize;
}
BENCHMARK(BM_WinchStep)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameCable(benchmark::State& state) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  if (!bench::orSkip(state, anchoredLevel(d, state.range(0) != 0, error), error)) return;
  for (auto _ : state) d.frames(1);
}
BENCHMARK(BM_LevelFrameCable)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cable preview on the same level, the truck parked, the finger held on the ground behind
// the rock where the bench's stake stands: the whole trace the cable would settle on, run in
// one frame (the budget is one trace per frame; the cable itself takes one ray per step).
// The parked level with the finger's place on screen; false, the benchmark skipped with the
// reason, when the preview cannot reach the stake.
struct PreviewLevel {
  mh::HeadlessDriver d{game::hooks()};
  game::CablePreview* preview = nullptr;
  mh::Vec2 at;
  bool setUp(benchmark::State& state);

 private:
  bool reach(std::string& error);
};

bool PreviewLevel::setUp(benchmark::State& state) {
  std::string error;
  return bench::orSkip(state, reach(error), error);
}

bool PreviewLevel::reach(std::string& error) {
  if (!anchoredLevel(d, false, error)) return false;
  preview = d.engine().findObjectOfType<game::CablePreview>();
  mh::Camera* cam = mh::Camera::main(d.engine());
  if (!preview || !cam) {
    error = "no cable preview or camera";
    return false;
  }
  // The chase camera sees the stake through the truck, whose tap shield would refuse the
  // tap: the bench measures the trace, so the shield is put aside.
  if (mh::GameObject* shield = d.engine().findPath("/Trucks/Truck_00/TapShield")) shield->setActive(false);
  mh::Vec3 p = cam->worldToScreenPoint({4.0f, 1.45f, 62}, d.engine().system<mh::Input>().screenSize());
  at = {p.x, p.y};
  game::CablePreview::Trace t;
  if (!preview->preview(at, t) || !t.complete || t.refused) {
    error = "the preview does not reach the stake: " + std::to_string(t.points.size()) + " points, " +
            (t.refused ? "refused" : "taken") + ", " + (t.complete ? "complete" : "incomplete") + ", ends at " +
            (t.points.empty() ? std::string("nothing")
                              : std::to_string(t.points.back().x) + " " + std::to_string(t.points.back().y) + " " +
                                    std::to_string(t.points.back().z));
    return false;
  }
  return true;
}

void BM_CablePreviewTrace(benchmark::State& state) {
  PreviewLevel level;
  if (!level.setUp(state)) return;
  game::CablePreview::Trace t;
  for (auto _ : state) {
    level.preview->preview(level.at, t);
    benchmark::DoNotOptimize(t.points.data());
  }
  state.counters["cable_points"] = static_cast<double>(t.points.size());
}
BENCHMARK(BM_CablePreviewTrace)->Unit(benchmark::kMicrosecond);

// A frame of level play with and without the preview's trace on top.
void BM_LevelFramePreview(benchmark::State& state) {
  PreviewLevel level;
  if (!level.setUp(state)) return;
  bool with = state.range(0) != 0;
  game::CablePreview::Trace t;
  for (auto _ : state) {
    level.d.frames(1);
    if (with) level.preview->preview(level.at, t);
  }
}
BENCHMARK(BM_LevelFramePreview)->ArgName("preview")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
