// The systems a game's engine runs with, in the order docs/frame_order.md gives them: the
// order every phase runs their hooks in, fixed by the host before any component asks.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include "app/headless_driver.h"
#include "app/save_notice.h"
#include "engine/audio/audio.h"
#include "engine/core/twin_maker.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/renderer.h"
#include "engine/services/ad_networks.h"
#include "engine/services/services.h"
#include "engine/ui/ui_system.h"
#include "game/game_options.h"

namespace mh {
namespace {

const std::vector<std::pair<std::type_index, std::string>>& known() {
  static const std::vector<std::pair<std::type_index, std::string>> k = {{typeid(Input), "Input"},
                                                                         {typeid(UiSystem), "UiSystem"},
                                                                         {typeid(Prefs), "Prefs"},
                                                                         {typeid(SaveNotice), "SaveNotice"},
                                                                         {typeid(Services), "Services"},
                                                                         {typeid(AdNetworks), "AdNetworks"},
                                                                         {typeid(AudioSystem), "AudioSystem"},
                                                                         {typeid(PhysicsWorld), "PhysicsWorld"},
                                                                         {typeid(TwinMaker), "TwinMaker"},
                                                                         {typeid(Renderer), "Renderer"}};
  return k;
}

std::vector<std::string> order(const Engine& e) {
  std::vector<std::string> out;
  for (const auto& s : e.systems()) {
    std::string name = "unknown system";
    for (const auto& [type, n] : known())
      if (type == std::type_index(typeid(*s))) name = n;
    out.push_back(name);
  }
  return out;
}

// The system names the page lists, in its order.
std::vector<std::string> documented() {
  std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../docs/frame_order.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  const size_t from = page.find("In each phase the systems' hooks");
  const size_t to = page.find("keeps this list true", from);
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  const std::string paragraph = page.substr(from, to - from);
  std::vector<std::string> out;
  static const std::regex quoted("`([A-Za-z]+)`");
  for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), quoted); it != std::sregex_iterator(); ++it)
    for (const auto& k : known())
      if (k.second == (*it)[1].str()) out.push_back(k.second);
  return out;
}

TEST(EngineSystems, TheGameRunsItsSystemsInTheDocumentedOrder) {
  const std::vector<std::string> page = documented();
  ASSERT_EQ(page.size(), known().size()) << "every system the game runs with is on the page once";
  HeadlessDriver d(game::hooks());
  ASSERT_TRUE(d.launch());
  d.frames(2);  // the first scene's components have asked for what they use
  addRenderer(d.engine());
  EXPECT_EQ(order(d.engine()), page);

  // A ghost's twin: the same order without the save notice, services, ad networks, a maker
  // of twins or a renderer.
  std::string err;
  std::unique_ptr<Engine> twin = d.engine().system<TwinMaker>().make(d.engine(), err);
  ASSERT_TRUE(twin) << err;
  std::vector<std::string> expected;
  for (const auto& n : page)
    if (n != "SaveNotice" && n != "Services" && n != "AdNetworks" && n != "TwinMaker" && n != "Renderer")
      expected.push_back(n);
  EXPECT_EQ(order(*twin), expected);
}

}  // namespace
}  // namespace mh
