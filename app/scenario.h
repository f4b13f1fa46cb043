// The scenario language: one command a line that drives the headless game and checks what
// it shows (docs/scenarios.md has every line). A scenario starts with an empty store of its
// own, a seeded random generator and no scene; frames last 1/60 s unless `frametime` says
// otherwise. Every line is parsed before the first runs, so a line that cannot be read fails
// the scenario at once; running stops at the first line that fails, naming it and what was
// seen. The commands are a table in scenario.cpp (it says how to add one).
#pragma once

#include <iosfwd>
#include <string>

#include "app/headless_driver.h"

namespace mh {

struct ScenarioResult {
  bool ok = true;
  int line = 0;      // the failing line's number
  std::string text;  // the failing line
  std::string seen;  // what was seen instead
  int linesRun = 0;
  std::string message() const;  // "line N: TEXT: SEEN"
};

// Reads a scenario without running it: ok, or the first line that cannot be parsed. Needs no
// game, so a fuzzer or an editor's check can call it on any text.
ScenarioResult parseScenario(const std::string& text);
// Every command's form, one a line (for --help).
std::string scenarioHelp();

class ScenarioRunner {
 public:
  // A scenario's store is the options' prefsPath (empty: a fresh temporary file).
  explicit ScenarioRunner(AppOptions options) : options_(std::move(options)) {}
  ScenarioResult runText(const std::string& text);
  ScenarioResult runFile(const std::string& path);
  // Lines already run on a driver of the caller's (tests mix code and lines; a picture is
  // taken after them).
  ScenarioResult runOn(HeadlessDriver& driver, const std::string& text);
  ScenarioResult runFileOn(HeadlessDriver& driver, const std::string& path);

 private:
  AppOptions options_;
  bool readFile(const std::string& path, std::string& text, ScenarioResult& r);
  std::string baseDir_;  // where `open FILE` looks: the scenario file's folder
};

// Prints a run's outcome as the command line does (the failing line to stderr, else with
// passLine "FILE: N lines passed, 0 failed"); the exit code, 0 or 1.
int reportScenario(const std::string& file, const ScenarioResult& r, bool passLine = true);

}  // namespace mh
