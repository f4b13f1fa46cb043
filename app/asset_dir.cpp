/*
 * Picks the folder the game's files are read from. Candidate folders are listed in order of
 * preference and each is checked against its own scene list; the first that lacks nothing wins,
 * and what the earlier ones lacked is kept to build the launch error if none passes. Apart from
 * the scene list, which is parsed, files are checked for existence only.
 */
#include "app/asset_dir.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace mh {

namespace fs = std::filesystem;

std::string assetDirMissing(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "no such folder";
  const fs::path root(dir);
  std::ifstream in(root / "scenes" / "build.json");
  if (!in) return "no scenes/build.json";
  std::vector<std::string> missing;
  // Broken JSON and an absent or wrongly typed "scenes" or "file" all throw, which drops the names
  // gathered so far.
  try {
    auto doc = nlohmann::json::parse(in);
    for (const auto& s : doc.at("scenes")) {
      auto file = s.at("file").get<std::string>();
      if (!fs::is_regular_file(root / "scenes" / file, ec)) missing.push_back("scenes/" + file);
    }
  } catch (const std::exception&) {
    return "a malformed scenes/build.json";
  }
  if (!fs::is_regular_file(root / "config" / "game.json", ec)) missing.push_back("config/game.json");
  if (!fs::is_directory(root / "sounds", ec)) missing.push_back("sounds/");
  std::string out;
  // With the configuration and the sounds gone: "no config/game.json, no sounds/".
  for (const auto& m : missing) out += (out.empty() ? "no " : ", no ") + m;
  return out;
}

AssetDirChoice findAssetDir() {
  std::vector<std::pair<std::string, std::string>> candidates;
  // A variable set to "" counts as unset.
  if (const char* env = std::getenv("MUDHAUL_ASSETS"); env && *env) {
    candidates.emplace_back(env, "MUDHAUL_ASSETS");
  } else {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      // /opt/game/bin/mudhaul gives /opt/game/share/mudhaul: the first parent_path drops the file
      // name, the second drops bin.
      candidates.emplace_back((exe.parent_path().parent_path() / "share" / "mudhaul").lexically_normal().string(),
                              "installed");
      candidates.emplace_back((exe.parent_path() / "assets").string(), "beside the executable");
    }
    candidates.emplace_back(MH_ASSET_DIR, "build tree");
  }
  AssetDirChoice choice;
  for (const auto& [dir, where] : candidates) {
    std::string missing = assetDirMissing(dir);
    if (missing.empty()) {
      choice.dir = dir;
      choice.where = where;
      return choice;
    }
    choice.tried.push_back(dir + " (" + where + "): " + missing);
  }
  return choice;
}

std::string assetDirError(const AssetDirChoice& choice) {
  std::string out = "no complete asset folder (scenes, sounds, configuration) was found; tried:";
  for (const auto& t : choice.tried) out += "\n  " + t;
  out += "\nreinstall the game, or name the folder with --assets DIR or MUDHAUL_ASSETS";
  return out;
}

}  // namespace mh
