#include "app/window_cli.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "app/headless_driver.h"
#include "app/input_recorder.h"
#include "app/scenario.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/window_app.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/browser.h"
#endif

namespace mh {

bool windowAvailable() { return displayAvailable(); }

bool parseWindowSize(const std::string& text, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = a;
  h = b;
  return true;
}

namespace {

// Starts where the options say: a scene, or the build's first scene.
bool start(HeadlessDriver& d, const AppOptions& o, std::string& err) {
  if (o.scene.empty()) return d.launch(&err);
  return d.engine().loadSceneNow(o.scene, &err);
}

int picture(const AppOptions& options) {
  // The renderer from the start, so what it alone moves (particles) has run by the picture.
  AppOptions o = options;
  o.onHostMade = [previous = options.onHostMade](GameHost& h) {
    if (previous) previous(h);
    addRenderer(h.engine());
  };
  HeadlessDriver d(o);
  std::string err;
  long long frames = o.frames;
  if (!o.scenario.empty()) {
    ScenarioResult r = ScenarioRunner(o).runFileOn(d, o.scenario);
    if (!r.ok) return reportScenario(o.scenario, r);
    if (frames < 0) frames = 0;
  } else {
    if (!start(d, o, err)) {
      std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
      return 1;
    }
    if (frames < 0) frames = 1;  // so every component has had its first frame
  }
  d.frames(frames);
  if (!renderToPng(d.engine(), o.width, o.height, o.screenshot, &err)) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  std::printf("mudhaul: wrote %s (%dx%d, scene \"%s\")\n", o.screenshot.c_str(), o.width, o.height,
              d.engine().sceneName().c_str());
  return 0;
}

// Plays in the window one physics step a frame (slower than real time where drawing cannot
// keep up), so what the recorder writes replays in the same steps, and writes the player's
// input down.
int record(const AppOptions& o, GameWindow& win, const std::function<void(GameHost&)>& attach) {
  AppOptions so = o;
  so.onHostMade = attach;
  HeadlessDriver d(so);
  std::string err;
  if (!o.scenario.empty()) {
    ScenarioResult r = ScenarioRunner(so).runFileOn(d, o.scenario);
    if (!r.ok) return reportScenario(o.scenario, r);
  } else if (!start(d, o, err)) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  auto& rec = d.engine().addSystem<InputRecorder>(d.engine());
  bool arrived = false;
  while (!win.closeRequested() && !d.engine().quitRequested()) {
    d.frames(1);
    if (!o.autopilotUntil.empty()) {
      GameObject* u = d.resolve(o.autopilotUntil);
      if (u && u->activeInHierarchy()) {
        arrived = true;
        break;
      }
    }
  }
  rec.stop();
  std::ofstream out(o.record);
  out << rec.text();
  if (!out) {
    std::fprintf(stderr, "mudhaul: cannot write %s\n", o.record.c_str());
    return 1;
  }
  std::fprintf(stderr, "mudhaul: recorded %lld frames (%.1f s)%s to %s\n", rec.frames(), rec.frames() / 60.0,
               arrived ? (", until " + o.autopilotUntil + " showed").c_str() : "", o.record.c_str());
  return 0;
}

int window(const AppOptions& o) {
  std::string err;
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.dialect = o.gles ? GlDialect::Es : GlDialect::Desktop;
  auto win = GameWindow::open(wo, &err);
  if (!win) {
    std::fprintf(stderr, "mudhaul: no window: %s\n", err.c_str());
    return 1;
  }
  auto attach = [&win, verbose = o.verbose](GameHost& h) {
    win->attach(h.engine());
    std::string aerr;
    if (!h.engine().system<AudioSystem>().openDevice(&aerr) && verbose)
      std::fprintf(stderr, "mudhaul: no sound: %s\n", aerr.c_str());
  };
  if (!o.record.empty()) return record(o, *win, attach);
  if (!o.scenario.empty()) {
    AppOptions so = o;
    so.onHostMade = attach;
    return reportScenario(o.scenario, ScenarioRunner(so).runFile(o.scenario));
  }
#ifdef __EMSCRIPTEN__
  // The browser runs the frames after main returns: the game and its window live with the page.
  static std::unique_ptr<GameHost> pageHost;
  pageHost = std::make_unique<GameHost>(o);
  GameHost& host = *pageHost;
#else
  GameHost host(o);
#endif
  attach(host);
  bool ok = o.scene.empty() ? host.launch(&err) : host.engine().loadSceneNow(o.scene, &err);
  if (!ok) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  if (o.frames >= 0) {
    // A bounded run (a smoke test under Xvfb): real-time frames, paced by the window.
    for (long long i = 0; i < o.frames && !win->closeRequested() && !host.engine().quitRequested(); ++i) host.frame();
    return 0;
  }
#ifdef __EMSCRIPTEN__
  static std::unique_ptr<GameWindow> pageWindow;
  pageWindow = std::move(win);
  runInBrowser(host.engine(), *pageWindow);
  return 0;
#else
  // In the background the game stands still and is silent, as on a phone.
  AudioSystem& audio = host.engine().system<AudioSystem>();
  float duck = 1;
  return runWindowed(host.engine(), *win, [&](bool away) {
    if (away) duck = audio.duck();
    audio.setDuck(away ? 0 : duck);
  });
#endif
}

}  // namespace

int runWindowCli(const AppOptions& o) { return o.screenshot.empty() ? window(o) : picture(o); }

void applyGlDialect(AppOptions& o) {
#ifdef __EMSCRIPTEN__
  o.gles = true;  // a browser has WebGL 2, which is OpenGL ES 3.0, and nothing else
#endif
  if (!o.gles) return;
  o.onHostMade = [previous = o.onHostMade](GameHost& h) {
    if (previous) previous(h);
    addRenderer(h.engine()).setDialect(GlDialect::Es);
  };
}

}  // namespace mh
