// Any bytes as a scenario: parsing must accept it or name the first bad line, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mh::ScenarioResult r = mh::parseScenario(std::string(reinterpret_cast<const char*>(data), size));
  if (!r.ok && r.line <= 0) __builtin_trap();  // a refusal names its line
  return 0;
}
