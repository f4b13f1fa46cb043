/*
 * Runs the game for the command line in one of two ways, chosen by whether a screenshot path is
 * given. The picture path brings a headless driver to a state by scenario or scene, steps frames
 * and writes one PNG. The window path opens the window first, attaches it and the sound device to
 * the host, then runs a scenario, a limited number of frames or the windowed loop. Failures go to
 * stderr with exit code 1.
 */
#include "engine/driver/window_cli.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/driver/headless_driver.h"
#include "engine/driver/scenario.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/window_app.h"

namespace mh {

bool windowAvailable() { return displayAvailable(); }

// The fourth conversion exists to catch trailing text: "1280x720" converts three items and passes,
// "1280x720p" converts four and is refused. Each side must lie in 16..8192, ends included. The
// outputs are written only on success, so a caller's defaults survive a bad string.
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

// Leaves onHostMade unset, because the picture sets the input's screen size there and the window
// attaches itself.
DriverOptions driverOptions(const WindowCliOptions& o) {
  DriverOptions d;
  d.registerGame = o.registerGame;
  d.resetStatics = o.resetStatics;
  d.assetDir = o.assets;
  d.prefsPath = o.prefs;
  d.seed = o.seed;
  d.echoLog = o.verbose;
  return d;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Starts where the options say: a scene, or the build's first scene.
bool start(HeadlessDriver& d, const WindowCliOptions& o, std::string& err) {
  if (o.scene.empty()) return d.launch(&err);
  return d.engine().loadSceneNow(o.scene, &err);
}

int picture(const WindowCliOptions& o) {
  DriverOptions dopt = driverOptions(o);
  Vec2 size{static_cast<float>(o.width), static_cast<float>(o.height)};
  // Set before the driver is built from these options. The size is captured by value, so the
  // callback doesn't depend on this function's locals.
  dopt.onHostMade = [size](GameHost& h) { h.engine().system<Input>().setScreenSize(size); };
  HeadlessDriver d(dopt);
  std::string err;
  int frames = o.frames;
  if (!o.scenario.empty()) {
    std::string text;
    if (!readFile(o.scenario, text)) {
      std::fprintf(stderr, "mudhaul: cannot read %s\n", o.scenario.c_str());
      return 1;
    }
    // Runs on d rather than on a driver of the runner's own, so the state the last line leaves is
    // what gets rendered below.
    ScenarioResult r = ScenarioRunner(dopt).runOn(d, text);
    if (!r.ok) {
      std::fprintf(stderr, "%s: %s\n", o.scenario.c_str(), r.message().c_str());
      return 1;
    }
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

int window(const WindowCliOptions& o) {
  std::string err;
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  // Declared before the host, so it is destroyed after it; the attach callback also holds a
  // reference to this variable.
  auto win = GameWindow::open(wo, &err);
  if (!win) {
    std::fprintf(stderr, "mudhaul: no window: %s\n", err.c_str());
    return 1;
  }
  // Serves both paths below: as the driver's callback for a scenario, or called directly on the
  // host. A missing sound device doesn't stop the run and is mentioned only when verbose.
  auto attach = [&win, verbose = o.verbose](GameHost& h) {
    win->attach(h.engine());
    std::string aerr;
    if (!h.engine().system<AudioSystem>().openDevice(&aerr) && verbose)
      std::fprintf(stderr, "mudhaul: no sound: %s\n", aerr.c_str());
  };
  if (!o.scenario.empty()) {
    DriverOptions dopt = driverOptions(o);
    dopt.onHostMade = attach;
    ScenarioResult r = ScenarioRunner(dopt).runFile(o.scenario);
    if (!r.ok) {
      std::fprintf(stderr, "%s: %s\n", o.scenario.c_str(), r.line ? r.message().c_str() : r.seen.c_str());
      return 1;
    }
    std::printf("%s: %d lines passed, 0 failed\n", o.scenario.c_str(), r.linesRun);
    return 0;
  }
  // Repeats the fields driverOptions copies, so an option added there must be added here too to
  // reach a run without a scenario.
  HostOptions ho;
  ho.registerGame = o.registerGame;
  ho.resetStatics = o.resetStatics;
  ho.assetDir = o.assets;
  ho.prefsPath = o.prefs;
  ho.seed = o.seed;
  ho.echoLog = o.verbose;
  GameHost host(ho);
  attach(host);
  bool ok = o.scene.empty() ? host.launch(&err) : host.engine().loadSceneNow(o.scene, &err);
  if (!ok) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  if (o.frames >= 0) {
    // A bounded run (a smoke test under Xvfb): real-time frames, paced by the window.
    for (int i = 0; i < o.frames && !win->closeRequested() && !host.engine().quitRequested(); ++i) host.frame();
    return 0;
  }
  return runWindowed(host.engine(), *win);
}

}  // namespace

int runWindowCli(const WindowCliOptions& o) { return o.screenshot.empty() ? window(o) : picture(o); }

}  // namespace mh
