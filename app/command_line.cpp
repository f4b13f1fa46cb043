/*
 * Turns the command line into one set of options and runs the single mode they select. Parsing
 * only fills in the options or refuses them; the entry point then completes them in a fixed order
 * (seed, save path, asset folder) and hands them to the mode chosen. Modes that only print
 * something or work on the save return before the asset folder is looked for, so they work without
 * one. A refused command line exits with 2 and a run that fails in this code with 1, with the
 * reason on stderr.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/asset_dir.h"
#include "app/autopilot.h"
#include "app/build_info.h"
#include "app/game_host.h"
#include "app/scenario.h"
#include "app/window_cli.h"
#include "engine/audio/library_version.h"
#include "engine/core/log.h"
#include "engine/physics/library_version.h"
#include "engine/prefs/library_version.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/save_transfer.h"
#include "engine/services/reminders.h"

namespace mh {

// The text is built on each call because its numbers come from the constants and from a default
// AppOptions, so a changed default shows here by itself. The cruise speed is the exception: its 30
// is typed into the text and has to be kept in step with AppOptions by hand.
std::string commandLineHelp() {
  const AppOptions defaults;
  return "usage: mudhaul [options]\n"
         "  (no options)          play: a window where there is a display, else the headless game\n"
         "  --headless            run the game without a window (from launch, --frames frames)\n"
         "  --scenario FILE       run a scenario (tests/scenarios/*.scn); exit 0 when every line held\n"
         "  --frames N            frames to run headless (default " +
         std::to_string(kHeadlessFrames) + ": " + std::to_string(kHeadlessFrames / 60) + " seconds; at most " +
         std::to_string(kFrameLimit) +
         ")\n"
         "  --scene NAME          start in scene NAME instead of the start-up scene\n"
         "  --prefs FILE          the save file (default: $XDG_DATA_HOME/mudhaul/prefs.db; a scenario\n"
         "                        or a picture: a fresh one of its own)\n"
         "  --assets DIR          the asset folder (default: ../share/mudhaul beside the executable's\n"
         "                        folder for an installed game, else the source tree it was built from)\n"
         "  --seed N              the random generator's seed (default: a fresh one for each play;\n"
         "                        scenarios and pictures use " +
         std::to_string(defaults.seed) +
         ", so they repeat)\n"
         "  --window              play in a window (also with --scenario: watch it run)\n"
         "  --screenshot FILE     render offscreen to a PNG, after --scene / --scenario and --frames\n"
         "                        (default: one frame after the scene starts), no display needed\n"
         "  --gles                draw through OpenGL ES 3.0, the dialect of a phone's GPU (default:\n"
         "                        desktop OpenGL 3.3), in the window and in pictures\n"
         "  --size WxH            window, picture or scenario screen in pixels (default " +
         std::to_string(defaults.width) + "x" + std::to_string(defaults.height) +
         ")\n"
         "  --autopilot ROUTE     after the --scenario file's lines, drive the truck through the children\n"
         "                        of ROUTE (a REF) in order and print the drive as scenario lines\n"
         "  --until REF           the autopilot has arrived when REF is shown (needed with --autopilot)\n"
         "  --fail REF            the autopilot has failed when REF is shown\n"
         "  --cruise KMH          the autopilot's speed on the straight (default 30)\n"
         "  --winch REF           the autopilot winches: each child of REF is an anchor point to tap,\n"
         "                        its child \"Stop\" where on the route the truck stops to use it\n"
         "  --winch-button REF    the button that arms and releases the winch (needed with --winch)\n"
         "  --record FILE         in the window: after the --scenario file's lines (if any) play on, one\n"
         "                        physics step a drawn frame, and write the player's touches, keys and\n"
         "                        axes to FILE as scenario lines when the window closes or the --until\n"
         "                        REF shows (scripts/record_drive.py)\n"
         "  --notifications       list the reminders pending in the save (see --prefs)\n"
         "  --export-save FILE    write the whole save (see --prefs) to FILE, a JSON file with a\n"
         "                        checksum (docs/save_file.md), to carry progress to another machine\n"
         "  --import-save FILE    replace the save (see --prefs) with the keys FILE holds; a damaged,\n"
         "                        edited or newer-version file is refused and the save left as it was\n"
         "  --verbose             echo the debug log to stderr\n"
         "  --version             the game's version, its commit, the libraries it runs on and\n"
         "                        the asset folder it uses\n"
         "  --help                this text\n"
         "\ncontrols in the window: touch or the left mouse button as the touch screen; arrows or WASD\n"
         "  drive, space is the handbrake; \"Fire2\" (hold to pay out the winch cable) is the key q,\n"
         "  the right mouse button or a gamepad's B button\n"
         "game controllers (plug in any time): right trigger throttle, left trigger brake and\n"
         "  reverse, left stick or d-pad steering, A the WINCH button, X the TOW button, B \"Fire2\",\n"
         "  Y the handbrake, Start pause (again to go on); SETTINGS > GAMEPAD switches them off\n"
         "\nscenario lines (docs/scenarios.md):\n" +
         scenarioHelp();
}

namespace {

// Digits only, no sign, no blanks, and within `max`: "" and "-1" are no numbers, and a count
// past its type is refused rather than wrapped.
bool parseCount(const std::string& s, unsigned long long max, unsigned long long& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoull reports overflow through errno and never clears it, so an old ERANGE would refuse a
  // good number. The returned value alone is not enough: 18446744073709551616 comes back as
  // 18446744073709551615, which passes the limit --seed uses, and only errno tells them apart.
  errno = 0;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return errno != ERANGE && out <= max;
}

}  // namespace

// Reads the arguments left to right into `a`, so an option given twice keeps its last value. On
// false `err` holds the message, and `a` may already hold the options before the bad one, so the
// caller must not go on with it. Combinations that only one mode cares about, such as --autopilot
// without --until, are left to that mode.
bool parseCommandLine(int argc, const char* const* argv, AppOptions& a, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    // Every value names something: an empty one (a script's unset variable) would otherwise
    // fall back to a default, such as the player's own save.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        err = s + " needs a value";
        return false;
      }
      // `i` is captured by reference, so this step also makes the outer loop skip the value.
      // Without it the value would be read next as an option of its own.
      out = argv[++i];
      if (out.empty()) {
        err = s + " needs a value, not an empty one";
        return false;
      }
      // "--export-save --headless" forgot the file: it must not write one named "--headless".
      if (out.rfind("--", 0) == 0) {
        // Only a leading "--" is caught. A value such as "-1" gets through and is left to the
        // option's own check, which for --frames and --seed refuses the sign.
        err = s + " needs a value, not the option " + out + " (a file of that name: ./" + out + ")";
        return false;
      }
      return true;
    };
    std::string v;
    unsigned long long n = 0;
    if (s == "--help" || s == "-h")
      a.help = true;
    else if (s == "--version")
      a.version = true;
    else if (s == "--headless")
      a.headless = true;
    else if (s == "--verbose")
      a.verbose = true;
    else if (s == "--notifications")
      a.notifications = true;
    else if (s == "--window")
      a.window = true;
    else if (s == "--gles")
      a.gles = true;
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
    } else if (s == "--export-save") {
      if (!value(a.exportSave)) return false;
    } else if (s == "--import-save") {
      if (!value(a.importSave)) return false;
    } else if (s == "--autopilot") {
      if (!value(a.autopilotRoute)) return false;
    } else if (s == "--record") {
      if (!value(a.record)) return false;
      // Recording needs a player at a window, so it asks for one itself; with a scenario also
      // given, the run would otherwise go to the runner that has no window.
      a.window = true;
    } else if (s == "--until") {
      if (!value(a.autopilotUntil)) return false;
    } else if (s == "--fail") {
      if (!value(a.autopilotFail)) return false;
    } else if (s == "--winch") {
      if (!value(a.autopilotWinch)) return false;
    } else if (s == "--winch-button") {
      if (!value(a.autopilotWinchButton)) return false;
    } else if (s == "--cruise") {
      if (!value(v)) return false;
      char* end = nullptr;
      float kmh = std::strtof(v.c_str(), &end);
      // `end` stops at the first character that is no part of the number, so "30km" and "fast" are
      // both refused. The range is written as a negated "inside" test so that "nan", which fails
      // every comparison, is refused too; "inf" fails the upper bound.
      if (*end != '\0' || !(kmh > 0 && kmh < 200)) {
        err = "--cruise takes a speed in km/h above 0 and under 200, not \"" + v + "\"";
        return false;
      }
      a.autopilotCruiseKmh = kmh;
    } else if (s == "--scene") {
      if (!value(a.scene)) return false;
    } else if (s == "--prefs") {
      if (!value(a.prefsPath)) return false;
    } else if (s == "--assets") {
      if (!value(a.assetDir)) return false;
    } else if (s == "--frames") {
      if (!value(v)) return false;
      if (!parseCount(v, kFrameLimit, n)) {
        err = "--frames takes a whole number from 0 to " + std::to_string(kFrameLimit) + ", not \"" + v + "\"";
        return false;
      }
      // The cast cannot overflow, as the limit is ten million. A given 0 stays distinct from the
      // -1 that means no count was given.
      a.frames = static_cast<long long>(n);
    } else if (s == "--seed") {
      if (!value(v)) return false;
      if (!parseCount(v, UINT64_MAX, n)) {
        err = "--seed takes a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not \"" + v + "\"";
        return false;
      }
      a.seed = n;
      a.seedGiven = true;
    } else {
      err = "unknown option " + s + " (see --help)";
      return false;
    }
  }
  // Checked after the loop, so the order of the two options makes no difference.
  if (!a.exportSave.empty() && !a.importSave.empty()) {
    err = "--export-save and --import-save are two runs, not one";
    return false;
  }
  return true;
}

namespace {

// Opening the save may have had something to say (a damaged file repaired, a read-only one):
// said before the outcome, so a success never hides it.
void reportOpening(const Log& log) {
  for (const auto& l : log.lines())
    if (l.level != LogLevel::Info) std::fprintf(stderr, "mudhaul: %s\n", l.text.c_str());
}

// Writes the save at `prefsPath` to `file` and returns the exit status. The path may still be
// empty here, when the caller had no default to offer, and is then reported as "(none)".
int runExport(const std::string& prefsPath, const std::string& file) {
  std::error_code ec;
  // Tested before the store is opened, so a mistyped path is reported as no save. With the
  // error_code form, a path that cannot be examined counts as absent instead of throwing.
  if (prefsPath.empty() || !std::filesystem::exists(prefsPath, ec)) {
    std::fprintf(stderr, "mudhaul: no save at %s to export\n", prefsPath.empty() ? "(none)" : prefsPath.c_str());
    return 1;
  }
  Log log;
  PrefStore store(prefsPath, &log);
  reportOpening(log);
  // A read-only save is good enough, since exporting only reads it. A store that is neither
  // persistent nor read-only does not stand for the file, and exporting it would pass off other
  // contents as the player's save. Nothing is printed here beyond what the opening reported.
  if (!store.persistent() && !store.readOnly()) return 1;
  std::string err;
  const long n = exportSave(store, file, err);
  // A negative count means failure, explained in `err`. Zero is a success and prints "exported 0
  // keys".
  if (n < 0) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  std::printf("mudhaul: exported %ld key%s from %s to %s\n", n, n == 1 ? "" : "s", prefsPath.c_str(), file.c_str());
  return 0;
}

// Replaces the keys of the save at `prefsPath` with those in `file`. Reading and writing are two
// separate steps, and the records pass between them in memory.
int runImport(const std::string& prefsPath, const std::string& file) {
  if (prefsPath.empty()) {
    std::fputs("mudhaul: no save to import into (name one with --prefs)\n", stderr);
    return 1;
  }
  // The file is checked before the save is opened: a refused import makes no folder and no
  // empty save where there was none.
  std::vector<PrefRecord> records;
  std::string err;
  if (!readSaveFile(file, records, err)) {
    std::fprintf(stderr, "mudhaul: %s was not imported: %s; the save is unchanged\n", file.c_str(), err.c_str());
    return 1;
  }
  Log log;
  PrefStore store(prefsPath, &log);
  reportOpening(log);
  // `file` was read above and the records are what gets stored; a negative count again means
  // failure, with the reason in `err`.
  const long n = importRecords(store, file, records, err);
  if (n < 0) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  std::printf("mudhaul: imported %ld key%s from %s into %s\n", n, n == 1 ? "" : "s", file.c_str(), prefsPath.c_str());
  return 0;
}

// Plays the game with no window and no input script, and prints the scene it began in and the one
// it ended in.
int runHeadless(const AppOptions& o) {
  GameHost host(o);
  std::string err;
  // With --scene the named scene is loaded directly and launch() is not called; the two ways in
  // share the same error report.
  bool ok = o.scene.empty() ? host.launch(&err) : host.engine().loadSceneNow(o.scene, &err);
  if (!ok) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 1;
  }
  std::printf("mudhaul (headless): started in scene \"%s\"\n", host.engine().sceneName().c_str());
  // Any negative count means the default of 900 frames; --frames 0 starts the scene and plays
  // none.
  long long frames = o.frames < 0 ? kHeadlessFrames : o.frames;
  // A quit asked for by the game ends the loop early, and it is tested before each frame, so one
  // asked for during the start plays no frame at all.
  for (long long i = 0; i < frames && !host.engine().quitRequested(); ++i) host.frame();
  std::printf("mudhaul (headless): after %lld frames (%.1f s) the scene is \"%s\"\n", frames,
              host.engine().time().unscaledTime(), host.engine().sceneName().c_str());
  return 0;
}

// Plays the set-up scenario, then lets the autopilot drive on from there. A missing companion
// option counts as a command line mistake and returns 2, before any game is made.
int runAutopilotCli(const AppOptions& o) {
  if (o.scenario.empty() || o.autopilotUntil.empty()) {
    std::fprintf(stderr, "mudhaul: --autopilot needs --scenario (the set-up lines) and --until\n");
    return 2;
  }
  // One driver serves both halves: the autopilot finds the truck where the set-up lines left it. A
  // second driver would start a new game and lose that state.
  HeadlessDriver driver(o);
  ScenarioResult setup = ScenarioRunner(o).runFileOn(driver, o.scenario);
  if (!setup.ok) return reportScenario(o.scenario, setup, false);
  AutopilotOptions ap;
  ap.route = o.autopilotRoute;
  ap.finish = o.autopilotUntil;
  ap.failed = o.autopilotFail;
  ap.cruiseKmh = o.autopilotCruiseKmh;
  ap.winchPoints = o.autopilotWinch;
  ap.winchButton = o.autopilotWinchButton;
  // The slow speed must not exceed the cruise speed, or the truck would speed up for bends and
  // descents. With --cruise 8 the default 12 becomes 8; with --cruise 30 it stays 12.
  ap.slowKmh = std::min(ap.slowKmh, ap.cruiseKmh);
  AutopilotResult r = runAutopilot(driver, ap);
  // The drive goes to stdout and every message to stderr, so stdout can be redirected into a
  // scenario file. It is printed before the outcome is looked at, so a failed drive still leaves
  // its lines for replaying.
  std::fputs(r.lines.c_str(), stdout);
  if (!r.arrived) {
    std::fprintf(stderr, "mudhaul: autopilot: %s\n", r.error.c_str());
    return 1;
  }
  // Sixty frames make a second: 5400 frames print as 90.0 s.
  std::fprintf(stderr, "mudhaul: autopilot arrived after %lld frames (%.1f s)\n", r.frames, r.frames / 60.0);
  return 0;
}

}  // namespace

// Takes the options by value: the executable fills in its hooks, and the command line is read on
// top of them. The order of the steps below matters, since each return decides which later set-up
// is skipped.
int appMain(int argc, char** argv, AppOptions o) {
  std::string err;
  if (!parseCommandLine(argc, argv, o, err)) {
    std::fprintf(stderr, "mudhaul: %s\n", err.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(commandLineHelp().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    AssetDirChoice assets = findAssetDir();
    std::printf(
        "mudhaul %s (commit %s)\n%s, %s, %s\nassets: %s\n", buildVersion(), buildCommit(),
        physicsLibraryVersion().c_str(), mediaLibraryVersions().c_str(), storeLibraryVersion().c_str(),
        assets.dir.empty() ? "none complete (see --verbose)" : (assets.dir + " (" + assets.where + ")").c_str());
    return 0;
  }
  // A player's launch draws new random numbers (reminder ids, the first tip); scenarios and
  // pictures keep the fixed seed so they repeat exactly.
  if (!o.seedGiven && o.scenario.empty() && o.screenshot.empty()) {
    std::random_device rd;
    // Two draws fill the upper and lower halves of the 64-bit seed. The clock is mixed in because
    // random_device is allowed to give the same sequence on each run.
    o.seed = (static_cast<unsigned long long>(rd()) << 32) ^ rd() ^
             static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  // The default path is worked out for this call only and not stored in `o`. At most one of export
  // and import is set here, as the parser refuses both together.
  if (!o.exportSave.empty()) return runExport(o.prefsPath.empty() ? defaultPrefsPath() : o.prefsPath, o.exportSave);
  if (!o.importSave.empty()) return runImport(o.prefsPath.empty() ? defaultPrefsPath() : o.prefsPath, o.importSave);
  if (o.notifications)
    return printPendingReminders(o.prefsPath.empty() ? defaultPrefsPath() : o.prefsPath, stdout, wallClockSeconds());
  // A scenario and a picture play on a fresh save of their own unless --prefs names one; a
  // player's game on the player's save.
  if (o.prefsPath.empty() && o.scenario.empty() && o.screenshot.empty()) o.prefsPath = defaultPrefsPath();
  applyGlDialect(o);
  // Everything from here plays scenes: a folder that lacks some of them is named with what it
  // lacks, rather than found out scene by scene.
  if (o.assetDir.empty()) {
    AssetDirChoice assets = findAssetDir();
    if (assets.dir.empty()) {
      std::fprintf(stderr, "mudhaul: %s\n", assetDirError(assets).c_str());
      return 1;
    }
    // Stored back in `o`, because the modes below receive only the options and do not search
    // again.
    o.assetDir = assets.dir;
    if (o.verbose) std::fprintf(stderr, "mudhaul: assets from %s (%s)\n", assets.dir.c_str(), assets.where.c_str());
  } else if (std::string missing = assetDirMissing(o.assetDir); !missing.empty()) {
    // A folder named with --assets is taken or refused as it is: no other place is tried, and
    // MUDHAUL_ASSETS is not looked at.
    std::fprintf(stderr, "mudhaul: --assets %s is incomplete: %s\n", o.assetDir.c_str(), missing.c_str());
    return 1;
  }
  // Comes before the window test, so --autopilot runs headless even when --window or --screenshot
  // is also given.
  if (!o.autopilotRoute.empty()) return runAutopilotCli(o);
  // A picture, an explicit window, or plain `mudhaul` where there is a display.
  bool plain = o.scenario.empty() && !o.headless;
  // An explicit --window or --screenshot wins over --headless, which only stops a plain launch
  // from opening a window. A scenario also goes this way when one of those two is given.
  if (!o.screenshot.empty() || o.window || (plain && windowAvailable())) return runWindowCli(o);
  // A scenario with neither window nor picture runs here, with or without --headless.
  if (!o.scenario.empty()) return reportScenario(o.scenario, ScenarioRunner(o).runFile(o.scenario));
  // What is left is --headless, or a plain launch where no window is available.
  return runHeadless(o);
}

}  // namespace mh
