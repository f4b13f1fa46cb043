// A frame of level play (the scene's frame and its drawing offscreen at 1280x720) with the cab's
// parts as shipped (the driver steering, the tilt gauges, the antenna's spring, the mud level,
// the blow-off valve) against the same frame with all of them switched off: what those parts
// cost. Both run in one process, by turns, so the ratio of their medians holds on a busy machine.
#include <benchmark/benchmark.h>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cab/InclinometerScript.h"
#include "game/cab/mudtextureScript.h"
#include "game/game_options.h"
#include "game/register_game.h"

namespace {

void levelFrame(benchmark::State& state) {
  const bool cab = state.range(0) != 0;
  mh::AppOptions o = game::hooks();
  mh::HeadlessDriver driver(o);
  mh::Engine& e = driver.engine();
  e.system<mh::Input>().setScreenSize({1280, 720});
  mh::Renderer& renderer = mh::addRenderer(e);
  renderer.setCaptureSamples(1);
  auto* truck = bench::loadedTruck(state, driver, "Game");
  if (!truck) return;
  std::string err;
  driver.frames(30);  // the antenna's ball is free in the world from here on
  if (!cab) {
    mh::Transform& t = truck->transform();
    for (const char* part : {"Driver", "Antenna", "BlowOff"})
      if (mh::GameObject* o = t.find(part)) o->setActive(false);
    if (mh::GameObject* ball = e.find("Ball")) ball->setActive(false);
    if (mh::GameObject* gauges = e.findPath("/HUD/TiltGauges")) gauges->setActive(false);
    truck->gameObject().getComponent<game::InclinometerScript>()->setEnabled(false);
    truck->gameObject().getComponent<game::mudtextureScript>()->setEnabled(false);
  }
  // Tight circles keep the truck on its level's ground for as long as the benchmark runs, the
  // driver's hands on the wheel and the antenna swinging.
  truck->setScriptInput("throttle", 0.6f);
  truck->setScriptInput("steer", 1);
  driver.frames(30);
  if (!renderer.drawOffscreen(1280, 720, &err)) {  // builds the meshes once
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    driver.frames(1);
    if (!renderer.drawOffscreen(1280, 720, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
  state.counters["instances"] = renderer.lastStats().meshes;
}

void BM_LevelFrameCab(benchmark::State& state) { levelFrame(state); }

// Arg 1: the cab's parts as shipped; 0: switched off (the frame as it was before them).
BENCHMARK(BM_LevelFrameCab)
    ->ArgName("cab")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
