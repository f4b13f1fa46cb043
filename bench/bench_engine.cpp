// One frame of the engine over scenes of many objects, half of them active, each with one
// trivial component: how the frame's cost grows with the scene.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Spinner : public mh::Component {
 public:
  float angle = 0;
  void update() override { angle += engine().time().deltaTime(); }
  void fixedUpdate() override { angle *= 0.999f; }
};

void BM_Frame(benchmark::State& state) {
  mh::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    mh::GameObject& o = engine.createObject("o" + std::to_string(i));
    o.addComponent<Spinner>();
    if (i % 2) o.setActive(false);
  }
  engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindWithTag(benchmark::State& state) {
  mh::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.createObject("o" + std::to_string(i)).tag = i == 9999 ? "Player" : "Untagged";
  for (auto _ : state) benchmark::DoNotOptimize(engine.findWithTag("Player"));
}
BENCHMARK(BM_FindWithTag)->Unit(benchmark::kMicrosecond);

// Replacing a scene of many roots, each with a component, by an empty one: the time to take
// the old scene down (callbacks and freeing), which must grow in step with the root count.
void BM_UnloadRoots(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      mh::Engine engine;
      engine.setSceneBuilder([count](mh::Engine& e, const std::string& name, std::string&) {
        if (name == "Many")
          for (int i = 0; i < count; ++i) e.createObject("o").addComponent<Spinner>();
        return true;
      });
      engine.loadSceneNow("Many");
      engine.frame(1.0f / 60);
      state.ResumeTiming();
      engine.loadSceneNow("Empty");
      state.PauseTiming();
      if (!engine.roots().empty()) state.SkipWithError("the old scene stayed");
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadRoots)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
