// The turntable's chained truck: it stands in for the garage's own display object exactly
// while the shown truck's chains are owned and equipped, and follows switches and toggles.
#include "game/garage/ChainedTruckDisplay.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

// The garage scene with a chained display C0..C(n-1) per truck, all shown before the first
// frame so a display left standing is caught too.
GarageScene chainedScene() {
  GarageScene s;
  nlohmann::json list = nlohmann::json::array();
  for (int k = 0; k < s.trucks; ++k) {
    s.extraObjects.push_back({{"name", "C" + std::to_string(k)}});
    list.push_back("/Menu/C" + std::to_string(k));
  }
  s.extraComponents.push_back({{"type", "ChainedTruckDisplay"}, {"fields", {{"chaineddisplays", list}}}});
  return s;
}

struct ChainedDisplayTest : GarageTest {
  std::vector<int> shownChained() {
    std::vector<int> out;
    for (int k = 0; k < 4; ++k)
      if (shown("/Menu/C" + std::to_string(k))) out.push_back(k);
    return out;
  }
  // Exactly one truck on the turntable: the plain one or the chained one.
  void expectTurntable(const std::vector<int>& plain, const std::vector<int>& chained) {
    EXPECT_EQ(shownTrucks(), plain) << "plain trucks";
    EXPECT_EQ(shownChained(), chained) << "chained trucks";
  }
};

TEST_F(ChainedDisplayTest, StandsInForTheShownTruckExactlyWhileItsChainsAreOwnedAndEquipped) {
  struct Case {
    int owned;       // "CarChainedTyre1"
    int otherOwned;  // "CarChainedTyre2", a truck not on show
    int equipped;
    std::vector<int> plain, chained;
  } cases[] = {
      {1, 0, 1, {}, {1}}, {1, 0, 0, {1}, {}}, {0, 0, 1, {1}, {}}, {0, 1, 1, {1}, {}},
      {2, 0, 1, {1}, {}}, {1, 1, 1, {}, {1}}, {1, 0, 2, {1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owned " << c.owned << " other " << c.otherOwned << " equipped " << c.equipped);
    store().setInt("currentcarid", 1);
    store().setInt("CarChainedTyre1", c.owned);
    store().setInt("CarChainedTyre2", c.otherOwned);
    store().setInt("ChainedCarSelected", c.equipped);
    open(chainedScene());
    expectTurntable(c.plain, c.chained);
  }
}

TEST_F(ChainedDisplayTest, FollowsTheEquipToggleAndTruckSwitchesInTheFrameTheyHappen) {
  // Trucks 1 and 3 own chains, 2 does not; equipped.
  store().setInt("currentcarid", 1);
  store().setInt("CarChainedTyre1", 1);
  store().setInt("CarChainedTyre3", 1);
  store().setInt("ChainedCarSelected", 1);
  open(chainedScene());
  expectTurntable({}, {1});

  garage().CarTyrecheck_button();  // unequip
  d.frames(1);
  expectTurntable({1}, {});
  garage().CarTyrecheck_button();  // equip again
  d.frames(1);
  expectTurntable({}, {1});

  // Each switch runs 0.8 s after the press; the frame that runs it also swaps the display.
  struct Step {
    const char* op;
    int truck;
    std::vector<int> plain, chained;
  } steps[] = {{"NextCar", 2, {2}, {}}, {"NextCar", 3, {}, {3}}, {"PrevCar", 2, {2}, {}},
               {"NextCar", 3, {}, {3}}, {"NextCar", 0, {0}, {}}, {"PrevCar", 3, {}, {3}}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.op << " to " << s.truck);
    int before = garage().PresentCar_ID;
    ASSERT_TRUE(d.call("Manager_Main", s.op));
    int frames = 0;
    while (garage().PresentCar_ID == before && frames < 120) {
      d.frames(1);
      ++frames;
    }
    ASSERT_EQ(garage().PresentCar_ID, s.truck);
    expectTurntable(s.plain, s.chained);
  }

  // A truck without chains ignores the shared switch; on truck 2 the button offers a video.
  store().setInt("ChainedCarSelected", 0);
  garage().PresentCar_ID = 2;
  garage().mysameCar();
  d.frames(1);
  expectTurntable({2}, {});
}

TEST_F(ChainedDisplayTest, AKeyChangedWithoutAGarageRefreshNeverPutsTwoTrucksOnTheTurntable) {
  store().setInt("currentcarid", 1);
  store().setInt("CarChainedTyre1", 1);
  open(chainedScene());
  expectTurntable({1}, {});
  store().setInt("ChainedCarSelected", 1);  // no carchange: the garage's own truck stays
  d.frames(1);
  expectTurntable({1}, {});
  garage().carchange();
  d.frames(1);
  expectTurntable({}, {1});
}

TEST(ChainedDisplayScene, ADisplayListThatDoesNotMatchTheTrucksIsALoadError) {
  mh::HeadlessDriver d{game::hooks()};
  GarageScene s = chainedScene();
  s.extraComponents.back()["fields"]["chaineddisplays"].erase(3);
  std::string err;
  EXPECT_FALSE(d.loadText("Main", s.text(), &err));
  EXPECT_NE(err.find("chaineddisplays"), std::string::npos) << err;
  EXPECT_NE(err.find("3 displays for 4 trucks"), std::string::npos) << err;
}

}  // namespace
}  // namespace game::test
