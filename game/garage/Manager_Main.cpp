/*
 * Runs the garage from stored progress: button and reward handlers mostly just write keys, and
 * update() reads them back each frame to switch the panels. The truck object on the turntable is
 * not polled this way; it follows only when carchange() runs, after PresentCar_ID has its new
 * value. Video unlocks pass through a shared tag, ParvoDemoScript::fromvideo, which is set before
 * the video is asked for. The truck rewards apply to PresentCar_ID as it stands when the reward
 * handler runs, not when the video was requested.
 */
#include "game/garage/Manager_Main.h"

#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/garage/LevelGrid.h"
#include "game/garage/StatiticsScript.h"
#include "game/shell/progress.h"

namespace game {

Manager_Main* Manager_Main::mm = nullptr;

namespace {

// An empty handle is skipped, so a scene may leave any object that is switched only through here
// unassigned.
void show(const mh::Handle<mh::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// The strings tie scene data and button events to the members. NextCar, PrevCar and sameCardisplay
// also start their delayed halves by name through invoke(), so renaming one of those actions means
// changing the string in both places.
void Manager_Main::describe(mh::TypeBuilder<Manager_Main>& t) {
  t.staticInstance("mm", &Manager_Main::mm);
  t.field("protips", &Manager_Main::protips);
  t.field("All_CarsUI", &Manager_Main::All_CarsUI);
  t.field("PresentCar_ID", &Manager_Main::PresentCar_ID);
  t.field("All_car_Prices", &Manager_Main::All_car_Prices);
  t.field("menu", &Manager_Main::menu);
  t.field("Play_btn", &Manager_Main::Play_btn);
  t.field("Buy_Btn", &Manager_Main::Buy_Btn);
  t.field("Play_btn_text", &Manager_Main::Play_btn_text);
  t.field("Buy_Btn_text", &Manager_Main::Buy_Btn_text);
  t.field("buy_Btn_center", &Manager_Main::buy_Btn_center);
  t.field("winchdisplayvfx", &Manager_Main::winchdisplayvfx);
  t.field("blckscreen", &Manager_Main::blckscreen);
  t.field("watchavideo", &Manager_Main::watchavideo);
  t.field("watchvideo_txt", &Manager_Main::watchvideo_txt);
  t.field("lock_image", &Manager_Main::lock_image);
  t.field("CarSelectUI", &Manager_Main::CarSelectUI);
  t.field("CarSelectedUI", &Manager_Main::CarSelectedUI);
  t.field("watchavideotyre", &Manager_Main::watchavideotyre);
  t.field("tyreequip", &Manager_Main::tyreequip);
  t.field("tyreequipped", &Manager_Main::tyreequipped);
  t.field("watchavideowinch", &Manager_Main::watchavideowinch);
  t.field("winchequip", &Manager_Main::winchequip);
  t.field("winchequipped", &Manager_Main::winchequipped);
  t.field("ActiveTuning", &Manager_Main::ActiveTuning);
  t.field("Inactivetuning", &Manager_Main::Inactivetuning);

  t.action("CarSelectUIEnable", &Manager_Main::CarSelectUIEnable);
  t.action("CarSelectedUIEnable", &Manager_Main::CarSelectedUIEnable);
  t.action("carchange", &Manager_Main::carchange);
  t.action("NextCar", &Manager_Main::NextCar);
  t.action("myNextCar", &Manager_Main::myNextCar);
  t.action("PrevCar", &Manager_Main::PrevCar);
  t.action("myPrevCar", &Manager_Main::myPrevCar);
  t.action("sameCardisplay", &Manager_Main::sameCardisplay);
  t.action("mysameCar", &Manager_Main::mysameCar);
  t.action("buy_Car", &Manager_Main::buy_Car);
  t.action("Play_BtnFun", &Manager_Main::Play_BtnFun);
  t.action("FreeRoam", &Manager_Main::FreeRoam);
  t.action("moregames", &Manager_Main::moregames);
  t.action("RATEGAME", &Manager_Main::RATEGAME);
  t.action("protipschange", &Manager_Main::protipschange);
  t.action("Savedtxtdisplay", &Manager_Main::Savedtxtdisplay);
  t.action("stopdisplay", &Manager_Main::stopdisplay);
  t.action("camtocurrentcar", &Manager_Main::camtocurrentcar);
  t.action("tuningon", &Manager_Main::tuningon);
  t.action("tuningoff", &Manager_Main::tuningoff);
  t.action("watchavideomethod", &Manager_Main::watchavideomethod);
  t.action("wantcoins", &Manager_Main::wantcoins);
  t.action("dontwantcoins", &Manager_Main::dontwantcoins);
  t.action("watchedvideo", &Manager_Main::watchedvideo);
  t.action("watchedvideoAddcoins", &Manager_Main::watchedvideoAddcoins);
  t.action("CarTyrecheck_button", &Manager_Main::CarTyrecheck_button);
  t.action("CarWinchcheck_button", &Manager_Main::CarWinchcheck_button);
  t.action("enabledisablechaintyres", &Manager_Main::enabledisablechaintyres);
  t.action("enabledisableWinch", &Manager_Main::enabledisableWinch);
  t.action("tyrewatch", &Manager_Main::tyrewatch);
  t.action("Carwinchcheck", &Manager_Main::Carwinchcheck);
  t.action("watchedtyrevideo", &Manager_Main::watchedtyrevideo);
  t.action("watchedWinchvideo", &Manager_Main::watchedWinchvideo);
  t.action("Tuning_", &Manager_Main::Tuning_);
  t.action("TuningEnable", &Manager_Main::TuningEnable);
  t.action("buy_tuning", &Manager_Main::buy_tuning);
  t.action("upgradecarcheck", &Manager_Main::upgradecarcheck);
  t.action("upgradedcar", &Manager_Main::upgradedcar);
  t.action("DisplayTuning", &Manager_Main::DisplayTuning);
}

std::string Manager_Main::validate() const {
  // Checked when the scene loads, so a short list is a scene error rather than a read past
  // the end in the first frame that shows that truck.
  if (All_CarsUI.empty()) return "All_CarsUI: the garage needs at least one truck";
  // Extra prices are accepted, missing ones are not: refreshCarPanel() and buy_Car() index the
  // prices by truck number with isTruck() as their only bound.
  if (All_car_Prices.size() < All_CarsUI.size())
    return "All_car_Prices: " + std::to_string(All_car_Prices.size()) + " prices for " +
           std::to_string(All_CarsUI.size()) + " trucks";
  if (protips.empty()) return "protips: at least one tip is needed";
  // refreshCarPanel() writes the price through this child and its Text without testing either. The
  // child count comes first so that child(0) is not asked of a childless button.
  if (Buy_Btn->transform().childCount() == 0 || !Buy_Btn->transform().child(0).getComponent<mh::Text>())
    return "Buy_Btn: its first child must carry the price Text";
  // upgradedcar() uses this component without a null test.
  if (!gameObject().getComponent<StatiticsScript>()) return "the upgrades need a StatiticsScript on this object";
  return {};
}

// With 6 trucks, a stored 7 is logged, replaced by 0 in the store and returned as 0, so later
// readers of the key agree with the truck on show.
int Manager_Main::storedCurrentCar() {
  Progress p(engine());
  int id = p.get(keys::currentcarid);
  if (isTruck(id)) return id;
  engine().log().info("currentcarid " + std::to_string(id) + " names no truck of the garage; showing truck 0");
  p.set(keys::currentcarid, 0);
  return 0;
}

// Loaded here as well as in start(), because start() returns early in tuning mode and this is then
// the value update() works with.
void Manager_Main::awake() {
  PresentCar_ID = storedCurrentCar();
  mm = this;
}

// Leaves mm alone when another instance has taken it over since.
void Manager_Main::onDestroy() {
  if (mm == this) mm = nullptr;
}

void Manager_Main::start() {
  protipschange();
  Progress p(engine());
  // The start order on the menu object is decided here and in the scene: this controller
  // comes before manager_Ui, so it still sees "Tuning" = 1 on a return from the training
  // scene's tuning mode and leaves the garage as the scene has it; manager_Ui then clears
  // the flag and opens the level selection.
  if (p.get(keys::Tuning) == 1) return;
  CarSelectUIEnable();
  // Truck 0 and its tuning are granted on every full start. That gives lockcarnumber() an owned
  // truck to fall back on.
  p.set(keys::Car(0), 1);
  p.set(keys::Tuning, 0);
  p.set(keys::CarTuning(0), 1);
  int fromGame = p.get(keys::FromGame);
  int playcount = p.get(keys::playcount);
  // Two starts out of three show the stored truck; the third advertises a locked one. From 0, the
  // count goes to 1, then 2, and the next start finds 2, resets it to 0 and picks the first locked
  // truck.
  if (playcount < 2) {
    p.set(keys::playcount, playcount + 1);
    PresentCar_ID = storedCurrentCar();
  } else {
    p.set(keys::playcount, 0);
    PresentCar_ID = lockcarnumber();
    // The locked truck becomes the stored current one too, so other readers of the key see the
    // truck on show. The last owned one stays in lastOwnedCar.
    p.set(keys::currentcarid, PresentCar_ID);
  }
  // Must come after both branches, since it shows whatever PresentCar_ID names.
  carchange();
  if (fromGame != 0) show(menu, true);
}

void Manager_Main::update() {
  refreshCarPanel();
  refreshTuningPanel();
  stepLevelGrid();
  refreshAccessoryPanel();
}

// Switches two opposite groups from one flag, so the play and the buy controls are never up
// together. Any stored value other than 1 counts as not owned.
void Manager_Main::refreshCarPanel() {
  Progress p(engine());
  bool owned = p.get(keys::Car(PresentCar_ID)) == 1;
  // The truck a level drives when the current one is not the player's (the rotation's locked
  // truck, reached through LEVELS). Writing an unchanged value costs nothing.
  if (owned && isTruck(PresentCar_ID)) p.set(keys::lastOwnedCar, PresentCar_ID);
  show(Play_btn, owned);
  show(Buy_Btn, !owned);
  show(buy_Btn_center, !owned);
  show(Play_btn_text, owned);
  show(Buy_Btn_text, !owned);
  show(lock_image, !owned);
  show(watchavideo, !owned);
  show(watchvideo_txt, !owned);
  // A scenario or a designer may write PresentCar_ID directly: past the list there is no
  // price to show, while the rest of the panel still follows the store.
  if (!owned && isTruck(PresentCar_ID))
    Buy_Btn->transform().child(0).getComponent<mh::Text>()->text = std::to_string(All_car_Prices[PresentCar_ID]);
}

void Manager_Main::refreshTuningPanel() {
  bool unlocked = Progress(engine()).get(keys::CarTuning(PresentCar_ID)) == 1;
  show(ActiveTuning, unlocked);
  show(Inactivetuning, !unlocked);
}

// The menu controller's level-grid scroll step (manager_Ui.One_Update on this object).
void Manager_Main::stepLevelGrid() {
  // Looked up by interface, so the garage needs no knowledge of the menu class; an object without
  // one skips the step.
  if (auto* grid = gameObject().getComponent<LevelGrid>()) grid->One_Update();
}

// Shows one of three states per accessory: offer, equip or equipped. Ownership is stored per
// truck, but the selected switch is shared by all of them. If truck 2 owns chains, truck 3 does
// not and the switch is 1, truck 2 shows the equipped mark and truck 3 the offer, with the switch
// unchanged.
void Manager_Main::refreshAccessoryPanel() {
  Progress p(engine());
  struct Accessory {
    const CarKey<int>& owned;
    const Key<int>& selected;
    mh::Handle<mh::GameObject> offer;
    mh::Handle<mh::GameObject> equip;
    mh::Handle<mh::GameObject> equipped;
  } rows[] = {{keys::CarChainedTyre, keys::ChainedCarSelected, watchavideotyre, tyreequip, tyreequipped},
              {keys::CarWinch, keys::CarwinchSelected, watchavideowinch, winchequip, winchequipped}};
  for (const Accessory& a : rows) {
    bool owned = p.get(a.owned(PresentCar_ID)) == 1;
    bool on = p.get(a.selected) != 0;
    show(a.offer, !owned);
    show(a.equip, owned && !on);
    show(a.equipped, owned && on);
  }
}

void Manager_Main::CarSelectUIEnable() {
  show(CarSelectUI, true);
  show(CarSelectedUI, false);
  for (const auto& o : winchdisplayvfx) show(o, true);
}

void Manager_Main::CarSelectedUIEnable() {
  engine().log().info("check again");
  show(CarSelectUI, false);
  show(CarSelectedUI, true);
  for (const auto& o : winchdisplayvfx) show(o, true);
}

// Hides all trucks first, so at most one is left showing whatever was up before. With chains owned
// and equipped none is shown, and ChainedTruckDisplay takes that hidden truck as its cue to put
// the chained one there in the late phase. An index outside the list leaves the turntable empty.
void Manager_Main::carchange() {
  for (const auto& o : All_CarsUI) show(o, false);
  if (!isTruck(PresentCar_ID)) return;
  Progress p(engine());
  bool chained = p.get(keys::CarChainedTyre(PresentCar_ID)) == 1 && p.get(keys::ChainedCarSelected) == 1;
  if (!chained) show(All_CarsUI[PresentCar_ID], true);
}

// Starts at 1 because start() has just granted truck 0, which is also the answer when no locked
// truck is found. With trucks 1 and 2 owned and 3 locked it returns 3. Indices above 29 are not
// looked at, however long the list.
int Manager_Main::lockcarnumber() {
  // Indices past the truck list are no trucks, so they cannot be the first locked one.
  Progress p(engine());
  for (int k = 1; k <= 29 && k < truckCount(); ++k)
    if (p.get(keys::Car(k)) != 1) return k;
  return 0;
}

// The cover goes up first and the truck changes 0.8 s later behind it. That delay has to stay
// under the time the cover is opaque, which is 0.9 s by default in ScreenFade.
void Manager_Main::NextCar() {
  show(blckscreen, true);
  invoke("myNextCar", 0.8f);
}

void Manager_Main::myNextCar() {
  // Wraps at the end: with 5 trucks, 3 goes to 4 and 4 goes to 0. An index outside the list, such
  // as -1 or 9, also restarts at 0.
  PresentCar_ID = PresentCar_ID >= truckCount() - 1 || PresentCar_ID < 0 ? 0 : PresentCar_ID + 1;
  // Stored whether or not the truck is owned, so currentcarid can name a locked truck.
  Progress(engine()).set(keys::currentcarid, PresentCar_ID);
  carchange();
}

void Manager_Main::PrevCar() {
  show(blckscreen, true);
  invoke("myPrevCar", 0.8f);
}

void Manager_Main::myPrevCar() {
  // The mirror of the step forward: with 5 trucks, 3 goes to 2 and 0 wraps to 4, as does an index
  // outside the list.
  PresentCar_ID = PresentCar_ID <= 0 || PresentCar_ID >= truckCount() ? truckCount() - 1 : PresentCar_ID - 1;
  Progress(engine()).set(keys::currentcarid, PresentCar_ID);
  carchange();
}

void Manager_Main::sameCardisplay() {
  show(blckscreen, true);
  invoke("mysameCar", 0.3f);
}

// Puts the same truck up again, which picks up a change of its chain keys, and brings an index
// outside the list back to 0.
void Manager_Main::mysameCar() {
  if (!isTruck(PresentCar_ID)) PresentCar_ID = 0;
  Progress(engine()).set(keys::currentcarid, PresentCar_ID);
  carchange();
}

// Either both the coins and the ownership key change or neither does. A balance equal to the price
// is enough: 300 coins buy a 300 truck and leave 0.
void Manager_Main::buy_Car() {
  if (!isTruck(PresentCar_ID)) return;  // no price past the list
  Progress p(engine());
  int coins = p.get(keys::TotalCoinsGame);
  int price = All_car_Prices[PresentCar_ID];
  if (coins < price) {
    engine().log().info("you don't have enough coins");
    return;
  }
  p.set(keys::TotalCoinsGame, coins - price);
  p.set(keys::Car(PresentCar_ID), 1);
}

void Manager_Main::Play_BtnFun() { engine().loadScene("Game"); }

// The same scene also serves the tuning mode, so the flags must be stored before it loads. With
// Tuning at 0, the garage's next start() runs in full instead of returning early.
void Manager_Main::FreeRoam() {
  Progress p(engine());
  p.set(keys::Tuning, 0);
  p.set(keys::FreeRoam, 1);
  engine().loadScene("New Tuning");
}

void Manager_Main::moregames() {
  mh::Services& s = mh::services(engine());
  s.openUrl(s.config().developerStorePage);
}

void Manager_Main::RATEGAME() {
  mh::Services& s = mh::services(engine());
  s.openUrl(s.config().appStorePage);
}

void Manager_Main::protipschange() {
  for (const auto& o : protips) show(o, false);
  if (protips.empty()) return;
  // Relies on range() leaving out its upper bound: 4 tips give an index from 0 to 3.
  show(protips[static_cast<size_t>(engine().random().range(0, static_cast<int>(protips.size())))], true);
}

}  // namespace game

namespace game {

// ---- rewarded videos ----

void Manager_Main::watchavideomethod() {
  // The request carries no purpose of its own. The reward is told apart by whatever fromvideo
  // holds, so a caller sets the tag first.
  ParvoDemoScript* ads = mh::findComponentOn<ParvoDemoScript>(engine().findWithTag("ads"));
  if (!ads) return;  // no ad manager in this run: no video, nothing changes
  ads->ShowRewardBasedVideo();
}

// Sets the tag without asking for a video; it stays in force until another handler overwrites it.
void Manager_Main::wantcoins() { ParvoDemoScript::fromvideo = "coins"; }

void Manager_Main::dontwantcoins() { ParvoDemoScript::fromvideo = "getcar"; }

// A counter of 3 takes three videos: 3 to 2, 2 to 1, then the ownership key is set and the counter
// stays at 1. A counter of 1 or less unlocks on the first video.
void Manager_Main::videoStep(const CarKey<int>& counter, const CarKey<int>& owned) {
  Progress p(engine());
  Key<int> left = counter(PresentCar_ID);
  int n = p.get(left);
  if (n > 1)
    p.set(left, n - 1);
  else
    p.set(owned(PresentCar_ID), 1);
}

void Manager_Main::watchedvideo() { videoStep(keys::Watchavideo, keys::Car); }

// Pays the player rather than a truck: there is no counter, so each reward adds its 500 at once,
// within the limit addCapped() keeps.
void Manager_Main::watchedvideoAddcoins() {
  Progress p(engine());
  p.set(keys::TotalCoinsGame, addCapped(p.get(keys::TotalCoinsGame), 500));
}

// ---- accessories ----

void Manager_Main::accessoryButton(const CarKey<int>& owned, void (Manager_Main::*toggle)(),
                                   void (Manager_Main::*offer)()) {
  // Ownership is looked up for the truck on show, so the same button may toggle on one truck and
  // offer a video on the next.
  if (Progress(engine()).get(owned(PresentCar_ID)) == 1) {
    (this->*toggle)();
    engine().log().info("selected");
  } else {
    (this->*offer)();
    engine().log().info(" no selected");
  }
}

void Manager_Main::CarTyrecheck_button() {
  accessoryButton(keys::CarChainedTyre, &Manager_Main::enabledisablechaintyres, &Manager_Main::tyrewatch);
}

void Manager_Main::CarWinchcheck_button() {
  accessoryButton(keys::CarWinch, &Manager_Main::enabledisableWinch, &Manager_Main::Carwinchcheck);
}

// Turns 0 into 1 and any other value into 0, for all trucks at once. carchange() has to follow the
// write, because it decides from this key whether the plain truck is shown or hidden.
void Manager_Main::enabledisablechaintyres() {
  Progress p(engine());
  p.set(keys::ChainedCarSelected, p.get(keys::ChainedCarSelected) == 0 ? 1 : 0);
  carchange();
}

void Manager_Main::enabledisableWinch() {
  Progress p(engine());
  p.set(keys::CarwinchSelected, p.get(keys::CarwinchSelected) == 0 ? 1 : 0);
  carchange();
}

// The tag is set before the request because the ad layer chooses the reward handler by it.
void Manager_Main::tyrewatch() {
  ParvoDemoScript::fromvideo = "chaintyre";
  watchavideomethod();
}

void Manager_Main::Carwinchcheck() {
  ParvoDemoScript::fromvideo = "winch";
  watchavideomethod();
}

// Grants the chains without equipping them: ChainedCarSelected keeps its value, so while that is 0
// the panel moves from the offer to the equip button.
void Manager_Main::watchedtyrevideo() { videoStep(keys::WatchaTyrevideo, keys::CarChainedTyre); }

void Manager_Main::watchedWinchvideo() { videoStep(keys::WatchaWinchvideo, keys::CarWinch); }

// ---- tuning and upgrades ----

void Manager_Main::Tuning_() {
  Progress p(engine());
  // An unlocked truck stores Tuning = 1 before the scene loads, the flag start() checks on the way
  // back. A locked one goes to the video offer and leaves the flag untouched.
  if (p.get(keys::CarTuning(PresentCar_ID)) == 1) {
    p.set(keys::Tuning, 1);
    TuningEnable();
  } else {
    ParvoDemoScript::fromvideo = "carmodify";
    watchavideomethod();
  }
}

void Manager_Main::TuningEnable() { engine().loadScene("New Tuning"); }

// Takes no coins; it only sets the unlock key, and refreshTuningPanel() changes the button on its
// next run.
void Manager_Main::buy_tuning() { Progress(engine()).set(keys::CarTuning(PresentCar_ID), 1); }

void Manager_Main::upgradecarcheck() {
  ParvoDemoScript::fromvideo = "upgradecar";
  watchavideomethod();
}

// Counts 0 to 11 can still rise: at 11 the values are upgraded and 12 is stored, and at 12 the
// call returns with nothing changed. UpgradeCarvalues() runs while the store still holds the old
// count.
void Manager_Main::upgradedcar() {
  Progress p(engine());
  Key<int> key = keys::CARUpgrade(PresentCar_ID);
  int n = p.get(key);
  if (n > 11) return;  // at the maximum level
  gameObject().getComponent<StatiticsScript>()->UpgradeCarvalues(PresentCar_ID);
  p.set(key, n + 1);
}

}  // namespace game
