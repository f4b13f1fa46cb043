// Any bytes as a save file to import: read or refused with a reason, never a crash. A file that
// is read writes back to a text that reads to the very same keys, so nothing read is lost on
// the way to another machine.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/prefs/save_transfer.h"

namespace {

bool same(const mh::PrefRecord& a, const mh::PrefRecord& b) {
  if (a.key != b.key || a.value.index() != b.value.index()) return false;
  if (const auto* f = std::get_if<float>(&a.value)) {
    const float g = std::get<float>(b.value);
    return std::isnan(*f) ? std::isnan(g) : std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(g);
  }
  return a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<mh::PrefRecord> records;
  std::string error;
  if (!mh::parseSaveFile(std::string(reinterpret_cast<const char*>(data), size), records, error)) {
    if (error.empty() || !records.empty()) __builtin_trap();
    return 0;
  }
  std::string text;
  if (!mh::saveFileText(records, "", text, error)) __builtin_trap();
  std::vector<mh::PrefRecord> again;
  if (!mh::parseSaveFile(text, again, error) || again.size() != records.size()) __builtin_trap();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!same(records[i], again[i])) __builtin_trap();
  return 0;
}
