/*
 * Shows one menu screen at a time and slides the level grid sideways page by page. Each button
 * action first switches all screens off, then one on by its index in AllScreens. The grid's state
 * is the pair `i` and `End_pos`: awake, Next_ and Previous_ change both together, and One_Update
 * only moves the strip towards End_pos and lights the dot of page `i`. The Progress store carries
 * what other scenes left behind for the first screen.
 */
#include "game/menu/manager_Ui.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/garage/Manager_Main.h"
#include "game/shell/progress.h"

namespace game {

void manager_Ui::describe(mh::TypeBuilder<manager_Ui>& t) {
  t.field("LevelMain_Scroller", &manager_Ui::LevelMain_Scroller);
  t.field("no_of_grids", &manager_Ui::no_of_grids);
  t.field("End_pos", &manager_Ui::End_pos);
  t.field("circles_All", &manager_Ui::circles_All);
  t.field("AllScreens", &manager_Ui::AllScreens);
  t.field("i", &manager_Ui::i);

  t.action("AllScreensOff", &manager_Ui::AllScreensOff);
  t.action("enableSS", &manager_Ui::enableSS);
  t.action("Main_Play", &manager_Ui::Main_Play);
  t.action("Leve_Back", &manager_Ui::Leve_Back);
  t.action("backtocarselect", &manager_Ui::backtocarselect);
  t.action("modeUI_play", &manager_Ui::modeUI_play);
  t.action("Main_Play_winch", &manager_Ui::Main_Play_winch);
  t.action("Loading_", &manager_Ui::Loading_);
  t.action("Settings", &manager_Ui::Settings);
  t.action("startgame", &manager_Ui::startgame);
  t.action("startmygame", &manager_Ui::startmygame);
  t.action("backtostartscreen", &manager_Ui::backtostartscreen);
  t.action("Next_", &manager_Ui::Next_);
  t.action("Previous_", &manager_Ui::Previous_);
  t.action("One_Update", &manager_Ui::One_Update);
}

std::string manager_Ui::validate() const {
  if (no_of_grids < 1) return "no_of_grids must be at least 1";
  if (static_cast<int>(circles_All.size()) < no_of_grids)
    return "circles_All needs one page dot per page (" + std::to_string(no_of_grids) + ")";
  // The actions below show screens by fixed index, 0 to 5, so a shorter list would leave some of
  // them blank.
  if (static_cast<int>(AllScreens.size()) < kScreenCount)
    return "AllScreens needs the " + std::to_string(kScreenCount) + " menu screens";
  for (size_t k = 0; k < AllScreens.size(); ++k)
    if (!AllScreens[k]) return "AllScreens[" + std::to_string(k) + "] is not set";
  for (size_t k = 0; k < circles_All.size(); ++k)
    if (!circles_All[k]) return "circles_All[" + std::to_string(k) + "] is not set";
  if (LevelMain_Scroller && !LevelMain_Scroller->getComponent<mh::RectTransform>())
    return "LevelMain_Scroller: the object has no RectTransform";
  return {};
}

// Integer division picks the page: 3 gives page 0, 4 gives page 1, 10 gives page 2. With 5 pages,
// 40 gives 10 and is cut to 4. The inner max keeps the upper bound from falling below 0 when
// pageCount is 0, as clamp needs ordered bounds.
int manager_Ui::pageFor(int highLev, int pageCount) {
  int p = highLev / kLevelsPerPage;  // toward zero
  return std::clamp(p, 0, std::max(0, pageCount - 1));
}

void manager_Ui::awake() {
  Progress store(engine());
  int h = store.get(keys::HighLev);
  int p = pageFor(h, no_of_grids);
  if (p != h / kLevelsPerPage)
    engine().log().warning("HighLev " + std::to_string(h) + " is past the level grid; opening page " +
                           std::to_string(p));
  // End_pos comes in as the strip's place for page 0, and higher pages lie further left: page 2
  // takes 1700 off it. `i` must be set to the same page, or the dot and the strip would disagree.
  End_pos = End_pos - kPageWidth * static_cast<float>(p);
  i = p;
  // Runs once per save: full volume is only a first value, and later launches keep what the player
  // chose.
  if (store.get(keys::First) == 0) {
    store.set(keys::First, 1);
    store.set(keys::Soundvolume, 1.0f);
  }
}

void manager_Ui::start() {
  Progress store(engine());
  if (store.get(keys::Tuning) == 1) {
    // Cleared before the screen opens, so the next visit to the menu takes the ordinary path
    // below.
    store.set(keys::Tuning, 0);
    Main_Play_winch();
    return;
  }
  hideDots();
  AllScreensOff();
  // Screen 0 needs both: FromGame set and FirstTime not 1. With FromGame at 0, screen 1 opens
  // whatever FirstTime holds.
  if (store.get(keys::FromGame) != 0 && store.get(keys::FirstTime) != 1)
    showScreen(0);
  else
    showScreen(1);
}

void manager_Ui::AllScreensOff() {
  for (const auto& s : AllScreens)
    if (s) s->setActive(false);
}

// An index outside the list, or an empty slot, shows nothing.
void manager_Ui::showScreen(int index) {
  if (index >= 0 && index < static_cast<int>(AllScreens.size()) && AllScreens[static_cast<size_t>(index)])
    AllScreens[static_cast<size_t>(index)]->setActive(true);
}

// Puts out the dot of the page being left; One_Update lights the one for the new `i` on its next
// call.
void manager_Ui::hideDots() {
  for (const auto& d : circles_All)
    if (d) d->setActive(false);
}

Manager_Main* manager_Ui::garage() {
  Manager_Main* g = gameObject().getComponent<Manager_Main>();
  if (!g) engine().log().warning("manager_Ui: no Manager_Main beside it on " + gameObject().path());
  return g;
}

void manager_Ui::enableSS() {
  AllScreensOff();
  showScreen(0);
}

void manager_Ui::Main_Play() {
  AllScreensOff();
  showScreen(1);
  if (Manager_Main* g = garage()) g->CarSelectedUIEnable();
}

// Differs from Main_Play by calling carchange before the garage's selected-car controls are
// enabled.
void manager_Ui::Leve_Back() {
  AllScreensOff();
  showScreen(1);
  if (Manager_Main* g = garage()) {
    g->carchange();
    g->CarSelectedUIEnable();
  }
}

void manager_Ui::backtocarselect() {
  AllScreensOff();
  showScreen(1);
  if (Manager_Main* g = garage()) g->CarSelectUIEnable();
}

void manager_Ui::modeUI_play() {
  AllScreensOff();
  showScreen(2);
}

void manager_Ui::Main_Play_winch() {
  AllScreensOff();
  showScreen(2);
}

void manager_Ui::Loading_() {
  AllScreensOff();
  showScreen(3);
}

void manager_Ui::Settings() {
  AllScreensOff();
  showScreen(4);
}

// Screen 5 stays up during the two-second delay before startmygame loads the scene.
void manager_Ui::startgame() {
  engine().log().info("startGame");
  AllScreensOff();
  showScreen(5);
  invoke("startmygame", 2.0f);
}

void manager_Ui::startmygame() {
  Progress p(engine());
  p.set(keys::Tuning, 0);
  // TRAINING opens the training yard: a free roam once chosen in the garage must not take the
  // drill away for good.
  p.set(keys::FreeRoam, 0);
  engine().loadScene("New Tuning");
}

void manager_Ui::backtostartscreen() { startmygame(); }

void manager_Ui::Next_() {
  // On the last page neither value moves, so the strip cannot run past the grid; Previous_ does
  // the same at page 0.
  if (i != no_of_grids - 1) {
    i = i + 1;
    End_pos = End_pos - kPageWidth;
  }
  hideDots();
}

void manager_Ui::Previous_() {
  if (i != 0) {
    i = i - 1;
    End_pos = End_pos + kPageWidth;
  }
  hideDots();
}

void manager_Ui::One_Update() {
  if (LevelMain_Scroller) {
    mh::Transform& strip = LevelMain_Scroller->transform();
    mh::Vec3 p = strip.localPosition();
    // Only x changes. A page of 850 at 90 a call takes ten calls, the last one covering the
    // remaining 40, since moveTowards stops at the target.
    strip.setLocalPosition(mh::moveTowards(p, mh::Vec3{End_pos, p.y, p.z}, kScrollPerFrame));
  }
  if (i >= 0 && i < static_cast<int>(circles_All.size()) && circles_All[static_cast<size_t>(i)])
    circles_All[static_cast<size_t>(i)]->setActive(true);
}

}  // namespace game
