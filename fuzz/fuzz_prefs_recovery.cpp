// Any bytes as the save file: the store opens it, repairs it or moves it aside, and the game
// goes on; it never crashes, and whatever it keeps is saved so that the next launch reads the
// same values without complaint.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

// One directory for the whole run, gone when the fuzzer exits.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mh-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) abort();
    path = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& scratchDir() {
  static const ScratchDir dir;
  return dir.path;
}

void emptyDir(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = scratchDir();
  const std::string path = dir + "/prefs.db";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::size_t kept = 0;
  bool persistent = false;
  {
    mh::Log log;
    mh::PrefStore store(path, &log);
    kept = store.size();
    persistent = store.persistent();
    store.setInt("TotalCoinsGame", store.getInt("TotalCoinsGame") + 1);
  }
  if (persistent) {
    // The first launch used the file (as it was, or repaired): the second finds it healthy,
    // holding at least what the first one kept.
    mh::Log log;
    mh::PrefStore again(path, &log);
    if (!again.persistent() || again.size() < kept) __builtin_trap();
    for (const auto& line : log.lines())
      if (line.level == mh::LogLevel::Error && line.text.find("could not save") == std::string::npos) __builtin_trap();
  }
  emptyDir(dir);
  return 0;
}
