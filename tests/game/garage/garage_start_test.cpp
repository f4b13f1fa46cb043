// The garage's first frame: the keys of an ordinary start, the visit rotation, the returns
// from a level and from the tuning mode, and saves that name no truck of the list.
#include "game/shell/keys.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

TEST_F(GarageTest, AnOrdinaryStartOwnsTruckZeroAndItsTuning) {
  store().setInt("Tuning", 0);
  open();
  EXPECT_EQ(store().getInt("Car0"), 1);
  EXPECT_EQ(store().getInt("CarTuning0"), 1);
  EXPECT_EQ(store().getInt("Tuning"), 0);
  // "playcount" is absent before this start, reads as 0 and goes up by one. The third start in a
  // row puts it back to 0.
  EXPECT_EQ(store().getInt("playcount"), 1);
  EXPECT_TRUE(shown("/Menu/Browse"));
  EXPECT_FALSE(shown("/Menu/Chosen"));
  EXPECT_TRUE(shown("/Menu/Vfx0") && shown("/Menu/Vfx1"));
  EXPECT_EQ(shownTrucks(), std::vector<int>{0});
  EXPECT_EQ(Manager_Main::mm, &garage());
}

TEST_F(GarageTest, ExactlyOneTipIsShown) {
  GarageScene s;
  s.tips = 5;
  open(s);
  int n = 0;
  for (const auto& t : garage().protips) n += t->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(n, 1);
}

// Three ordinary starts with "playcount" absent: the first two open on the stored truck, the
// third on the lowest locked truck, which becomes the current truck.
TEST(GarageVisitRotation, EveryThirdStartOpensOnTheFirstLockedTruck) {
  struct Case {
    const char* name;
    // The search must stop at the end of the list as well. With 6 trucks there is no "Car6" key,
    // which would read as not owned, yet the last row expects truck 0 and not 6.
    int trucks;
    std::vector<int> owned;  // besides truck 0
    int third;               // the truck the third start opens on
  } cases[] = {
      {"nothing bought", 30, {}, 1},
      {"trucks 1 and 2 owned", 30, {1, 2}, 3},
      {"a gap", 30, {1, 2, 4}, 3},
      {"trucks 1 to 29 owned", 30, {}, 0},
      {"every truck of a shorter list owned", 6, {1, 2, 3, 4, 5}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new driver for each row begins without stored keys; within a row the three loads share one
    // store, which lets "playcount" run 1, 2, 0.
    mh::HeadlessDriver d{game::hooks()};
    std::vector<int> owned = c.owned;
    // This row is picked out by its name, so the text here and in the table must stay equal.
    // Otherwise nothing is owned, the third start opens on truck 1 and the expected 0 fails.
    if (std::string(c.name) == "trucks 1 to 29 owned")
      for (int k = 1; k <= 29; ++k) owned.push_back(k);
    for (int k : owned) d.prefs().setInt(game::carKey("Car", k), 1);
    // Truck 2 is stored though the first row does not own it: the stored truck opens even when it
    // is locked.
    d.prefs().setInt("currentcarid", 2);
    GarageScene s;
    s.trucks = c.trucks;
    std::vector<int> opened;
    for (int visit = 0; visit < 3; ++visit) {
      std::string err;
      ASSERT_TRUE(d.loadText("Main", s.text(), &err)) << err;
      d.frames(1);
      opened.push_back(Manager_Main::mm->PresentCar_ID);
    }
    EXPECT_EQ(opened, (std::vector<int>{2, 2, c.third}));
    EXPECT_EQ(d.prefs().getInt("currentcarid"), c.third);
    EXPECT_EQ(d.prefs().getInt("playcount"), 0);
  }
}

TEST_F(GarageTest, LockcarnumberLooksAtTrucksOneToTwentyNineOnly) {
  GarageScene s;
  // With 35 trucks, 30 to 34 are in the list and locked, so the 0 below comes from the search's
  // own limit and not from the end of the list.
  s.trucks = 35;
  open(s);
  for (int k = 1; k <= 29; ++k) store().setInt(game::carKey("Car", k), 1);
  EXPECT_EQ(garage().lockcarnumber(), 0) << "truck 30 is locked but never offered";
  // Set after open, because the start itself writes "Car0" as 1.
  store().setInt("Car0", 0);
  EXPECT_EQ(garage().lockcarnumber(), 0) << "truck 0 is never locked";
  store().setInt("Car17", 2);
  EXPECT_EQ(garage().lockcarnumber(), 17) << "owned means exactly 1";
}

TEST_F(GarageTest, AReturnFromALevelShowsTheMenuAfterTheUsualStart) {
  store().setInt("FromGame", 1);
  open();
  EXPECT_TRUE(shown("/Menu/MenuPanel"));
  EXPECT_EQ(store().getInt("Car0"), 1);
  EXPECT_EQ(store().getInt("playcount"), 1);
  EXPECT_EQ(shownTrucks(), std::vector<int>{0});
}

TEST_F(GarageTest, WithoutFromGameTheMenuStaysAsTheSceneHasIt) {
  open();
  EXPECT_FALSE(shown("/Menu/MenuPanel"));
}

TEST_F(GarageTest, AReturnFromTuningChangesNoKeyAndLeavesTheDisplayAlone) {
  store().setInt("Tuning", 1);
  store().setInt("currentcarid", 2);
  GarageScene s;
  // All four trucks start visible here. An ordinary start would leave just one, so seeing four
  // afterwards shows that the step was skipped.
  s.trucksShown = true;
  open(s);
  EXPECT_EQ(store().getInt("Tuning"), 1);
  // hasKey is asked because getInt gives 0 for an absent key too, and would not tell a key left
  // alone from one written as 0.
  EXPECT_FALSE(store().hasKey("Car0"));
  EXPECT_FALSE(store().hasKey("CarTuning0"));
  EXPECT_FALSE(store().hasKey("playcount"));
  EXPECT_EQ(shownTrucks(), (std::vector<int>{0, 1, 2, 3})) << "carchange did not run";
  EXPECT_TRUE(shown("/Menu/Chosen")) << "CarSelectUIEnable did not run";
  EXPECT_EQ(garage().PresentCar_ID, 2);
}

// An older or damaged save may name a truck the list does not have.
TEST(GarageStoredTruck, OutsideTheListFallsBackToTruckZeroAndStoresIt) {
  // The default scene has four trucks, 0 to 3, so -1 and 4 are the nearest values outside on
  // either side, and the last is the largest 32-bit int.
  for (int stored : {-1, 4, 40, 2147483647}) {
    SCOPED_TRACE(stored);
    mh::HeadlessDriver d{game::hooks()};
    d.prefs().setInt("currentcarid", stored);
    std::string err;
    ASSERT_TRUE(d.loadText("Main", GarageScene{}.text(), &err)) << err;
    d.frames(2);
    EXPECT_EQ(Manager_Main::mm->PresentCar_ID, 0);
    EXPECT_EQ(d.prefs().getInt("currentcarid"), 0);
    EXPECT_TRUE(
        d.log().contains("currentcarid " + std::to_string(stored) + " names no truck of the garage; showing truck 0"));
    EXPECT_TRUE(d.engine().findPath("/Menu/Play")->activeInHierarchy());
  }
}

TEST(GarageScene, ListsTheSceneCannotServeAreLoadErrors) {
  struct Case {
    const char* name;
    GarageScene scene;
    const char* error;  // part of the load error
  };
  GarageScene shortPrices;
  shortPrices.prices = {0, 500, 1000};
  GarageScene noTips;
  noTips.tips = 0;
  GarageScene noTrucks;
  noTrucks.trucks = 0;
  GarageScene noPriceLabel;
  noPriceLabel.priceChild = false;
  GarageScene noStatistics;
  noStatistics.statistics = false;
  Case cases[] = {
      {"fewer prices than trucks", shortPrices, "Manager_Main: All_car_Prices: 3 prices for 4 trucks"},
      {"no tips", noTips, "Manager_Main: protips: at least one tip is needed"},
      {"no trucks", noTrucks, "Manager_Main: All_CarsUI: the garage needs at least one truck"},
      {"no price label", noPriceLabel, "Manager_Main: Buy_Btn: its first child must carry the price Text"},
      {"no statistics beside it", noStatistics, "Manager_Main: the upgrades need a StatiticsScript on this object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mh::HeadlessDriver d{game::hooks()};
    std::string err;
    EXPECT_FALSE(d.loadText("Main", c.scene.text(), &err));
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    // A refused scene leaves no garage behind the static pointer, so code that reads it after a
    // failed load finds null.
    EXPECT_EQ(Manager_Main::mm, nullptr);
  }
}

}  // namespace
}  // namespace game::test
