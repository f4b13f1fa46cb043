// Any bytes as the game's configuration file: read or refused with a reason, never a crash,
// and a refused text leaves the defaults as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mh::GameConfig config;
  std::string error;
  const bool ok = mh::parseGameConfig(std::string(reinterpret_cast<const char*>(data), size), config, error);
  if (!ok && (error.empty() || config.displayName != mh::GameConfig().displayName)) __builtin_trap();
  return 0;
}
