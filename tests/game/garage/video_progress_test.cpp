// The first launch's video counters, the garage's progress texts, the training scene's car
// list, and the chained tyres of a truck in play.
#include "game/garage/ChainedTyreGameplay.h"
#include "game/shell/keys.h"
#include "game/tow/CarSelectionScript.h"
#include "game/tow/mycarscript.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

nlohmann::json textObject(const std::string& name) { return {{"name", name}, {"components", {{{"type", "Text"}}}}}; }

// The garage with its progress texts.
GarageScene withProgress(int trucks = 4) {
  GarageScene s;
  s.trucks = trucks;
  // The component finds its three texts by scene path, so these paths must match the names of the
  // children below and the parent the fixture hangs the object under, /Menu.
  s.extraObjects = {{{"name", "Progress"},
                     {"components",
                      {{{"type", "watchvideodisplay"},
                        {"fields",
                         {{"watchedWinchvideos", "/Menu/Progress/Winch"},
                          {"watchedTyrevideos", "/Menu/Progress/Tyre"},
                          {"watchedvideos", "/Menu/Progress/Truck"}}}}}},
                     {"children", {textObject("Winch"), textObject("Tyre"), textObject("Truck")}}}};
  return s;
}

TEST_F(GarageTest, TheFirstLaunchWritesEveryCounterOnce) {
  open(withProgress());
  EXPECT_EQ(store().getInt("FirstTime"), 1);
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"Watchavideo0", 5},     {"Watchavideo1", 10},     {"Watchavideo2", 5},      {"Watchavideo40", 5},
               {"WatchaTyrevideo0", 2}, {"WatchaTyrevideo40", 2}, {"WatchaWinchvideo1", 2}, {"WatchaWinchvideo40", 2}};
  for (const auto& c : cases) EXPECT_EQ(store().getInt(c.key), c.value) << c.key;
  // Index 40 is the last with a counter in all three families. Absence is checked with hasKey, as
  // a missing counter reads as 0.
  for (const char* k : {"Watchavideo41", "WatchaTyrevideo41", "WatchaWinchvideo41"}) EXPECT_FALSE(store().hasKey(k));

  // A later start leaves the counters where the videos brought them.
  store().setInt("Watchavideo2", 3);
  // "FirstTime" is now 1, so this start must not fill the counters again: 3 stays, where a first
  // launch would write 5.
  open(withProgress());
  EXPECT_EQ(store().getInt("Watchavideo2"), 3);
}

TEST_F(GarageTest, ProgressTextsCountTheVideosWatched) {
  store().setInt("currentcarid", 3);
  open(withProgress());
  auto text = [&](const char* o) { return at(std::string("/Menu/Progress/") + o).getComponent<mh::Text>()->text; };
  d.frames(1);
  EXPECT_EQ(text("Truck"), "0/5");
  EXPECT_EQ(text("Tyre"), "0");
  EXPECT_EQ(text("Winch"), "0");
  // The counters hold the videos still to watch, while the texts show those already watched. Truck
  // 3 starts at 5; four videos bring it to 1, and the text reads 5 - 1 = 4, "4/5". The tyre
  // counter goes from 2 to 1, giving "1".
  for (int k = 0; k < 4; ++k) garage().watchedvideo();
  garage().watchedtyrevideo();
  d.frames(1);
  EXPECT_EQ(text("Truck"), "4/5");
  EXPECT_EQ(text("Tyre"), "1");
  EXPECT_EQ(store().getInt("Watchavideo3"), 1);
  EXPECT_TRUE(shown("/Menu/WatchVideo"));
  // The fifth video uses up the counter. Ownership is stored within the call and is checked at
  // once, while the buttons are read after another frame.
  garage().watchedvideo();
  EXPECT_EQ(store().getInt("Car3"), 1);
  d.frames(1);
  EXPECT_TRUE(shown("/Menu/Play"));
  EXPECT_FALSE(shown("/Menu/WatchVideo"));
  EXPECT_FALSE(shown("/Menu/WatchText"));

  garage().PresentCar_ID = 1;
  store().setInt("currentcarid", 1);
  d.frames(1);
  EXPECT_EQ(text("Truck"), "0/10");
  for (int k = 0; k < 9; ++k) garage().watchedvideo();
  d.frames(1);
  EXPECT_EQ(text("Truck"), "9/10");
  EXPECT_EQ(store().getInt("Car1"), 0);
  garage().watchedvideo();
  EXPECT_EQ(store().getInt("Car1"), 1) << "truck 1 needs ten";
}

// The first launch writes counters for car indices 0 to 40 only; a truck past them has none.
TEST(GarageVideoCounters, ATruckPastIndexFortyUnlocksOnItsFirstVideo) {
  struct Case {
    int truck;
    // Truck 40 goes from 5 to 4 and stays locked. Truck 41 has no counter, which reads as 0, so
    // there is nothing to count down: one video makes it owned, and no counter key is written for
    // it.
    int counterAfter;  // after one video
    int owned;
  } cases[] = {{39, 4, 0}, {40, 4, 0}, {41, 0, 1}, {45, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.truck);
    mh::HeadlessDriver d{game::hooks()};
    d.prefs().setInt("currentcarid", c.truck);
    std::string err;
    // 46 trucks make 45 the last index. In a shorter list the stored truck would fall back to 0
    // and the reward would go to the wrong truck.
    ASSERT_TRUE(d.loadText("Main", withProgress(46).text(), &err)) << err;
    d.frames(1);
    ASSERT_EQ(d.prefs().getInt("FirstTime"), 1);
    ASSERT_TRUE(d.call("Manager_Main", "watchedvideo"));
    std::string counter = game::carKey("Watchavideo", c.truck);
    EXPECT_EQ(d.prefs().getInt(counter), c.counterAfter);
    EXPECT_EQ(d.prefs().hasKey(counter), c.truck <= 40);
    EXPECT_EQ(d.prefs().getInt(game::carKey("Car", c.truck)), c.owned);
  }
}

TEST_F(GarageTest, ARewardBeforeAnyCountersExistUnlocksAtOnce) {
  store().setInt("currentcarid", 2);
  open();  // no watchvideodisplay in this scene: the counters were never written
  garage().watchedvideo();
  EXPECT_EQ(store().getInt("Car2"), 1);
}

// The training scene's list: three buttons for trucks 0, 1 and 3.
struct CarListTest : GarageTest {
  // Names and paths are built from the truck number, not from the button's place in the list: 3
  // gives the object "Car3" and its text at "/List/Car3/Progress".
  static nlohmann::json carButton(int carno) {
    std::string n = "Car" + std::to_string(carno);
    std::string p = "/List/" + n;
    return {{"name", n},
            {"components",
             {{{"type", "mycarscript"},
               {"fields",
                {{"watchavideo", p + "/Watch"},
                 {"Selected", p + "/Selected"},
                 {"Carno", carno},
                 {"watchedvideos", p + "/Progress"}}}}}},
            {"children", {{{"name", "Watch"}}, {{"name", "Selected"}}, textObject("Progress")}}};
  }
  // Names go by truck number and not by button. The third button is truck 3, so it needs the
  // fourth name, "Marsh Hog"; "Ridgeback" belongs to no button.
  std::string listScene(const std::vector<std::string>& names = {"Mule", "Badger", "Ridgeback", "Marsh Hog"}) {
    nlohmann::json list = {
        {"name", "List"},
        {"components",
         {{{"type", "CarSelectionScript"},
           {"fields", {{"carnames", names}, {"mycars", {"/List/Car0", "/List/Car1", "/List/Car3"}}}}}}},
        {"children", {carButton(0), carButton(1), carButton(3)}}};
    return nlohmann::json({{"objects", {list}}}).dump();
  }
  void openList() {
    std::string err;
    // A failed ASSERT leaves this helper only; the calling test goes on, then without a loaded
    // list.
    ASSERT_TRUE(d.loadText("New Tuning", listScene(), &err)) << err;
    d.frames(1);
  }
  // Valid after openList and for 0, 1 and 3 only; for another number there is no object to find.
  mycarscript& button(int carno) {
    return *d.engine().findPath("/List/Car" + std::to_string(carno))->getComponent<mycarscript>();
  }
};

TEST_F(CarListTest, PressingALockedTruckAsksForAVideoForIt) {
  // This scene has no watchvideodisplay to write the counters. Without this line the counter would
  // read 0 and the one video below would unlock the truck.
  store().setInt("Watchavideo3", 5);
  openList();
  EXPECT_EQ(CarSelectionScript::css, d.engine().findPath("/List")->getComponent<CarSelectionScript>());
  button(3).CarSelected();
  EXPECT_EQ(store().getInt("selectcarno"), 3);
  EXPECT_TRUE(shown("/List/Car3/Watch"));
  EXPECT_FALSE(store().hasKey("CarName"));
  // The ad layer counts the video: the truck stored in "selectcarno" steps.
  CarSelectionScript::css->watchedvideo();
  d.frames(1);
  EXPECT_EQ(at("/List/Car3/Progress").getComponent<mh::Text>()->text, "1/5");
}

TEST_F(CarListTest, PressingAnOwnedTruckChoosesItAndOnlyItShowsTheMark) {
  store().setInt("Car0", 1);
  store().setInt("Car1", 1);
  openList();
  EXPECT_FALSE(shown("/List/Car0/Selected"));
  button(1).CarSelected();
  EXPECT_EQ(store().getString("CarName"), "Badger");
  EXPECT_FALSE(shown("/List/Car1/Watch"));
  d.frames(1);
  EXPECT_TRUE(shown("/List/Car1/Selected"));
  EXPECT_FALSE(shown("/List/Car0/Selected"));
  EXPECT_FALSE(shown("/List/Car3/Selected"));
  EXPECT_TRUE(shown("/List/Car3/Watch")) << "locked";
  // An owned truck reads as owned, whatever its video counter holds; a locked one shows its count.
  EXPECT_EQ(at("/List/Car1/Progress").getComponent<mh::Text>()->text, "OWNED");
  // No counter is stored for truck 3, so it reads as 0 left and the text says 5 - 0 = 5, "5/5".
  // The truck stays locked all the same, since ownership is the "Car3" key and not the count.
  EXPECT_EQ(at("/List/Car3/Progress").getComponent<mh::Text>()->text, "5/5");
}

TEST_F(CarListTest, ANameListShorterThanItsButtonsIsALoadError) {
  std::string err;
  EXPECT_FALSE(d.loadText("New Tuning", listScene({"Mule", "Badger"}), &err));
  EXPECT_NE(err.find("CarSelectionScript: carnames: no name for car 3 of /List/Car3"), std::string::npos) << err;
}

TEST_F(CarListTest, AnUnlockInOneListIsOwnershipInTheOther) {
  // Truck 3 unlocked in the training list shows as owned in the garage...
  store().setInt("Watchavideo3", 1);
  // Takes the place of pressing the button, which would store the same number; the reward below
  // goes to the truck in this key.
  store().setInt("selectcarno", 3);
  openList();
  CarSelectionScript::css->watchedvideo();
  store().setInt("currentcarid", 3);
  open();
  d.frames(1);
  EXPECT_TRUE(shown("/Menu/Play"));
  // ...and truck 1 unlocked in the garage shows as owned in the list.
  store().setInt("Watchavideo1", 0);
  garage().PresentCar_ID = 1;
  garage().watchedvideo();
  openList();
  d.frames(1);
  EXPECT_FALSE(shown("/List/Car1/Watch"));
  EXPECT_FALSE(shown("/List/Car3/Watch"));
}

TEST_F(GarageTest, ChainedTyresShowInPlayOnlyWhenOwnedAndEquipped) {
  struct Case {
    int owned, equipped;
    int winch;  // the winch owned and equipped too: it changes only the garage's panel
    bool shownInPlay;
  } cases[] = {{1, 1, 0, true},  {1, 0, 0, false}, {0, 1, 0, false}, {2, 1, 0, false},
               {1, 2, 0, false}, {1, 1, 1, true},  {1, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owned " << c.owned << " equipped " << c.equipped << " winch " << c.winch);
    // The rows run on one fixture and one store, so each writes all five keys afresh, even as 0,
    // or a value from the row before would remain.
    store().setInt("currentcarid", 4);
    store().setInt("CarChainedTyre4", c.owned);
    store().setInt("ChainedCarSelected", c.equipped);
    store().setInt("CarWinch4", c.winch);
    store().setInt("CarwinchSelected", c.winch);
    std::string err;
    // The two chains start in opposite states, ChainL hidden and ChainR shown. Whatever the row
    // expects, one of them has to change, so a component that did nothing would fail.
    ASSERT_TRUE(d.loadText("Game", R"({"objects": [{"name": "Truck", "components": [{"type": "ChainedTyreGameplay",
        "fields": {"chaintyres": ["/Truck/ChainL", "/Truck/ChainR"]}}],
        "children": [{"name": "ChainL", "active": false}, {"name": "ChainR"}]}]})",
                           &err))
        << err;
    d.frames(1);
    EXPECT_EQ(shown("/Truck/ChainL"), c.shownInPlay);
    EXPECT_EQ(shown("/Truck/ChainR"), c.shownInPlay);
  }
}

}  // namespace
}  // namespace game::test
