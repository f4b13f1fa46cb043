// Switching trucks behind the black screen, buying with coins, and what the panel shows.
#include "game/menu/manager_Ui.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

// The fixture's four trucks are T0 to T3, so one step on from 3 wraps to 0. The press raises the
// black screen at once, but the id, the stored key and the display object keep the old truck until
// the delayed switch.
TEST_F(GarageTest, NextOnTheLastTruckShowsTruckZeroAfterPointEightSeconds) {
  store().setInt("currentcarid", 3);
  open();
  garage().NextCar();
  EXPECT_TRUE(shown("/Menu/Black"));
  // Stopping at 0.75 s and then at 0.85 s brackets the 0.8 s delay: the first stop must still find
  // the old truck and the second must find the new one.
  d.seconds(0.75f);
  EXPECT_EQ(garage().PresentCar_ID, 3);
  EXPECT_EQ(shownTrucks(), std::vector<int>{3});
  d.seconds(0.1f);
  EXPECT_EQ(garage().PresentCar_ID, 0);
  EXPECT_EQ(store().getInt("currentcarid"), 0);
  EXPECT_EQ(shownTrucks(), std::vector<int>{0});
}

// The wrap in the other direction. Nothing is stored beforehand, and a key that was never written
// reads as 0, so the garage opens on truck 0 and one step back gives 3.
TEST_F(GarageTest, PrevOnTruckZeroShowsTheLastTruck) {
  open();
  garage().PrevCar();
  EXPECT_TRUE(shown("/Menu/Black"));
  d.seconds(0.75f);
  EXPECT_EQ(garage().PresentCar_ID, 0);
  EXPECT_EQ(shownTrucks(), std::vector<int>{0});
  d.seconds(0.1f);
  EXPECT_EQ(garage().PresentCar_ID, 3);
  EXPECT_EQ(store().getInt("currentcarid"), 3);
  EXPECT_EQ(shownTrucks(), std::vector<int>{3});
}

// A second press during the delay neither cancels the first nor merges with it. The presses come
// at 0 s and 0.2 s, so their switches fall due at 0.8 s and 1.0 s, and the checks at 0.85 s and
// 1.05 s each see one more step.
TEST_F(GarageTest, TwoQuickPressesBothRun) {
  struct Case {
    const char* op;
    // With four trucks both directions end on 2: NextCar goes 0, 1, 2 and PrevCar goes 0, 3, 2.
    // Only the check after the first run tells them apart.
    int after;
  } cases[] = {{"NextCar", 2}, {"PrevCar", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // Both cases share one store, and the first leaves truck 2 in it, so the id goes back to 0
    // before the scene is loaded again.
    store().setInt("currentcarid", 0);
    open();
    ASSERT_TRUE(d.call("Manager_Main", c.op));
    d.seconds(0.2f);
    ASSERT_TRUE(d.call("Manager_Main", c.op));
    d.seconds(0.65f);
    // op is a C string, so it is compared through std::string; == on two char pointers would
    // compare addresses instead of text.
    EXPECT_EQ(garage().PresentCar_ID, c.op == std::string("NextCar") ? 1 : 3) << "the first run";
    d.seconds(0.2f);
    EXPECT_EQ(garage().PresentCar_ID, c.after) << "the second run";
    EXPECT_EQ(shownTrucks(), std::vector<int>{c.after});
  }
}

// sameCardisplay works from PresentCar_ID as it stands, without stepping it. The test writes 2
// into the field, and the store must still hold 0 at 0.25 s and take the 2 by 0.35 s.
TEST_F(GarageTest, SameCarStoresTheShownTruckAfterPointThreeSeconds) {
  open();
  garage().PresentCar_ID = 2;
  garage().sameCardisplay();
  d.seconds(0.25f);
  EXPECT_EQ(store().getInt("currentcarid"), 0);
  d.seconds(0.1f);
  EXPECT_EQ(store().getInt("currentcarid"), 2);
  EXPECT_EQ(shownTrucks(), std::vector<int>{2});
}

// The fixture gives the black screen a hold of 0.9 s and a fade of 0.3 s, 1.2 s in all. The checks
// at 1.0 s and 1.3 s lie on either side of that, and the truck switch at 0.8 s falls inside the
// hold.
TEST_F(GarageTest, TheBlackScreenEndsItsOwnDisplay) {
  open();
  garage().NextCar();
  d.seconds(1.0f);
  EXPECT_TRUE(shown("/Menu/Black")) << "still covering the switch";
  d.seconds(0.3f);
  EXPECT_FALSE(shown("/Menu/Black"));
}

// Car2 was never written, so truck 2 counts as locked. Its price comes from the fixture's default
// list, 2 * 500 = 1000.
TEST_F(GarageTest, ALockedTruckShowsItsPriceAndTheBuyButtons) {
  store().setInt("currentcarid", 2);
  open();
  d.frames(1);
  for (const char* p :
       {"/Menu/Buy", "/Menu/BuyCenter", "/Menu/BuyText", "/Menu/Lock", "/Menu/WatchVideo", "/Menu/WatchText"})
    EXPECT_TRUE(shown(p)) << p;
  for (const char* p : {"/Menu/Play", "/Menu/PlayText"}) EXPECT_FALSE(shown(p)) << p;
  EXPECT_EQ(at("/Menu/Buy/Price").getComponent<mh::Text>()->text, "1000");
}

// The price is 1000. Exactly 1000 coins is enough and leaves 0, while 999 is one short and must
// leave both the coins and Car2 as they were.
TEST_F(GarageTest, BuyingTakesThePriceOnlyWhenTheCoinsCoverIt) {
  struct Case {
    int coins;
    bool bought;
    int left;
  } cases[] = {{1000, true, 0}, {999, false, 999}, {0, false, 0}, {1234, true, 234}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    store().setInt("currentcarid", 2);
    // The cases share one store, so ownership is taken back here; otherwise a truck bought in one
    // case would already be owned in the next.
    store().setInt("Car2", 0);
    store().setInt("TotalCoinsGame", c.coins);
    open();
    // The log also keeps the lines of earlier cases, so it is emptied to make sure the refusal
    // message, or its absence, belongs to this purchase.
    d.log().clear();
    garage().buy_Car();
    EXPECT_EQ(store().getInt("TotalCoinsGame"), c.left);
    EXPECT_EQ(store().getInt("Car2"), c.bought ? 1 : 0);
    EXPECT_EQ(d.log().contains("you don't have enough coins"), !c.bought);
    // The store is checked straight after the call, the panels only after a frame has let them
    // catch up with the new ownership.
    d.frames(1);
    EXPECT_EQ(shown("/Menu/Play"), c.bought);
    EXPECT_EQ(shown("/Menu/Buy"), !c.bought);
  }
}

// PresentCar_ID is a public field a designer's test may write. Past the list there is no
// price to show, but the panels that read only the store still follow it.
TEST_F(GarageTest, AShownTruckPastTheListStillRefreshesThePanelsThatReadOnlyTheStore) {
  open();
  d.frames(1);
  // The text now shows truck 0's price. It is kept so that the last check can prove the field was
  // left alone, not blanked or filled from outside the list.
  std::string price = at("/Menu/Buy/Price").getComponent<mh::Text>()->text;
  store().setInt("CarTuning7", 1);
  store().setInt("CarWinch7", 1);
  garage().PresentCar_ID = 7;
  d.frames(1);
  EXPECT_TRUE(shown("/Menu/ActiveTuning"));
  EXPECT_FALSE(shown("/Menu/InactiveTuning"));
  EXPECT_TRUE(shown("/Menu/WinchEquip"));
  EXPECT_FALSE(shown("/Menu/WinchOffer"));
  // CarChainedTyre7 is not written, so the tyre row shows its offer while the tuning and winch
  // rows, whose keys are 1, show the owned state.
  EXPECT_TRUE(shown("/Menu/TyreOffer"));
  EXPECT_TRUE(shown("/Menu/Lock")) << "Car7 is not 1";
  EXPECT_FALSE(shown("/Menu/Play"));
  EXPECT_EQ(at("/Menu/Buy/Price").getComponent<mh::Text>()->text, price) << "no entry 7 to show";
}

// The handlers that only read and write that truck's keys work on it as well; buying needs
// a price and refuses.
TEST_F(GarageTest, HandlersOfAShownTruckPastTheListUseItsKeys) {
  // Each row names a handler and the one key it is judged by, with the value before and after the
  // call. The two accessory videos grant at once because their counters for truck 7 were never
  // written; Watchavideo7 starts at 3 and only steps down to 2.
  struct Case {
    const char* op;
    const char* key;
    int before, after;
  } cases[] = {
      {"watchedvideo", "Watchavideo7", 3, 2},
      {"watchedtyrevideo", "CarChainedTyre7", 0, 1},
      {"watchedWinchvideo", "CarWinch7", 0, 1},
      {"buy_tuning", "CarTuning7", 0, 1},
      {"upgradedcar", "CAR7Upgrade", 4, 5},
      {"CarWinchcheck_button", "CarwinchSelected", 0, 1},  // with CarWinch7 owned
      {"Tuning_", "Tuning", 0, 1},                         // with CarTuning7 unlocked
      {"buy_Car", "Car7", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // A driver of its own for each row, so the keys one handler writes can't change the outcome of
    // the next.
    mh::HeadlessDriver dd{game::hooks()};
    std::string err;
    ASSERT_TRUE(dd.loadText("Main", GarageScene{}.text(), &err)) << err;
    dd.frames(1);
    // The winch and tuning buttons switch their flags only on a truck that has the accessory, so
    // both ownership keys are 1 by default. The row that tests the grant of one of them starts
    // that key at 0.
    dd.prefs().setInt("CarWinch7", std::string(c.key) == "CarWinch7" ? 0 : 1);
    dd.prefs().setInt("CarTuning7", std::string(c.key) == "CarTuning7" ? 0 : 1);
    // Far more than a listed price, so buy_Car can't be refusing for lack of coins; Car7 stays 0
    // because there is no price for entry 7.
    dd.prefs().setInt("TotalCoinsGame", 100000);
    dd.prefs().setInt(c.key, c.before);
    // Set after the first frame, so the garage starts on a truck inside its list and only the
    // handler meets id 7.
    Manager_Main::mm->PresentCar_ID = 7;
    ASSERT_TRUE(dd.call("Manager_Main", c.op));
    EXPECT_EQ(dd.prefs().getInt(c.key), c.after);
  }
}

// Truck 3 costs 3 * 500 = 1500, so 5000 coins become 3500. The tyre video counter is written
// beforehand to show that a purchase doesn't reset it.
TEST_F(GarageTest, BuyingChangesOnlyTheCoinsAndThatTrucksOwnership) {
  store().setInt("currentcarid", 3);
  store().setInt("TotalCoinsGame", 5000);
  store().setInt("WatchaTyrevideo3", 2);
  open();
  // Counted after open(), because the first frame writes keys of its own, such as the default
  // statistics. TotalCoinsGame already exists, so the purchase may add just one key.
  size_t keys = store().size();
  garage().buy_Car();
  EXPECT_EQ(store().size(), keys + 1) << "Car3 is the one new key";
  EXPECT_EQ(store().getInt("Car3"), 1);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 3500);
  EXPECT_EQ(store().getInt("WatchaTyrevideo3"), 2);
  // hasKey is used because getInt returns 0 both for a key that is missing and for one written as
  // 0.
  for (const char* k : {"CarTuning3", "CarChainedTyre3", "CarWinch3", "CAR3Upgrade"}) EXPECT_FALSE(store().hasKey(k));
}

// The display object goes only when both keys are exactly 1. Owning without equipping keeps truck
// 1 on show, as do equipping without owning and an owned value of 2.
TEST_F(GarageTest, ChainedTyresOwnedAndEquippedHideTheShownTruck) {
  struct Case {
    int owned, equipped;
    std::vector<int> shown;
  } cases[] = {{1, 1, {}}, {1, 0, {1}}, {0, 1, {1}}, {2, 1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "owned " << c.owned << " equipped " << c.equipped);
    store().setInt("currentcarid", 1);
    store().setInt("CarChainedTyre1", c.owned);
    store().setInt("ChainedCarSelected", c.equipped);
    GarageScene s;
    // The scene starts with its trucks active, so an empty result proves that the garage hid them
    // and not merely that it never showed one.
    s.trucksShown = true;
    open(s);
    EXPECT_EQ(shownTrucks(), c.shown);
  }
}

// Each exit writes its keys at once and the scene follows at the end of the frame. "Tuning"
// starts at 1 (a return from the tuning mode, which leaves it for the menu controller to
// clear), so the free roam's own write of 0 shows.
TEST(GarageExits, EachWritesItsKeysThenLoadsItsScene) {
  struct Case {
    const char* op;
    const char* scene;
    int tuning, freeRoam;  // after the call
  } cases[] = {{"FreeRoam", "New Tuning", 0, 1}, {"Play_BtnFun", "Game", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    mh::HeadlessDriver d{game::hooks()};
    // Written before the scene loads, so the garage starts with the key already set.
    d.prefs().setInt("Tuning", 1);
    std::string err;
    ASSERT_TRUE(d.loadText("Main", GarageScene{}.text(), &err)) << err;
    d.frames(1);
    ASSERT_TRUE(d.call("Manager_Main", c.op));
    EXPECT_EQ(d.prefs().getInt("Tuning"), c.tuning);
    EXPECT_EQ(d.prefs().getInt("FreeRoam"), c.freeRoam);
    EXPECT_EQ(d.engine().sceneName(), "Main") << "not before the end of the frame";
    d.frames(1);
    EXPECT_EQ(d.engine().sceneName(), c.scene);
  }
}

TEST_F(GarageTest, StoreLinksComeFromTheConfiguration) {
  open();
  std::vector<std::string> opened;
  auto& s = mh::services(d.engine());
  // The opener is replaced by one that records the address and reports success, so the test opens
  // no browser. The final check also fixes which handler uses which page, through the order of the
  // two calls.
  s.setUrlOpener([&](const std::string& url, std::string&) {
    opened.push_back(url);
    return true;
  });
  garage().moregames();
  garage().RATEGAME();
  EXPECT_EQ(opened, (std::vector<std::string>{s.config().developerStorePage, s.config().appStorePage}));
}

// The scene text has both view objects active, so each call must switch one on and the other off.
TEST_F(GarageTest, TheViewsSwitch) {
  open();
  garage().CarSelectedUIEnable();
  EXPECT_TRUE(d.log().contains("check again"));
  EXPECT_FALSE(shown("/Menu/Browse"));
  EXPECT_TRUE(shown("/Menu/Chosen"));
  garage().CarSelectUIEnable();
  EXPECT_TRUE(shown("/Menu/Browse"));
  EXPECT_FALSE(shown("/Menu/Chosen"));
}

TEST_F(GarageTest, TheMenuScreensSwitchTheGarageViewsBesideThem) {
  // The level menu's controller on the garage's object, as in the menu scene.
  GarageScene s;
  nlohmann::json screens = nlohmann::json::array();
  for (int k = 0; k < 6; ++k) {
    s.extraObjects.push_back({{"name", "Screen" + std::to_string(k)}});
    screens.push_back("/Menu/Screen" + std::to_string(k));
  }
  s.extraObjects.push_back({{"name", "Dot"}});
  // manager_Ui is given this object as its LevelMain_Scroller, so unlike the plain screens and the
  // dot it carries a RectTransform.
  s.extraObjects.push_back({{"name", "Grid"}, {"components", {{{"type", "RectTransform"}}}}});
  s.extraComponents.push_back({{"type", "manager_Ui"},
                               {"fields",
                                {{"LevelMain_Scroller", "/Menu/Grid"},
                                 {"no_of_grids", 1},
                                 {"circles_All", {"/Menu/Dot"}},
                                 {"AllScreens", screens}}}});
  open(s);
  auto* ui = at("/Menu").getComponent<manager_Ui>();
  ASSERT_NE(ui, nullptr);
  ui->Main_Play();
  EXPECT_FALSE(shown("/Menu/Browse"));
  EXPECT_TRUE(shown("/Menu/Chosen"));
  ui->backtocarselect();
  EXPECT_TRUE(shown("/Menu/Browse"));
  EXPECT_FALSE(shown("/Menu/Chosen"));
  // Back from the levels: the garage shows its truck again, in the chosen view.
  garage().PresentCar_ID = 2;
  // The view before this call is Browse and the id was only written to the field. Leve_Back must
  // therefore bring up both truck 2 and the chosen view itself, and it does so without a frame
  // passing.
  ui->Leve_Back();
  EXPECT_EQ(shownTrucks(), std::vector<int>{2});
  EXPECT_TRUE(shown("/Menu/Chosen"));
  // Goes through the whole log, loading included, so an error reported while the two controllers
  // were set up fails the test too.
  for (const mh::LogLine& l : d.log().lines()) EXPECT_NE(l.level, mh::LogLevel::Error) << l.text;
}

// mm is a static pointer to the controller of the loaded scene. The new scene has no Manager_Main,
// so the pointer must become null instead of still pointing at the object that went; garage()
// can't be used after this load.
TEST_F(GarageTest, TheControllerIsUnpublishedWhenTheSceneGoes) {
  open();
  ASSERT_NE(Manager_Main::mm, nullptr);
  std::string err;
  ASSERT_TRUE(d.loadText("Other", R"({"objects": [{"name": "X"}]})", &err)) << err;
  EXPECT_EQ(Manager_Main::mm, nullptr);
}

}  // namespace
}  // namespace game::test
