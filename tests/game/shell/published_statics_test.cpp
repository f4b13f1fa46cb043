// Instances the game publishes in statics clear themselves when their component goes, so a
// new launch in the same process (the scenario language's `restart`) finds none of the old
// game's components through them.
#include <gtest/gtest.h>

#include <functional>

#include "app/headless_driver.h"
#include "game/garage/Manager_Main.h"
#include "game/level/InputManager_.h"
#include "game/level/TruckRecovery.h"
#include "game/level/Tutscript.h"
#include "game/register_game.h"
#include "game/tow/CarSelectionScript.h"
#include "game/winch/WinchUI.h"

namespace game {
namespace {

TEST(PublishedStatics, ARestartFindsEveryOneCleared) {
  struct Case {
    const char* scene;
    std::function<const mh::Component*()> published;
  } cases[] = {
      {"Main", [] { return Manager_Main::mm; }},  {"New Tuning", [] { return CarSelectionScript::css; }},
      {"Game", [] { return InputManager_::im; }}, {"Game", [] { return WinchUI::wu; }},
      {"Game", [] { return Tutscript::ts; }},     {"Game", [] { return TruckRecovery::tr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    mh::AppOptions o;
    o.registerGame = registerGameComponents;
    // No reset list: the components alone must clear what they published.
    o.resetStatics = nullptr;
    mh::HeadlessDriver d(o);
    std::string err;
    ASSERT_TRUE(d.load(c.scene, &err)) << err;
    d.frames(1);
    const mh::Component* before = c.published();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(d.restart(&err)) << err;
    EXPECT_EQ(c.published(), nullptr);
    // The new launch's start-up scene publishes none of them.
    d.frames(1);
    EXPECT_EQ(c.published(), nullptr);
  }
}

}  // namespace
}  // namespace game
