// The scenario language: one command a line that drives the headless game and checks what
// it shows (docs/scenarios.md has every line). A scenario starts with an empty store of its
// own, a seeded random generator and no scene; frames last 1/60 s unless `frametime` says
// otherwise. Running stops at the first line that fails, naming it and what was seen.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/driver/headless_driver.h"

namespace mh {

struct ScenarioResult {
  bool ok = true;
  int line = 0;      // the failing line's number
  std::string text;  // the failing line
  std::string seen;  // what was seen instead
  int linesRun = 0;
  std::string message() const;  // "line N: TEXT: SEEN"
};

class ScenarioRunner {
 public:
  explicit ScenarioRunner(DriverOptions options) : options_(std::move(options)) {}
  ScenarioResult runText(const std::string& text);
  ScenarioResult runFile(const std::string& path);
  // Lines already run on a driver of the caller's (tests mix code and lines).
  ScenarioResult runOn(HeadlessDriver& driver, const std::string& text);

 private:
  DriverOptions options_;
  std::string baseDir_;  // where `open FILE` looks: the scenario file's folder
};

}  // namespace mh
