#include "engine/core/log.h"

#include <cstdio>

namespace mh {

void Log::add(LogLevel level, const std::string& text) {
  // A game that runs for hours must not grow without bound; tests read recent lines.
  if (lines_.size() >= 200000) lines_.erase(lines_.begin(), lines_.begin() + 100000);
  lines_.push_back({level, text});
  if (echo_) {
    const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
    std::fprintf(stderr, "%s%s\n", tag, text.c_str());
  }
}

bool Log::contains(const std::string& text) const {
  for (const auto& l : lines_)
    if (l.text == text) return true;
  return false;
}

}  // namespace mh
