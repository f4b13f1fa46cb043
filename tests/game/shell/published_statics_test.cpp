// The statics the game's components publish, as their classes describe them: every static
// member of a component is in the registry, and the instances clear themselves when their
// component goes, so a new launch in the same process (the scenario language's `restart`)
// finds none of the old game's components through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/headless_driver.h"
#include "game/register_game.h"

namespace game {
namespace {

std::set<std::string> describedStatics(bool instancesOnly) {
  mh::Registry r;
  registerGameComponents(r);
  std::set<std::string> out;
  for (const mh::StaticInfo* s : r.statics())
    if (s->instance || !instancesOnly) out.insert(s->name);
  return out;
}

// "Class.member" for every static data member declared in the game's headers (constants,
// functions and a function's own statics aside: members sit one indent in), found by reading
// them: what a new static would be before anyone lists it.
std::set<std::string> declaredStatics() {
  static const std::regex owner(R"(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)");
  static const std::regex member(R"(^  static\s+(?:inline\s+)?([\w:<>,\s\*&]+?)\s*\b(\w+)\s*(?:=[^;(]*)?;)");
  std::set<std::string> out;
  for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(MH_TEST_DATA_DIR) + "/../game")) {
    if (f.path().extension() != ".h") continue;
    std::ifstream in(f.path());
    std::string line, cls;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, m, owner)) cls = m[1];
      if (line.find("constexpr") != std::string::npos || line.find("const ") != std::string::npos) continue;
      if (std::regex_search(line, m, member)) out.insert(cls + "." + m[2].str());
    }
  }
  return out;
}

TEST(PublishedStatics, EveryStaticMemberOfAComponentIsDescribedByItsClass) {
  const std::set<std::string> declared = declaredStatics();
  EXPECT_GE(declared.size(), 9u) << "the headers were not found or not read";
  EXPECT_EQ(declared, describedStatics(false));
}

TEST(PublishedStatics, ARestartFindsEveryOneCleared) {
  std::set<std::string> seen;
  for (const char* scene : {"Main", "Game", "New Tuning"}) {
    SCOPED_TRACE(scene);
    mh::AppOptions o;
    o.registerGame = registerGameComponents;
    // No reset list: the components alone must clear what they published.
    o.resetStatics = nullptr;
    mh::HeadlessDriver d(o);
    std::string err;
    ASSERT_TRUE(d.load(scene, &err)) << err;
    d.frames(1);
    for (const mh::StaticInfo* s : d.engine().registry().statics())
      if (s->instance && !s->atStart()) seen.insert(s->name);
    ASSERT_TRUE(d.restart(&err)) << err;
    for (const mh::StaticInfo* s : d.engine().registry().statics()) {
      if (s->instance) {
        EXPECT_TRUE(s->atStart()) << s->name << " still names a component of the old launch";
      }
    }
    // The new launch's start-up scene publishes none of them.
    d.frames(1);
    for (const mh::StaticInfo* s : d.engine().registry().statics()) {
      if (s->instance) {
        EXPECT_TRUE(s->atStart()) << s->name;
      }
    }
  }
  // Each published instance was seen set in one of the scenes, so each was seen cleared.
  EXPECT_EQ(seen, describedStatics(true));
}

}  // namespace
}  // namespace game
