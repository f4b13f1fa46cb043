// The menu's screens and paged level grid: the page opened from "HighLev", the first screen
// by the entry flags, page changes of 90 units a frame, the ends of the grid, and the level
// buttons with their lock marks.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/menu/LevelDoneMark.h"
#include "game/menu/Myval.h"
#include "game/menu/manager_Ui.h"
#include "tests/common/test_world.h"

namespace {

using namespace game;

// Each later page lies 850 units further left, so page 1 is at -730 and page 2 at -1580.
constexpr float kStart = 120;  // the strip's position that shows page 0

// Builds the menu with its screens, level strip, buttons and page dots, and records the scenes it
// asks for. A test seeds the store, calls build(), and then uses frames() for plain frames or
// menuFrames() when the strip has to move.
struct MenuScene : mh::test::GameWorld {
  manager_Ui* ui = nullptr;
  mh::GameObject* strip = nullptr;
  std::vector<mh::GameObject*> screens, dots;
  std::vector<Myval*> buttons;

  // Seed the store first: creation reads it.
  mh::GameObject* menuRoot = nullptr;
  std::vector<std::string> loads;  // scenes asked for; the menu stays loaded

  MenuScene() {
    // The builder refuses each scene after noting its name, so the menu under test is not replaced
    // when an action leaves it.
    engine.setSceneBuilder([this](mh::Engine&, const std::string& name, std::string& error) {
      loads.push_back(name);
      error = "kept for the test";
      return false;
    });
  }
  // Twelve buttons on three pages match the grid's four levels to a page. Tests of the lock marks
  // pass smaller numbers, since they do not scroll.
  void build(int pages = 3, int levelButtons = 12) {
    begin();
    auto& menu = make("Menu");
    menuRoot = &menu;
    menu.tag = "Main";
    ui = menu.addComponent<manager_Ui>();
    for (int k = 0; k < manager_Ui::kScreenCount; ++k) screens.push_back(&make("Screen" + std::to_string(k), &menu));
    // The strip sits under screen 2, the level selection, so its buttons are shown and hidden
    // together with that screen. The screens must exist before this line.
    strip = &make("Strip", screens[2]);
    strip->addComponent<mh::RectTransform>();
    strip->transform().setLocalPosition({kStart, 30, 0});
    for (int k = 0; k < levelButtons; ++k) {
      auto& b = make("Level" + std::to_string(k), strip);
      auto* v = b.addComponent<Myval>();
      v->MyLevNum = k;
      // The order of the two children matters: locked() takes the lock as child 1, so the label
      // has to be made first.
      make("Label", &b);
      make("Lock", &b);
      buttons.push_back(v);
    }
    for (int k = 0; k < pages; ++k) dots.push_back(&make("Dot" + std::to_string(k), screens[2]));
    ui->LevelMain_Scroller = strip;
    ui->no_of_grids = pages;
    // The scroll target starts at the strip's own position, and start-up moves it from there to
    // the page it opens.
    ui->End_pos = kStart;
    ui->circles_All.assign(dots.begin(), dots.end());
    ui->AllScreens.assign(screens.begin(), screens.end());
    end({&menu});
  }
  // The next start of the menu scene on the same store.
  void restartMenu() {
    // The old menu is destroyed and a frame is run before the new one is built, so the two do not
    // exist side by side.
    engine.destroy(*menuRoot);
    frames(1);
    // build() appends to these lists, so old entries must go first. Otherwise screens[2] would
    // still be the destroyed screen and the new strip would get it as parent.
    screens.clear();
    dots.clear();
    buttons.clear();
    build();
  }
  // One frame as the garage runs it: the frame, then the grid's scroll step.
  void menuFrames(int n) {
    for (int k = 0; k < n; ++k) {
      frames(1);
      // The grid does not scroll by itself in this scene because there is no garage to call
      // One_Update(). Without this call the strip stays where it is and hidden dots stay hidden.
      ui->One_Update();
    }
  }
  // Returns the index of the one active screen, -1 when none is active and -2 when several are. A
  // test that expects an index therefore also proves that the other screens are off.
  int shownScreen() const {
    int found = -1;
    for (size_t k = 0; k < screens.size(); ++k)
      if (screens[k]->activeSelf()) {
        if (found != -1) return -2;  // more than one
        found = static_cast<int>(k);
      }
    return found;
  }
  float stripX() const { return strip->transform().localPosition().x; }
  std::vector<bool> dotsShown() const {
    std::vector<bool> out;
    for (auto* d : dots) out.push_back(d->activeSelf());
    return out;
  }
  bool locked(int level) const {
    return buttons[static_cast<size_t>(level)]->gameObject().transform().child(1).activeSelf();
  }
};

// The page is the stored level divided by four, held between 0 and 2. Level 7 gives page 1 and
// level 8 page 2, while 12 would give page 3 and is held at 2. Negative values end at page 0.
TEST(MenuGrid, OpensOnThePageOfTheHighestUnlockedLevel) {
  struct Case {
    int highLev;
    int page;
  };
  // Three pages (levels 0 to 11): a save past them opens the last page, a negative one page 0.
  const Case cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {11, 2}, {12, 2}, {100, 2}, {250, 2}, {-3, 0}, {-9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highLev);
    MenuScene s;
    s.store().setInt("HighLev", c.highLev);
    s.build();
    EXPECT_EQ(s.ui->i, c.page);
    EXPECT_FLOAT_EQ(s.ui->End_pos, kStart - 850.0f * static_cast<float>(c.page));
    // The longest way is two pages, 1700 units, which takes 19 steps of 90, so 30 frames are
    // enough for every row.
    s.menuFrames(30);
    EXPECT_FLOAT_EQ(s.stripX(), s.ui->End_pos);
    std::vector<bool> dots(3, false);
    dots[static_cast<size_t>(c.page)] = true;
    EXPECT_EQ(s.dotsShown(), dots);
    EXPECT_EQ(s.store().getInt("HighLev"), c.highLev) << "the key is left as it is";
  }
}

// Nine steps of 90 cover 810 of the 850 units. The tenth has only 40 left and must stop on the
// target instead of passing it.
TEST(MenuGrid, APageChangeTakesTenFrames) {
  MenuScene s;
  s.build();
  s.menuFrames(1);
  s.ui->Next_();
  EXPECT_EQ(s.dotsShown(), (std::vector<bool>{false, false, false})) << "hidden until the next scroll step";
  s.menuFrames(9);
  EXPECT_FLOAT_EQ(s.stripX(), kStart - 810);
  s.menuFrames(1);
  EXPECT_FLOAT_EQ(s.stripX(), kStart - 850);
  EXPECT_EQ(s.dotsShown(), (std::vector<bool>{false, true, false}));
  s.ui->Previous_();
  // The way back has the same length and takes the same ten frames.
  s.menuFrames(10);
  EXPECT_FLOAT_EQ(s.stripX(), kStart);
  EXPECT_EQ(s.ui->i, 0);
}

// A press at either end changes neither page nor target, yet it still hides the dots. The next
// scroll step finds the strip on its target and shows the dot of the same page again.
TEST(MenuGrid, TheEndsOfTheGridKeepPageAndTarget) {
  struct Case {
    const char* what;
    int highLev;
    void (manager_Ui::*op)();
    int page;
  };
  const Case cases[] = {
      {"next on the last page", 9, &manager_Ui::Next_, 2},
      {"previous on page 0", 0, &manager_Ui::Previous_, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuScene s;
    s.store().setInt("HighLev", c.highLev);
    s.build();
    // The strip comes to rest first, so one scroll step after the press is enough to bring the dot
    // back.
    s.menuFrames(30);
    float target = s.ui->End_pos;
    (s.ui->*c.op)();
    EXPECT_EQ(s.ui->i, c.page);
    EXPECT_FLOAT_EQ(s.ui->End_pos, target);
    EXPECT_EQ(s.dotsShown(), (std::vector<bool>{false, false, false}));
    s.menuFrames(1);
    EXPECT_TRUE(s.dots[static_cast<size_t>(c.page)]->activeSelf());
  }
}

// "Tuning" outranks the other flags and is used up by the start that reads it. Without it, screen
// 0 appears only when "FromGame" is set and "FirstTime" is still 0; the other combinations here
// open screen 1.
TEST(MenuScreens, FirstScreenByTheEntryFlags) {
  struct Case {
    const char* what;
    int tuning, fromGame, firstTime;
    int screen;
    int tuningAfter;
  };
  const Case cases[] = {
      {"fresh store", 0, 0, 0, 1, 0},
      {"back from a level, counters not yet written", 0, 1, 0, 0, 0},
      {"back from a level", 0, 1, 1, 1, 0},
      {"ordinary start", 0, 0, 1, 1, 0},
      {"back from tuning opens the level selection", 1, 1, 0, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuScene s;
    s.store().setInt("Tuning", c.tuning);
    s.store().setInt("FromGame", c.fromGame);
    s.store().setInt("FirstTime", c.firstTime);
    s.build();
    s.frames(1);
    EXPECT_EQ(s.shownScreen(), c.screen);
    EXPECT_EQ(s.store().getInt("Tuning"), c.tuningAfter);
  }
}

// "First" guards the default volume. While it is 0 the start writes 1.0 and sets the key; once it
// is 1, a volume chosen by the player, here 0.25, must survive the start.
TEST(MenuScreens, FirstRunWritesTheVolumeOnce) {
  MenuScene s;
  s.build();
  EXPECT_EQ(s.store().getInt("First"), 1);
  EXPECT_FLOAT_EQ(s.store().getFloat("Soundvolume"), 1.0f);
  MenuScene again;
  again.store().setInt("First", 1);
  again.store().setFloat("Soundvolume", 0.25f);
  again.build();
  EXPECT_FLOAT_EQ(again.store().getFloat("Soundvolume"), 0.25f);
}

// The operations run one after another on the same scene, so each has to switch off what the last
// one left on. Neighbouring rows with the same screen show that asking for it again does not hide
// it.
TEST(MenuScreens, EachOperationShowsExactlyItsScreen) {
  struct Case {
    void (manager_Ui::*op)();
    int screen;
  };
  const Case cases[] = {
      {&manager_Ui::enableSS, 0},        {&manager_Ui::Main_Play, 1},   {&manager_Ui::Leve_Back, 1},
      {&manager_Ui::backtocarselect, 1}, {&manager_Ui::modeUI_play, 2}, {&manager_Ui::Main_Play_winch, 2},
      {&manager_Ui::Loading_, 3},        {&manager_Ui::Settings, 4},    {&manager_Ui::startgame, 5},
  };
  MenuScene s;
  s.build();
  s.frames(1);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    (s.ui->*cases[k].op)();
    EXPECT_EQ(s.shownScreen(), cases[k].screen);
  }
  // With everything off shownScreen() finds nothing and gives -1.
  s.ui->AllScreensOff();
  EXPECT_EQ(s.shownScreen(), -1);
}

// The menu object carries no Manager_Main here. Main_Play() must then log a warning with the
// object's path and go on to switch the screen.
TEST(MenuScreens, WithoutAGarageBesideItTheGarageCallsWarnAndTheScreensStillSwitch) {
  MenuScene s;
  s.build();
  s.frames(1);
  s.ui->Main_Play();
  EXPECT_EQ(s.shownScreen(), 1);
  EXPECT_TRUE(s.engine.log().contains("manager_Ui: no Manager_Main beside it on /Menu"));
}

// The first start opens screen 2 and clears "Tuning" but keeps "FromGame". The second start reads
// the same store, finds "FromGame" at 1 and "FirstTime" at 0, and so opens screen 0.
TEST(MenuScreens, AfterTheTuningReturnTheNextStartFollowsFromGame) {
  MenuScene s;
  s.store().setInt("Tuning", 1);
  s.store().setInt("FromGame", 1);
  s.build();
  s.frames(1);
  EXPECT_EQ(s.shownScreen(), 2);
  EXPECT_EQ(s.store().getInt("Tuning"), 0);
  s.restartMenu();
  s.frames(1);
  EXPECT_EQ(s.shownScreen(), 0);
}

// The two flags are cleared when the action leaves, not when the button is pressed. For startgame
// that is two seconds later, 120 frames, so both are still 1 after 119. The other two actions
// clear them during the call.
TEST(MenuScreens, TheTrainingActionsClearTuningAndFreeRoamAndLoadTheTrainingScene) {
  struct Case {
    const char* what;
    void (manager_Ui::*op)();
    int framesBefore;  // frames in which nothing has left yet
  };
  const Case cases[] = {
      {"startgame, after two seconds", &manager_Ui::startgame, 119},
      {"startmygame", &manager_Ui::startmygame, 0},
      {"backtostartscreen", &manager_Ui::backtostartscreen, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuScene s;
    s.build();
    s.frames(1);
    s.store().setInt("Tuning", 1);
    s.store().setInt("FreeRoam", 1);  // a free roam earlier: training is still the yard
    (s.ui->*c.op)();
    s.frames(c.framesBefore);
    EXPECT_EQ(s.store().getInt("Tuning"), c.framesBefore ? 1 : 0);
    EXPECT_EQ(s.store().getInt("FreeRoam"), c.framesBefore ? 1 : 0);
    // No scene has been asked for at this point in any row, even where the flags are already
    // cleared, since the load follows in a later frame.
    EXPECT_TRUE(s.loads.empty());
    // Two frames carry the delayed row from 119 to 121, past the end of its wait.
    s.frames(2);
    EXPECT_EQ(s.store().getInt("Tuning"), 0);
    EXPECT_EQ(s.store().getInt("FreeRoam"), 0);
    EXPECT_EQ(s.loads, std::vector<std::string>{"New Tuning"});
  }
}

TEST(MenuScreens, StartGameLogsAndShowsTheTrainingLoadingScreen) {
  MenuScene s;
  s.build();
  s.frames(1);
  s.ui->startgame();
  EXPECT_TRUE(s.engine.log().contains("startGame"));
  EXPECT_EQ(s.shownScreen(), 5);
}

// A level is locked when its number is greater than "HighLev", so with 3 stored level 3 is open
// and level 4 is the first locked one. A value beyond the grid opens everything.
TEST(LevelButtons, LockMarkShownAboveHighLev) {
  struct Case {
    int highLev;
    std::vector<bool> locks;  // levels 0 to 5
  };
  const Case cases[] = {
      {0, {false, true, true, true, true, true}},
      {3, {false, false, false, false, true, true}},
      {100, {false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highLev);
    MenuScene s;
    s.store().setInt("HighLev", c.highLev);
    s.build(2, 6);
    std::vector<bool> locks;
    for (int k = 0; k < 6; ++k) locks.push_back(s.locked(k));
    EXPECT_EQ(locks, c.locks);
  }
}

TEST(LevelButtons, LockMarksAreReadEachTimeTheButtonsAreShown) {
  MenuScene s;
  s.build(2, 6);
  // On a fresh store this frame leaves screen 1 showing, so the buttons under screen 2 are hidden
  // and modeUI_play() really shows them anew.
  s.frames(1);
  ASSERT_TRUE(s.locked(1));
  s.store().setInt("HighLev", 1);
  EXPECT_TRUE(s.locked(1)) << "not before the screen opens again";
  s.ui->modeUI_play();
  EXPECT_FALSE(s.locked(1));
}

// The highest unlocked level counts as open. A tap on a locked one must change neither the stored
// level nor the screen.
TEST(LevelButtons, TapOpensOnlyAnOpenLevel) {
  struct Case {
    const char* what;
    int highLev;
    int level;
    bool opens;
  };
  const Case cases[] = {
      {"locked", 2, 3, false},
      {"the highest open", 2, 2, true},
      {"an older level", 5, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuScene s;
    s.store().setInt("HighLev", c.highLev);
    // No row taps level 7, so finding 7 afterwards means that the tap wrote nothing.
    s.store().setInt("CurLev", 7);
    s.build();
    s.frames(1);
    s.ui->modeUI_play();
    s.buttons[static_cast<size_t>(c.level)]->Play_lev();
    EXPECT_EQ(s.store().getInt("CurLev"), c.opens ? c.level : 7);
    EXPECT_EQ(s.shownScreen(), c.opens ? 3 : 2);
  }
}

}  // namespace

namespace {

using namespace game;

// The finished mark of a level button follows the store every frame: shown for the levels
// below the highest unlocked one, hidden for that one and above, and back when HighLev drops.
TEST(LevelButtons, FinishedMarkShownBelowHighLevAndFollowsTheStore) {
  // One world serves all rows, and only the stored value changes between them. The last row drops
  // from 100 to 1, so marks already shown for levels 1 to 3 must disappear again.
  mh::test::GameWorld w;
  w.begin();
  mh::GameObject& grid = w.make("Grid");
  std::vector<mh::GameObject*> marks;
  for (int k = 0; k < 4; ++k) {
    mh::GameObject& b = w.make("Level_" + std::to_string(k), &grid);
    marks.push_back(&w.make("Done", &b, false));
    // The component sits on the button and not on the mark it switches, so it stays active and
    // keeps running while the mark is hidden.
    auto* m = b.addComponent<LevelDoneMark>();
    m->level = k;
    m->mark = marks.back();
  }
  w.end({&grid});
  auto shown = [&] {
    std::vector<bool> v;
    for (auto* m : marks) v.push_back(m->activeSelf());
    return v;
  };
  const std::pair<int, std::vector<bool>> rows[] = {
      {0, {false, false, false, false}},
      {2, {true, true, false, false}},
      {100, {true, true, true, true}},
      {1, {true, false, false, false}},
  };
  for (const auto& [high, expect] : rows) {
    SCOPED_TRACE(high);
    w.store().setInt("HighLev", high);
    // One frame is enough for the marks to catch up with the new value; with 2 stored, levels 0
    // and 1 are marked and level 2 is not.
    w.frames(1);
    EXPECT_EQ(shown(), expect);
  }
}

}  // namespace
