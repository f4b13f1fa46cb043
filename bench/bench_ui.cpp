// What a frame of the menu's UI costs the CPU before any GL: the layout of every rectangle,
// and the size each label is drawn at, with best fit (as shipped: a measure of the wrapped
// text per label, and a search where it does not fit) and with every label at its own size.
// Held landscape and portrait, where the portrait placements are read instead.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/headless_driver.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "game/game_options.h"

namespace {

using namespace mh;

// Arguments: best fit on (1) or off (0); the screen landscape (0) or portrait (1).
void BM_GarageUiLayoutAndLabelSizes(benchmark::State& state) {
  bool bestFit = state.range(0) != 0;
  Vec2 screen = state.range(1) != 0 ? Vec2{720, 1280} : Vec2{1280, 720};
  AppOptions o = game::hooks();
  o.width = static_cast<int>(screen.x);
  o.height = static_cast<int>(screen.y);
  HeadlessDriver driver(o);
  std::string err;
  std::unique_ptr<Font> fonts[2] = {Font::load(Font::defaultPath(false), &err),
                                    Font::load(Font::defaultPath(true), &err)};
  if (!fonts[0] || !fonts[1] || !driver.load("Main", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  driver.frames(10);
  int labels = 0;
  double px = 0;
  for (auto _ : state) {
    labels = 0;
    px = 0;
    for (const UiElement& e : collectUi(driver.engine(), screen)) {
      const Text* t = e.object->getComponent<Text>();
      if (!t || t->text.empty()) continue;
      px += labelPixelSize(*fonts[t->bold ? 1 : 0], t->text, t->fontSize, bestFit && t->bestFit, t->minFontSize,
                           e.scale, e.rect.w, e.rect.h);
      ++labels;
    }
    benchmark::DoNotOptimize(px);
  }
  state.counters["labels"] = labels;
  state.counters["mean_px"] = labels ? px / labels : 0;
}

BENCHMARK(BM_GarageUiLayoutAndLabelSizes)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
