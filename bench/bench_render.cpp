// Offscreen frame time of a level-sized scene at 1280x720: rough ground, a truck with its
// wheels, rocks and logs, a winch cable and the level's UI. Reports the split between
// reading the scene (ours alone), issuing GL calls, and waiting for the driver to finish
// and hand the pixels back.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/headless_driver.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/polyline.h"
#include "engine/render/quality_levels.h"
#include "engine/render/renderer.h"
#include "engine/render/shape.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/InputManager_.h"
#include "game/register_game.h"

namespace {

using namespace mh;

struct Level {
  Engine engine;
  Renderer* renderer;

  Level() {
    registerUiComponents(engine.registry());
    registerShapeComponents(engine.registry());
    registerPhysicsComponents(engine.registry());
    registerCameraComponents(engine.registry());
    registerPolylineComponents(engine.registry());
    engine.addSystem<Input>(engine).setScreenSize({1280, 720});
    engine.addSystem<PhysicsWorld>(engine);
    renderer = &engine.addSystem<Renderer>(engine);

    GameObject& ground = engine.createObject("Ground");
    ground.setActive(false);
    auto* h = ground.addComponent<Heightfield>();
    h->resolution = 129;
    h->size = {128, 1, 128};
    h->roughness = 0.6f;
    h->profile = {0, 1, 3, 2, 5, 4};
    ground.transform().setPosition({-64, 0, -20});
    ground.setActive(true);

    auto shape = [&](const char* name, const char* kind, Vec3 pos, Vec3 size, Color c, GameObject* parent = nullptr) {
      GameObject& o = engine.createObject(name, parent);
      o.transform().setLocalPosition(pos);
      auto* s = o.addComponent<Shape>();
      s->kind = kind;
      s->size = size;
      s->color = c;
      return &o;
    };
    GameObject* truck = shape("Truck", "box", {0, 1.6f, 8}, {2.2f, 1.0f, 4.6f}, {0.8f, 0.25f, 0.1f});
    shape("Cab", "box", {0, 0.9f, 0.6f}, {2.0f, 0.9f, 1.8f}, {0.75f, 0.22f, 0.1f}, truck);
    for (int i = 0; i < 4; ++i) {
      GameObject* w = shape("Wheel", "cylinder", {i % 2 ? 1.2f : -1.2f, -0.5f, i < 2 ? 1.5f : -1.5f},
                            {0.5f, 1.1f, 1.1f}, {0.12f, 0.12f, 0.12f}, truck);
      w->getComponent<Shape>()->texture = "tread";
    }
    for (int i = 0; i < 60; ++i) {
      float a = static_cast<float>(i) * 2.4f, r = 6 + static_cast<float>(i % 13) * 3;
      shape(i % 3 ? "Rock" : "Log", i % 3 ? "sphere" : "cylinder", {std::cos(a) * r, 1, 20 + std::sin(a) * r},
            i % 3 ? Vec3{1.2f, 0.8f, 1.0f} : Vec3{3, 0.4f, 0.4f},
            i % 3 ? Color{0.5f, 0.48f, 0.45f} : Color{0.45f, 0.3f, 0.15f});
    }
    GameObject& cable = engine.createObject("Cable");
    auto* line = cable.addComponent<Polyline>();
    for (int i = 0; i < 12; ++i) line->positions.push_back({0.0f, 2.0f, 10.5f + static_cast<float>(i) * 2});
    line->startWidth = line->endWidth = 0.05f;

    GameObject& cam = engine.createObject("Camera");
    cam.addComponent<Camera>()->isMain = true;
    cam.transform().setPosition({-6, 6, -4});
    cam.transform().setRotation(Quat::lookRotation(Vec3{0, 1.5f, 8} - Vec3{-6, 6, -4}));

    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto ui = [&](const char* name, Vec3 anchor, Vec3 pos, Vec3 size) {
      GameObject& o = engine.createObject(name, &canvas);
      auto* rt = o.addComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = anchor;
      rt->sizeDelta = size;
      o.transform().setLocalPosition(pos);
      return &o;
    };
    for (int i = 0; i < 6; ++i) {
      GameObject* b = ui("Button", {1, 1, 0}, {-60.0f - 110.0f * static_cast<float>(i), -60, 0}, {96, 96, 0});
      b->addComponent<Image>()->sprite = "round";
      b->addComponent<Button>();
    }
    ui("Gas", {1, 0, 0}, {-120, 130, 0}, {150, 220, 0})->addComponent<Image>()->sprite = "pedal";
    ui("Brake", {1, 0, 0}, {-300, 110, 0}, {150, 180, 0})->addComponent<Image>()->sprite = "pedal";
    ui("Left", {0, 0, 0}, {110, 110, 0}, {150, 150, 0})->addComponent<Image>()->sprite = "arrow_left";
    ui("Right", {0, 0, 0}, {290, 110, 0}, {150, 150, 0})->addComponent<Image>()->sprite = "arrow_right";
    auto* t = ui("Timer", {0.5f, 1, 0}, {0, -50, 0}, {400, 70, 0})->addComponent<Text>();
    t->text = "01:23";
    t->fontSize = 48;
    auto* c = ui("Coins", {0, 1, 0}, {150, -50, 0}, {260, 60, 0})->addComponent<Text>();
    c->text = "12 500";
  }
};

void frameAt(benchmark::State& state, int samples) {
  Level level;
  level.renderer->setCaptureSamples(samples);
  RgbaImage img;
  std::string err;
  if (!level.renderer->capture(1280, 720, img, &err)) {  // builds the ground mesh once
    state.SkipWithError(err.c_str());
    return;
  }
  double gather = 0, draw = 0, finish = 0;
  for (auto _ : state) {
    level.renderer->capture(1280, 720, img, &err);
    const RenderTimings& t = level.renderer->lastTimings();
    gather += t.gatherMs;
    draw += t.drawMs;
    finish += t.finishMs;
    benchmark::DoNotOptimize(img.pixels.data());
  }
  double n = static_cast<double>(state.iterations());
  double total = gather + draw + finish;
  state.counters["gather_ms"] = gather / n;
  state.counters["gl_calls_ms"] = draw / n;
  state.counters["driver_finish_ms"] = finish / n;
  // Reading the scene is ours alone; issuing calls is partly ours, partly the driver's.
  state.counters["outside_driver_share"] = total > 0 ? gather / total : 0;
}

void BM_LevelFrame1280x720(benchmark::State& state) { frameAt(state, 1); }
void BM_LevelFrame1280x720_Msaa4(benchmark::State& state) { frameAt(state, 4); }

void BM_GatherDrawList(benchmark::State& state) {
  Level level;
  for (auto _ : state) benchmark::DoNotOptimize(gatherDrawList(level.engine, {1280, 720}));
}

// The shipped "Game" on its busiest level (the last) with the biggest truck, driven for two
// seconds so the spray, the smoke and the wheels are all in the picture, as a player sees it.
// Each variant switches one part of the frame back to its older, dearer way (or off), so
// the figures side by side say what each part costs.
// CPU time of every thread of the process (the GL driver draws on threads of its own): the
// work a frame costs, which a busy machine does not inflate the way it does the wall clock.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

enum Variant {
  kShipped,
  kShadow3x3,
  kSkyFirst,
  kNoCulling,
  kNoDecor,
  kNoParticles,
  kReadBack,
  kTiny,
  kNoShadows,
  kNoUi,
  kOneFlush,
  kCountFragments
};

// The level the shipped-level benchmark draws: the one whose frame the survey below found
// dearest (run `bench_render --survey-levels` again when levels are added or changed).
constexpr int kBusiestLevel = 49;

// The shipped game on a level as the benchmark sees it: the biggest truck, two seconds of
// driving after a second's settling, so the spray, the smoke and the wheels are in the frame.
bool driveInto(mh::HeadlessDriver& driver, int level, std::string* err) {
  driver.prefs().setInt("CurLev", level);
  driver.prefs().setInt("currentcarid", 19);
  driver.prefs().setInt("Car19", 1);
  if (!driver.load("Game", err)) return false;
  driver.frames(60);
  if (auto* v = driver.engine().findObjectOfType<VehicleController>()) v->setScriptInput("throttle", 1);
  driver.frames(120);
  return true;
}

void shippedLevel(benchmark::State& state) {
  auto variant = static_cast<Variant>(state.range(0));
  mh::AppOptions o = game::hooks();
  mh::HeadlessDriver driver(o);
  driver.engine().system<Input>().setScreenSize({1280, 720});
  Renderer& renderer = addRenderer(driver.engine());
  renderer.setCaptureSamples(1);
  GlSettings& set = renderer.settings();
  renderer.quality().shadowFiltering = variant == kShadow3x3 ? 9 : 1;
  set.skyLast = variant != kSkyFirst;
  set.culling = variant != kNoCulling;
  set.decor = variant != kNoDecor;
  set.particles = variant != kNoParticles;
  set.shadows = variant != kNoShadows;
  set.ui = variant != kNoUi;
  set.overlap = variant != kOneFlush;
  set.countFragments = variant == kCountFragments;
  std::string err;
  if (!driveInto(driver, kBusiestLevel, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  RgbaImage img;
  if (!renderer.capture(1280, 720, img, &err)) {  // builds the meshes once
    state.SkipWithError(err.c_str());
    return;
  }
  double gather = 0, draw = 0, finish = 0;
  double cpu0 = processCpuMs();
  for (auto _ : state) {
    // A tiny frame leaves what does not grow with the pixels: vertices, calls, the shadow map.
    int w = variant == kTiny ? 160 : 1280, h = variant == kTiny ? 90 : 720;
    bool ok = variant == kReadBack ? renderer.capture(w, h, img, &err) : renderer.drawOffscreen(w, h, &err);
    if (!ok) {
      state.SkipWithError(err.c_str());
      return;
    }
    gather += renderer.lastTimings().gatherMs;
    draw += renderer.lastTimings().drawMs;
    finish += renderer.lastTimings().finishMs;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["process_cpu_ms"] = (processCpuMs() - cpu0) / n;
  state.counters["gather_ms"] = gather / n;
  state.counters["gl_calls_ms"] = draw / n;
  state.counters["driver_finish_ms"] = finish / n;
  state.counters["instances"] = renderer.lastStats().meshes;
  state.counters["culled"] = renderer.lastStats().culled;
  state.counters["draw_calls"] = renderer.lastStats().drawCalls;
  state.counters["particles"] = renderer.lastStats().particles;
  state.counters["ui_draws"] = renderer.lastStats().uiDraws;
  state.counters["main_triangles"] = static_cast<double>(renderer.lastStats().mainTriangles);
  state.counters["shadow_triangles"] = static_cast<double>(renderer.lastStats().shadowTriangles);
  if (variant == kCountFragments) {
    double perPixel = static_cast<double>(renderer.lastStats().fragments) / (1280.0 * 720.0);
    state.counters["fragments_per_pixel"] = perPixel;
    // Things drawn near first shade a pixel about once; twice over means the order or the
    // depth test broke (none at all: the count itself did not work).
    if (!(perPixel > 0 && perPixel < 2)) state.SkipWithError("fragments per pixel outside 0..2");
  }
}

void BM_ShippedLevelFrame1280x720(benchmark::State& state) { shippedLevel(state); }

// Arguments: 0 as shipped, 1 a 3 by 3 shadow filter, 2 the sky drawn first, 3 no culling,
// 4 no trees, rocks, tufts or horizon, 5 no particles, 6 as shipped and read back, 7 as shipped
// at 160x90 (what does not grow with the pixels), 8 no shadows, 9 no UI, 10 the frame handed
// to the driver in one piece at the end, 11 as shipped with the fragments shaded counted (how
// many times over a pixel is shaded; the count waits for the frame).
BENCHMARK(BM_ShippedLevelFrame1280x720)
    ->DenseRange(0, 11)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelFrame1280x720)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shipped frame as drawn on a phone held upright (390 x 844 points at 3 pixels a point): the
// native side of the web build's upright figure (scripts/web-frame-ratio.sh).
void BM_ShippedLevelFramePortrait1170x2532(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  driver.engine().system<Input>().setScreenSize({1170, 2532});
  Renderer& renderer = addRenderer(driver.engine());
  renderer.setCaptureSamples(1);
  std::string err;
  if (!driveInto(driver, kBusiestLevel, &err) || !renderer.drawOffscreen(1170, 2532, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    if (!renderer.drawOffscreen(1170, 2532, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
}
BENCHMARK(BM_ShippedLevelFramePortrait1170x2532)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelFrame1280x720_Msaa4)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_GatherDrawList)->Unit(benchmark::kMicrosecond);

// AUTO on a shipped level at 1280x720: every frame's wall time goes to AutoQuality, whose choice
// the renderer draws from the next frame; reports the level it settles on (0 LOW, 1 MEDIUM,
// 2 HIGH), its changes and the median frame at the end. Run with LP_NUM_THREADS=2 for a weak
// device. Arg: the level; the busiest (49) and two of other bands.
void BM_AutoQualitySettles(benchmark::State& state) {
  mh::HeadlessDriver driver(game::hooks());
  driver.engine().system<Input>().setScreenSize({1280, 720});
  Renderer& renderer = addRenderer(driver.engine());
  renderer.setCaptureSamples(1);
  std::string err;
  if (!driveInto(driver, static_cast<int>(state.range(0)), &err) || !renderer.drawOffscreen(1280, 720, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  mh::AutoQuality autoq;
  std::vector<double> last;
  for (auto _ : state) {
    autoq = mh::AutoQuality();
    renderer.quality() = mh::qualityPreset(autoq.level());
    last.clear();
    for (int k = 0; k < 240; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      driver.frames(1);
      if (!renderer.drawOffscreen(1280, 720, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (autoq.frame(static_cast<float>(ms))) {
        renderer.quality() = mh::qualityPreset(autoq.level());
        last.clear();
      }
      last.push_back(ms);
    }
  }
  std::sort(last.begin(), last.end());
  state.counters["settled_level"] = static_cast<double>(autoq.level());
  state.counters["changes"] = autoq.changes();
  state.counters["settled_frame_ms"] = last.empty() ? 0 : last[last.size() / 2];
}
BENCHMARK(BM_AutoQualitySettles)->Arg(12)->Arg(30)->Arg(kBusiestLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The busiest level's frame at 1280x720 through desktop GL 3.3 and through OpenGL ES 3.0 (a
// phone's dialect) in one run: two games driven alike, one drawing through each, their frames
// taken in turn (which goes first alternates), so both see the same machine. Reports each
// dialect's median frame and the ratio of the medians.
void BM_BusiestLevelEsOverDesktop(benchmark::State& state) {
  struct Side {
    mh::HeadlessDriver driver{game::hooks()};
    Renderer* renderer = nullptr;
    std::vector<double> ms;
  };
  Side sides[2];
  std::string err;
  for (int i = 0; i < 2; ++i) {
    Side& s = sides[i];
    s.driver.engine().system<Input>().setScreenSize({1280, 720});
    s.renderer = &addRenderer(s.driver.engine());
    s.renderer->setCaptureSamples(1);
    s.renderer->setDialect(i == 0 ? GlDialect::Desktop : GlDialect::Es);
    if (!driveInto(s.driver, kBusiestLevel, &err) || !s.renderer->drawOffscreen(1280, 720, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      Side& s = sides[(turn + k) % 2];
      auto t0 = std::chrono::steady_clock::now();
      if (!s.renderer->drawOffscreen(1280, 720, &err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      s.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    turn ^= 1;
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  double desktop = median(sides[0].ms), es = median(sides[1].ms);
  state.counters["desktop_ms"] = desktop;
  state.counters["es_ms"] = es;
  state.counters["es_over_desktop"] = desktop > 0 ? es / desktop : 0;
  // The same frame on both sides, or the ratio compares unlike work.
  for (int i = 0; i < 2; ++i) {
    const GlStats& st = sides[i].renderer->lastStats();
    std::string side = i == 0 ? "desktop_" : "es_";
    state.counters[side + "instances"] = st.meshes;
    state.counters[side + "particles"] = st.particles;
  }
  const GlStats &a = sides[0].renderer->lastStats(), &b = sides[1].renderer->lastStats();
  if (a.meshes != b.meshes || a.particles != b.particles || a.drawCalls != b.drawCalls)
    state.SkipWithError("the two dialects drew different frames");
}
BENCHMARK(BM_BusiestLevelEsOverDesktop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Draws every level's frame as the shipped-level benchmark would and prints, level by level,
// the median wall time of a few frames at 1280x720 and what went to the driver, dearest last.
int surveyLevels(int first, int last) {
  mh::AppOptions o = game::hooks();
  mh::HeadlessDriver driver(o);
  driver.engine().system<Input>().setScreenSize({1280, 720});
  Renderer& renderer = addRenderer(driver.engine());
  renderer.setCaptureSamples(1);
  struct Row {
    int level;
    double ms, cpuMs;
    GlStats stats;
  };
  std::vector<Row> rows;
  std::string err;
  for (int level = first; level <= last; ++level) {
    if (!driveInto(driver, level, &err)) {
      std::fprintf(stderr, "level %d: %s\n", level, err.c_str());
      return 1;
    }
    auto* im = driver.engine().findObjectOfType<game::InputManager_>();
    if (!im || level >= static_cast<int>(im->All_Levels.size())) break;
    if (!renderer.drawOffscreen(1280, 720, &err)) {  // builds the meshes
      std::fprintf(stderr, "level %d: %s\n", level, err.c_str());
      return 1;
    }
    std::vector<double> ms;
    double cpu0 = processCpuMs();
    for (int k = 0; k < 9; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      renderer.drawOffscreen(1280, 720, &err);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double cpu = (processCpuMs() - cpu0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    rows.push_back({level, ms[ms.size() / 2], cpu, renderer.lastStats()});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ms < b.ms; });
  std::printf("%6s %9s %9s %10s %10s %9s %9s\n", "level", "frame_ms", "cpu_ms", "main_tris", "shadow_tris", "instances",
              "particles");
  for (const Row& r : rows)
    std::printf("%6d %9.2f %9.2f %10ld %10ld %9d %9d\n", r.level, r.ms, r.cpuMs, r.stats.mainTriangles,
                r.stats.shadowTriangles, r.stats.meshes, r.stats.particles);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --survey-levels [FIRST [LAST]]: every level by default.
  if (argc > 1 && std::strcmp(argv[1], "--survey-levels") == 0) {
    int first = argc > 2 ? std::atoi(argv[2]) : 0;
    return surveyLevels(first, argc > 3 ? std::atoi(argv[3]) : argc > 2 ? first : 1 << 20);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
