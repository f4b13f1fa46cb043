// What the ad networks cost a frame: the main thread hands the frame's time to the simulated
// networks, which run what is due (nothing, when no request is in flight). Compared with an engine without the
// networks, in one run, idle (nothing due) and while loads answer every few frames.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_system.h"
#include "engine/services/ad_simulation.h"

namespace {

mh::AdSimulationConfig quick() {
  mh::AdSimulationConfig c;
  c.defaultUnit = {0.05f, 1.0f, "No fill"};
  return c;
}

void BM_FrameWithoutAdNetworks(benchmark::State& state) {
  mh::Engine engine;
  for (auto _ : state) engine.frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithoutAdNetworks);

void BM_FrameWithIdleAdNetworks(benchmark::State& state) {
  mh::Engine engine;
  engine.addSystem<mh::Prefs>(engine);
  mh::AdNetworks& nets = engine.addSystem<mh::AdNetworks>(engine);
  nets.simulation().config() = quick();
  for (auto _ : state) engine.frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithIdleAdNetworks);

// Five interstitials loading again each time they answer: an answer every few frames.
void BM_FrameWithLoadingAdNetworks(benchmark::State& state) {
  mh::Engine engine;
  engine.addSystem<mh::Prefs>(engine);
  mh::AdNetworks& nets = engine.addSystem<mh::AdNetworks>(engine);
  nets.simulation().config() = quick();
  nets.first().initialize("app");
  for (int k = 0; k < 5; ++k) {
    mh::InterstitialAd& ad = nets.first().createInterstitial("unit" + std::to_string(k));
    ad.onLoaded.attach([&ad](const void*, const mh::AdEventArgs&) { ad.loadAd({}); });
    ad.loadAd({});
  }
  for (auto _ : state) engine.frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithLoadingAdNetworks);

}  // namespace

BENCHMARK_MAIN();
