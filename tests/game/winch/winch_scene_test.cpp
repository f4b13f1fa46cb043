// The shipped "Game" carries what the winch needs: a winch under every truck, the button,
// hints and label of the controls, the stake template that no placed-anchor search finds,
// level 0's tutorial trigger, and anchors refused on the truck, the water and the gate.
#include <gtest/gtest.h>

#include "app/headless_driver.h"
#include "engine/audio/audio.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/polyline.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/InputManager_.h"
#include "game/level/Tutscript.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace {

TEST(WinchScene, EveryTruckHasItsWinchAndTheControlsAreWired) {
  mh::HeadlessDriver d(game::hooks());
  std::string error;
  ASSERT_TRUE(d.load("Game", &error)) << error;
  auto* im = d.engine().findObjectOfType<game::InputManager_>();
  ASSERT_NE(im, nullptr);
  ASSERT_FALSE(im->AllCars.empty());
  mh::GameObject* templ = nullptr;
  for (const auto& handle : im->AllCars) {
    mh::GameObject* car = handle.get();
    ASSERT_NE(car, nullptr);
    SCOPED_TRACE(car->name);
    mh::GameObject* w = car->transform().find("winch");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->transform().parent(), car);  // directly under the truck root
    auto* winch = w->getComponent<game::Winch>();
    ASSERT_NE(winch, nullptr);
    ASSERT_NE(w->getComponent<mh::Polyline>(), nullptr);
    auto* motor = w->getComponent<mh::AudioSource>();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->clip, "winch");
    EXPECT_TRUE(motor->loop);
    ASSERT_NE(winch->AnchorObj, nullptr);
    if (!templ) templ = winch->AnchorObj.get();
    EXPECT_EQ(winch->AnchorObj, templ);
    EXPECT_GE(winch->winchForce, 2000);
  }
  EXPECT_EQ(templ->tag, "anchor");
  EXPECT_NE(templ->getComponent<mh::Collider>(), nullptr);
  EXPECT_FALSE(templ->activeInHierarchy());  // never taken for a placed anchor
  EXPECT_EQ(d.engine().findWithTag("anchor"), nullptr);

  ASSERT_NE(game::WinchUI::wu, nullptr);
  mh::GameObject* toggle = d.engine().find("WinchTgl");
  ASSERT_NE(toggle, nullptr);
  auto* button = toggle->getComponent<mh::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->onClick.size(), 1u);
  EXPECT_EQ(button->onClick[0].className, "WinchUI");
  EXPECT_EQ(button->onClick[0].operation, "winchcheck");
  button->click();
  EXPECT_TRUE(game::WinchUI::wu->check);

  // Level 0 teaches: its tutorial trigger is the one the controls hide.
  mh::GameObject* trigger = d.engine().findPath("/Levels/Level_00/TutorialTrigger");
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(trigger->getComponent<game::Tutscript>(), nullptr);
  EXPECT_EQ(game::WinchUI::wu->tutrltrigger, trigger);
}

TEST(WinchScene, TapsOnTheTruckTheWaterAndTheGateAnchorNothingTapsOnTheGroundDo) {
  struct Case {
    const char* what;
    int level;
    mh::Vec3 truckAt;
    mh::Vec3 at;          // a world point the tap aims at
    const char* refuser;  // the surface that refuses it, or null where the tap anchors
  };
  // Level 1: water on the left from z = 30 to 55, its surface 0.88 high; the gate at z = 90.
  const Case cases[] = {
      {"the ground ahead", 1, {0, 1.5f, 26}, {0, 1.0f, 40}, nullptr},
      {"the truck's cab", 1, {0, 1.5f, 26}, {0, 2.4f, 26.5f}, "/Trucks/Truck_00/TapShield"},
      {"the water beside the route", 1, {-2, 1.5f, 26}, {-7, 0.88f, 40}, "/Levels/Level_01/Water_0/Surface"},
      {"a post of the finish gate", 1, {5, 2.5f, 78}, {5, 3.0f, 90}, "/Levels/Level_01/FinishGate/PostR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mh::HeadlessDriver d(game::hooks());
    d.prefs().setInt("CurLev", c.level);
    std::string error;
    ASSERT_TRUE(d.load("Game", &error)) << error;
    auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
    ASSERT_NE(truck, nullptr);
    truck->body()->moveTo(c.truckAt, mh::Quat{});
    d.frames(30);
    game::WinchUI::wu->winchcheck();
    ASSERT_TRUE(d.tapWorld(c.at, &error)) << error;
    d.frames(2);
    EXPECT_EQ(d.engine().findWithTag("anchor") != nullptr, c.refuser == nullptr);
    if (!c.refuser) continue;
    // The same tap anchors once the refusing surface is out of the way (on the ground
    // behind it): it was that surface that refused.
    mh::GameObject* r = d.engine().findPath(c.refuser);
    ASSERT_NE(r, nullptr);
    r->setActive(false);
    d.frames(2);
    EXPECT_NE(d.engine().findWithTag("anchor"), nullptr);
  }
}

}  // namespace
