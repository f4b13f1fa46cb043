// Where the game's files (scenes, sounds, configuration) are found, and whether a folder holds
// them all. An installed game finds them beside its executable's folder (../share/mudhaul from
// bin/), a build run from its build folder finds the source tree it was built from.
#pragma once

#include <string>
#include <vector>

namespace mh {

// What is missing from `dir` for the game to run from it ("" when nothing): the scene list,
// each scene it names, the configuration and the sounds' folder.
std::string assetDirMissing(const std::string& dir);

struct AssetDirChoice {
  std::string dir;    // "" when no candidate is complete
  std::string where;  // how it was found: "MUDHAUL_ASSETS", "installed", "build tree", ...
  // Each candidate tried, with what it lacks, for the error when none is complete.
  std::vector<std::string> tried;
};

// The first complete folder of: $MUDHAUL_ASSETS (when set, the only candidate), the
// executable's ../share/mudhaul, its own assets/ folder, the build's source tree.
AssetDirChoice findAssetDir();

// The error for a launch with no complete asset folder: every folder tried and what it lacks.
std::string assetDirError(const AssetDirChoice& choice);

}  // namespace mh
