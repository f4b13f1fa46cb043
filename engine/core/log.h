// The engine's debug log: every line is kept so tests and scenarios can read it back,
// and echoed to stderr when asked (the windowed game, the scenario runner's --verbose).
#pragma once

#include <string>
#include <vector>

namespace mh {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void info(const std::string& text) { add(LogLevel::Info, text); }
  void warning(const std::string& text) { add(LogLevel::Warning, text); }
  void error(const std::string& text) { add(LogLevel::Error, text); }
  void add(LogLevel level, const std::string& text);

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  void setEcho(bool echo) { echo_ = echo; }
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  bool echo_ = false;
};

}  // namespace mh
