// The shipped menu scene as the game loads it: paths name its objects, so no two objects
// under one parent may share a name (a click by path would reach one and miss the other,
// and both would draw and take touches).
#include <functional>
#include <set>

#include "engine/render/looks.h"
#include "engine/render/shape.h"
#include "game/garage/TruckTuning.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

TEST(ShippedMainScene, NoTwoSiblingsShareAName) {
  mh::HeadlessDriver d{game::hooks()};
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

// The garage's list as shipped: a dozen trucks or more, truck 0 free and each later truck
// dearer than the one before, and every display object drawable: a body and four wheels, each
// with a size and a visible colour.
TEST(ShippedMainScene, TheTruckListIsFreeFirstDearerEachStepAndDrawable) {
  mh::HeadlessDriver d{game::hooks()};
  std::string err;
  ASSERT_TRUE(d.load("Main", &err)) << err;
  const Manager_Main& g = *Manager_Main::mm;
  ASSERT_GE(g.All_CarsUI.size(), 12u);
  ASSERT_GE(g.All_car_Prices.size(), g.All_CarsUI.size());
  EXPECT_EQ(g.All_car_Prices[0], 0);
  for (size_t k = 1; k < g.All_CarsUI.size(); ++k)
    EXPECT_GT(g.All_car_Prices[k], g.All_car_Prices[k - 1]) << "truck " << k;
  for (size_t k = 0; k < g.All_CarsUI.size(); ++k) {
    SCOPED_TRACE(g.All_CarsUI[k]->name);
    int wheels = 0;
    for (const mh::Shape* sh : g.All_CarsUI[k]->getComponentsInChildren<mh::Shape>(true)) {
      EXPECT_GT(sh->size.x * sh->size.y * sh->size.z, 0.0f);
      EXPECT_GT(sh->color.a, 0.0f);
      wheels += sh->kind == "tyre";
    }
    // The body is drawn from its look data; a six-wheeler stands on two rear axles.
    const auto* look = g.All_CarsUI[k]->getComponent<mh::TruckLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->validate(), "");
    EXPECT_EQ(wheels, look->style == "sixwheel" ? 6 : 4);
  }
}

// The turntable shows the truck as the player painted it on the tuning screen; the accessory
// rows show their video count only beside the offer, never beside EQUIP or EQUIPPED.
TEST(ShippedMainScene, TheTurntableShowsThePaintAndAnOwnedAccessoryNoCount) {
  mh::HeadlessDriver d{game::hooks()};
  d.prefs().setInt("currentcarid", 1);
  d.prefs().setInt("Car1", 1);
  d.prefs().setInt(keys::tunePaint(1).text, 2);
  d.prefs().setInt(keys::CarChainedTyre(1).text, 1);
  std::string err;
  ASSERT_TRUE(d.load("Main", &err)) << err;
  d.frames(2);
  const Manager_Main& g = *Manager_Main::mm;
  ASSERT_EQ(g.PresentCar_ID, 1);
  mh::Color body, cab;
  ASSERT_TRUE(TruckTuning::paintColors(2, body, cab));
  for (int k : {1, 0}) {
    SCOPED_TRACE("truck " + std::to_string(k));
    auto* look = g.All_CarsUI[static_cast<size_t>(k)]->getComponent<mh::TruckLook>();
    ASSERT_NE(look, nullptr);
    // Truck 0 keeps its own colours: it was never painted.
    EXPECT_EQ(look->bodyColor == body && look->cabColor == cab, k == 1);
  }
  mh::GameObject* count = d.engine().findPath("/Menu/CarSelection/Accessories/Tyres/Offer/Progress");
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->activeInHierarchy()) << "the tyres are owned: no offer, no count";
  EXPECT_TRUE(g.tyreequip->activeInHierarchy() || g.tyreequipped->activeInHierarchy());
  mh::GameObject* winchCount = d.engine().findPath("/Menu/CarSelection/Accessories/Winch/Offer/Progress");
  ASSERT_NE(winchCount, nullptr);
  EXPECT_TRUE(winchCount->activeInHierarchy()) << "the winch is not owned: its offer shows its count";
}

}  // namespace
}  // namespace game::test
