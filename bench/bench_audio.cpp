// What the sound costs: the mixer rendering what a level plays at once (the engine note, the
// four tyre loops, the winch motor and the tune) in the sound card's buffers of 1024 frames,
// against the same mixer with the engine note alone; and a level frame with the trucks' sound
// components against one without them. Each pair runs by turns in one process, so the ratio
// of their medians holds on a busy machine. The mixer's figure is the share of one core a
// second of sound takes (real_time per buffer / 23.2 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "bench/bench_play.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cab/MenuSounds.h"
#include "game/cab/TruckSounds.h"
#include "game/game_options.h"

namespace {

void mixerBuffer(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  mh::Mixer m;
  const std::string dir = std::string(MH_SOURCE_DIR) + "/assets/sounds/";
  std::vector<std::string> clips = {"tyre_gravel", "tyre_mud", "tyre_water", "tyre_snow", "winch", "music"};
  for (const auto& c : clips) {
    auto data = std::make_shared<mh::ClipData>();
    std::string err;
    if (!mh::readWav(dir + c + ".wav", *data, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    m.addClip(c, data);
  }
  int engine = m.addEngine();
  m.setEngine(engine, {90, 0.6f, 0.7f});
  if (full)
    for (const auto& c : clips) m.play(c, 0.3f, 1.1f, true);
  std::vector<float> out(2 * 1024);
  m.render(out.data(), 1024);
  if (m.voices() != (full ? clips.size() + 1 : 1)) {
    state.SkipWithError("the voices did not all start");
    return;
  }
  for (auto _ : state) {
    m.render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(mixerBuffer)->ArgName("all_voices")->Arg(0)->Arg(1);

void levelFrameSound(benchmark::State& state) {
  const bool sound = state.range(0) != 0;
  mh::HeadlessDriver driver(game::hooks());
  mh::Engine& e = driver.engine();
  driver.prefs().setFloat("Soundvolume", 1.0f);
  auto* truck = bench::loadedTruck(state, driver, "Game");
  if (!truck) return;
  if (!sound) {
    truck->gameObject().getComponent<mh::EngineSound>()->setEnabled(false);
    truck->gameObject().getComponent<game::TyreSound>()->setEnabled(false);
    truck->gameObject().getComponent<game::ImpactSound>()->setEnabled(false);
    e.findObjectOfType<game::MusicPlayer>()->setEnabled(false);
  }
  // The mix is rendered each frame, as the sound card would pull it.
  e.system<mh::AudioSystem>().capture(0.1f);
  truck->setScriptInput("throttle", 0.6f);
  truck->setScriptInput("steer", 1);
  driver.frames(60);
  for (auto _ : state) driver.frames(1);
}
BENCHMARK(levelFrameSound)->ArgName("sound")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
