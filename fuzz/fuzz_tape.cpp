// Any text as a stored best run: reading it must give a run or a refusal, never a crash, and a
// run read must write back to a text that reads as the same run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/level/BestRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::RunTape tape;
  if (!game::BestRun::decode(std::string(reinterpret_cast<const char*>(data), size), tape)) return 0;
  const std::string text = game::BestRun::encode(tape);
  game::RunTape again;
  if (!game::BestRun::decode(text, again)) __builtin_trap();
  if (game::BestRun::encode(again) != text) __builtin_trap();
  return 0;
}
