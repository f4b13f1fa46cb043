/*
 * Turns the command line into a single run of the game. The arguments are parsed into an Args, and
 * appMain then picks one mode: help text, list of pending reminders, window or picture, scenario,
 * or headless play. The order of its checks decides which mode wins when several options are
 * given. The chosen mode copies what it needs from Args and the game's hooks into its own options
 * struct. A bad command line exits with 2; the scenario and headless modes exit with 1 on failure
 * and 0 on success.
 */
#include "engine/driver/app_main.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/driver/scenario.h"
#include "engine/driver/window_cli.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/reminders.h"

namespace mh {

namespace {

// Plain text that nothing ties to the parser: the defaults it quotes (900 frames, 1280x720, seed
// 12345) are repeated from Args, so a change there needs one here too.
const char* kHelp =
    "usage: mudhaul [options]\n"
    "  (no options)          play: a window where there is a display, else the headless game\n"
    "  --headless            run the game without a window (from launch, --frames frames)\n"
    "  --scenario FILE       run a scenario (tests/scenarios/*.scn); exit 0 when every line held\n"
    "  --frames N            frames to run headless (default 900: 15 seconds)\n"
    "  --scene NAME          start in scene NAME instead of the start-up scene\n"
    "  --prefs FILE          the save file (default: $XDG_DATA_HOME/mudhaul/prefs.db)\n"
    "  --assets DIR          the asset folder (default: the build's)\n"
    "  --seed N              the random generator's seed (default: a fresh one for each play;\n"
    "                        scenarios and pictures use 12345, so they repeat)\n"
    "  --window              play in a window (also with --scenario: watch it run)\n"
    "  --screenshot FILE     render offscreen to a PNG, after --scene / --scenario and --frames\n"
    "                        (default: one frame after the scene starts), no display needed\n"
    "  --size WxH            window or picture size in pixels (default 1280x720)\n"
    "  --notifications       list the reminders pending in the save (see --prefs)\n"
    "  --verbose             echo the debug log to stderr\n"
    "  --help                this text\n";

// The initial values are the defaults. An empty string means the option was not given; frames and
// seed need their own flags for that, since their defaults are also values a user may type.
struct Args {
  std::string scenario, scene, prefs, assets, screenshot;
  int frames = 900;
  bool framesGiven = false, window = false;
  int width = 1280, height = 720;
  bool headless = false, verbose = false, help = false, notifications = false;
  unsigned long long seed = 12345;
  bool seedGiven = false;
};

// Reads left to right, so the last of a repeated option wins. On false, err tells why and a may be
// partly filled. Parsing does not stop at --help: an unknown option after it is still an error.
bool parseArgs(int argc, char** argv, Args& a, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it again as an option: `--scene --window` asks for a scene named "--window".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        err = s + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (s == "--help" || s == "-h")
      a.help = true;
    else if (s == "--headless")
      a.headless = true;
    else if (s == "--verbose")
      a.verbose = true;
    else if (s == "--notifications")
      a.notifications = true;
    else if (s == "--window")
      a.window = true;
    else if (s == "--screenshot") {
      if (!value(a.screenshot)) return false;
    } else if (s == "--size") {
      if (!value(v)) return false;
      if (!parseWindowSize(v, a.width, a.height)) {
        err = "--size takes WIDTHxHEIGHT, e.g. 1280x720";
        return false;
      }
    } else if (s == "--scenario") {
      if (!value(a.scenario)) return false;
    } else if (s == "--scene") {
      if (!value(a.scene)) return false;
    } else if (s == "--prefs") {
      if (!value(a.prefs)) return false;
    } else if (s == "--assets") {
      if (!value(a.assets)) return false;
    } else if (s == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so anything left over means a malformed
      // number: "12x" leaves "x" and is refused.
      if (*end || n < 0) {
        err = "--frames takes a whole number";
        return false;
      }
      a.frames = static_cast<int>(n);
      a.framesGiven = true;
    } else if (s == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      a.seed = std::strtoull(v.c_str(), &end, 10);
      a.seedGiven = true;
      if (*end) {
        err = "--seed takes a whole number";
        return false;
      }
    } else {
      err = "unknown option " + s + " (see --help)";
      return false;
    }
  }
  return true;
}

// The prefs, scene and frame options are not passed on: the scenario's own lines load scenes and
// let time pass.
int runScenario(const Args& a, const AppHooks& hooks) {
  DriverOptions o;
  o.registerGame = hooks.registerGame;
  o.resetStatics = hooks.resetStatics;
  o.assetDir = a.assets;
  o.seed = a.seed;
  o.echoLog = a.verbose;
  ScenarioRunner runner(o);
  ScenarioResult r = runner.runFile(a.scenario);
  if (!r.ok) {
    std::fprintf(stderr, "%s: %s\n", a.scenario.c_str(), r.line ? r.message().c_str() : r.seen.c_str());
    return 1;
  }
  std::printf("%s: %d lines passed, 0 failed\n", a.scenario.c_str(), r.linesRun);
  return 0;
}

int runHeadless(const Args& a, const AppHooks& hooks) {
  HostOptions o;
  o.registerGame = hooks.registerGame;
  o.resetStatics = hooks.resetStatics;
  o.assetDir = a.assets;
  // An empty path would give the host a store in memory, so the player's save file is filled in
  // here.
  o.prefsPath = a.prefs.empty() ? defaultPrefsPath() : a.prefs;
  o.seed = a.seed;
  o.echoLog = a.verbose;
  GameHost host(o);
  std::string err;
  bool ok = a.scene.empty() ? host.launch(&err) : host.engine().loadSceneNow(a.scene, &err);
  if (!ok) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  std::printf("mudhaul (headless): started in scene \"%s\"\n", host.engine().sceneName().c_str());
  // frame() advances 1/60 s by default, so the default 900 frames make 15 seconds. A quit request
  // from the game ends the loop sooner.
  for (int i = 0; i < a.frames && !host.engine().quitRequested(); ++i) host.frame();
  std::printf("mudhaul (headless): after %d frames (%.1f s) the scene is \"%s\"\n", a.frames,
              host.engine().time().unscaledTime(), host.engine().sceneName().c_str());
  return 0;
}

}  // namespace

int appMain(int argc, char** argv, const AppHooks& hooks) {
  Args a;
  std::string err;
  if (!parseArgs(argc, argv, a, err)) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 2;
  }
  if (a.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // A player's launch draws new random numbers (reminder ids, the first tip); scenarios and
  // pictures keep the fixed seed so they repeat exactly.
  if (!a.seedGiven && a.scenario.empty() && a.screenshot.empty()) {
    // The first draw fills the upper 32 bits and the second the lower ones. The clock is mixed in
    // because the standard allows random_device to repeat the same sequence.
    std::random_device rd;
    a.seed = (static_cast<unsigned long long>(rd()) << 32) ^ rd() ^
             static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  if (a.notifications)
    return printPendingReminders(a.prefs.empty() ? defaultPrefsPath() : a.prefs, stdout, wallClockSeconds());
  // A picture, an explicit window, or plain `mudhaul` where there is a display.
  bool plain = a.scenario.empty() && !a.headless;
  // --headless only cancels the automatic window of a plain start; an explicit --window or
  // --screenshot still comes here.
  if (!a.screenshot.empty() || a.window || (plain && windowAvailable())) {
    WindowCliOptions w;
    w.screenshot = a.screenshot;
    w.scene = a.scene;
    w.scenario = a.scenario;
    // Only real play falls back to the player's save. For a picture or a scenario the path stays
    // empty unless --prefs names a file.
    w.prefs = a.screenshot.empty() && a.scenario.empty() ? (a.prefs.empty() ? defaultPrefsPath() : a.prefs) : a.prefs;
    w.assets = a.assets;
    // -1 marks the count as not given, so that the headless default of 900 is not taken for a
    // request.
    w.frames = a.framesGiven ? a.frames : -1;
    w.width = a.width;
    w.height = a.height;
    w.seed = a.seed;
    w.verbose = a.verbose;
    w.registerGame = hooks.registerGame;
    w.resetStatics = hooks.resetStatics;
    return runWindowCli(w);
  }
  if (!a.scenario.empty()) return runScenario(a, hooks);
  return runHeadless(a, hooks);
}

}  // namespace mh
