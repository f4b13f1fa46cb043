// A logging facade kept for the cross-promotion code: every call does nothing, so that
// code's logging is switched off. The rest of the game logs to engine().log() directly.
#pragma once

#include <exception>
#include <string>

namespace mh {
class Component;
}

namespace game {

class VeltoDebug {
 public:
  static void Log(const std::string&) {}
  static void Log(const std::string&, const mh::Component*) {}
  static void LogError(const std::string&) {}
  static void LogError(const std::string&, const mh::Component*) {}
  static void LogException(const std::exception&) {}
  static void LogError(const std::exception&, const mh::Component*) {}
  static void LogWarning(const std::string&) {}
  static void LogWarning(const std::string&, const mh::Component*) {}
  static void print(const std::string&) {}
};

}  // namespace game
