// The shipped menu scene as the game loads it: paths name its objects, so no two objects
// under one parent may share a name (a click by path would reach one and miss the other,
// and both would draw and take touches).
#include <functional>
#include <set>

#include "garage_fixture.h"

namespace game::test {
namespace {

TEST(ShippedMainScene, NoTwoSiblingsShareAName) {
  mh::HeadlessDriver d{gameOptions()};
  std::string err;
  ASSERT_TRUE(d.load("Main", &err)) << err;
  std::vector<std::string> doubled;
  std::function<void(mh::GameObject&, const std::string&)> walk = [&](mh::GameObject& o, const std::string& path) {
    std::set<std::string> seen;
    for (int i = 0; i < o.transform().childCount(); ++i) {
      mh::GameObject& c = o.transform().child(i);
      if (!seen.insert(c.name).second) doubled.push_back(path + "/" + c.name);
      walk(c, path + "/" + c.name);
    }
  };
  for (const auto& r : d.engine().roots()) walk(*r, "/" + r->name);
  EXPECT_TRUE(doubled.empty()) << ::testing::PrintToString(doubled);
  EXPECT_NE(d.engine().findPath("/Menu/CarSelection/LevelsButton"), nullptr);
}

}  // namespace
}  // namespace game::test
