// The level controller: which level and truck start-up switches on, the pedal and steering
// ramps per frame, and the keys and overlays of the panel buttons.
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/services/services.h"
#include "game/level/InputManager_.h"
#include "tests/common/test_world.h"

namespace {

using namespace game;

// Builds a small level scene around one InputManager_ and lets a test look at what start-up made
// of it. A test writes its store keys first, calls build(), then presses buttons by calling the
// controller's methods and runs frames. The keys must come before build(), because the choice of
// level and truck is already made when it returns.
struct LevelScene : mh::test::GameWorld {
  InputManager_* im = nullptr;
  mh::GameObject* root = nullptr;
  std::vector<mh::GameObject*> levels, cars;

  // Three levels and `trucks` trucks; `levelActive` is how the scene file has the levels.
  void build(bool tuning = false, std::vector<bool> levelActive = {true, true, true}, int trucks = 2) {
    // The controller's lists, overlays and Tuning flag are filled in before end(), so start-up
    // finds them set. Filling them after end() would be too late for the level and truck choice.
    begin();
    root = &make("Input");
    root->tag = "Input";
    im = root->addComponent<InputManager_>();
    // Children are hidden unless asked for, so a panel or popup found active later was opened by
    // the operation under test. The two pedals start active because their animators have to play.
    auto child = [&](const char* n, bool active = false) { return &make(n, root, active); };
    im->Tutorial = child("Tutorial");
    im->Anim_Accel = child("AccelPedal", true);
    im->Anim_Accel->addComponent<mh::Animator>();
    im->Anim_Brake = child("BrakePedal", true);
    im->Anim_Brake->addComponent<mh::Animator>();
    im->Loading__ = child("Loading");
    im->_Levelcmpt = child("LevelComplete");
    im->_Levelfailed = child("LevelFailed");
    im->loadingnew = child("LoadingNew");
    im->ratepop = child("RatePopup");
    for (size_t k = 0; k < levelActive.size(); ++k)
      levels.push_back(&make("Level" + std::to_string(k), nullptr, levelActive[k]));
    for (int k = 0; k < trucks; ++k) cars.push_back(&make("Truck" + std::to_string(k)));
    im->All_Levels.assign(levels.begin(), levels.end());
    im->AllCars.assign(cars.begin(), cars.end());
    im->Tuning = tuning;
    // Levels and trucks have no parent, so each must be handed to end() as a root beside the
    // controller's own object.
    std::vector<mh::GameObject*> roots{root};
    roots.insert(roots.end(), levels.begin(), levels.end());
    roots.insert(roots.end(), cars.begin(), cars.end());
    end(roots);
  }
  std::vector<bool> shown(const std::vector<mh::GameObject*>& objs) {
    std::vector<bool> out;
    // The object's own flag is read, not the one that depends on its parents.
    for (auto* o : objs) out.push_back(o->activeSelf());
    return out;
  }
  // Frames until the value reaches `target`, at most `limit`.
  template <class F>
  int framesUntil(F value, float target, int limit = 100) {
    // A frame runs before each look, so the smallest result is 1, even for a value that starts at
    // the target. The comparison is exact, which suits ramps that land precisely on 0 or 1.
    for (int n = 1; n <= limit; ++n) {
      frames(1);
      if (value() == target) return n;
    }
    // No expected count is negative, so a ramp that misses its target fails the comparison.
    return -1;
  }
};

// A level index outside the list goes to the nearest end: with three levels 57 plays level 2 and
// -4 plays level 0. A truck index outside the list goes to truck 0 from either side, so 9 does not
// pick the last truck.
TEST(InputManagerStart, ShowsTheStoredLevelAndTruck) {
  struct Case {
    const char* what;
    int curLev;
    int carId;
    std::vector<bool> levels;
    std::vector<bool> cars;
  };
  const Case cases[] = {
      {"fresh store", 0, 0, {true, false, false}, {true, false}},
      {"level 1, truck 1", 1, 1, {false, true, false}, {false, true}},
      {"last level", 2, 0, {false, false, true}, {true, false}},
      {"next after the last level plays the last", 3, 0, {false, false, true}, {true, false}},
      {"far past the end", 57, 1, {false, false, true}, {false, true}},
      {"negative level plays level 0", -4, 0, {true, false, false}, {true, false}},
      {"truck past the list drives truck 0", 0, 9, {true, false, false}, {true, false}},
      {"negative truck drives truck 0", 0, -1, {true, false, false}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s;
    // Zero is not written, so the rows with 0 also cover a key that is absent from the store.
    if (c.curLev) s.store().setInt("CurLev", c.curLev);
    if (c.carId) s.store().setInt("currentcarid", c.carId);
    // Truck 1 has to be owned, or the rows that ask for it would fall back to another truck. Truck
    // 0 needs no such key.
    s.store().setInt("Car1", 1);
    s.build();
    EXPECT_EQ(s.shown(s.levels), c.levels);
    EXPECT_EQ(s.shown(s.cars), c.cars);
    EXPECT_EQ(InputManager_::im, s.im);
    // The stored keys stay as the player's progress left them.
    EXPECT_EQ(s.store().getInt("CurLev"), c.curLev);
    EXPECT_EQ(s.store().getInt("currentcarid"), c.carId);
  }
}

// The wanted truck is tried first, then the remembered one, then truck 0. With 2 wanted, no "Car2"
// key, 1 remembered and "Car1" set, truck 1 drives and notOwnedCar is 2. The remembered truck must
// pass the same tests of ownership and range.
TEST(InputManagerStart, ATruckThePlayerDoesNotOwnIsNotDrivenTheLastOwnedOneIs) {
  struct Case {
    const char* what;
    std::vector<int> owned;  // besides truck 0
    int lastOwned;           // -1: never written
    std::vector<bool> cars;
    int notOwned;  // InputManager_::notOwnedCar
    int lastAfter;
  };
  // "currentcarid" is 2 in every case (the garage's rotation made the locked truck current).
  const Case cases[] = {
      {"owned: driven, and remembered", {2}, 1, {false, false, true}, -1, 2},
      {"not owned: the last owned truck", {1}, 1, {false, true, false}, 2, 1},
      {"not owned, nothing remembered: truck 0", {}, -1, {true, false, false}, 2, 0},
      {"the remembered truck is not owned either: truck 0", {}, 1, {true, false, false}, 2, 1},
      {"the remembered truck is past the list: truck 0", {1}, 7, {true, false, false}, 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s;
    s.store().setInt("currentcarid", 2);
    for (int k : c.owned) s.store().setInt("Car" + std::to_string(k), 1);
    if (c.lastOwned >= 0) s.store().setInt("mudhaul.lastOwnedCar", c.lastOwned);
    // Three trucks keep index 2 inside the list, so a refusal here comes from ownership and not
    // from the range.
    s.build(false, {true, true, true}, 3);
    EXPECT_EQ(s.shown(s.cars), c.cars);
    EXPECT_EQ(s.im->notOwnedCar, c.notOwned);
    // Driving the wanted truck moves the remembered value, here from 1 to 2. A fallback leaves a
    // stored value alone, even the unusable 7.
    EXPECT_EQ(s.store().getInt("mudhaul.lastOwnedCar"), c.lastAfter);
    EXPECT_EQ(s.store().getInt("currentcarid"), 2) << "the garage's choice stays as it was";
  }
}

// "CurLev" names level 1, which the scene has off, so the two modes give opposite results for
// every level. Truck choice, the clearing of "FromGame" and the delayed tutorial must come out the
// same in both.
TEST(InputManagerStart, TuningKeepsTheSceneLevelsButStillPicksTheTruckAndTutorial) {
  struct Case {
    bool tuning;
    std::vector<bool> levels;
  };
  // The scene file has levels 0 and 2 on; "CurLev" is 1.
  const Case cases[] = {{false, {false, true, false}}, {true, {true, false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tuning ? "tuning" : "play");
    LevelScene s;
    s.store().setInt("CurLev", 1);
    s.store().setInt("currentcarid", 1);
    s.store().setInt("Car1", 1);
    s.store().setInt("FromGame", 1);
    s.build(c.tuning, {true, false, true});
    EXPECT_EQ(s.shown(s.levels), c.levels);
    EXPECT_EQ(s.shown(s.cars), (std::vector<bool>{false, true}));
    EXPECT_EQ(s.store().getInt("FromGame"), 0);
    // Half a second of frames is 30.
    s.frames(29);
    EXPECT_FALSE(s.im->Tutorial->activeSelf());
    // The tutorial is still hidden after 29 frames and must be open after 31, so the check does
    // not depend on which frame next to the thirtieth opens it.
    s.frames(2);
    EXPECT_TRUE(s.im->Tutorial->activeSelf());
  }
}

TEST(InputManagerStart, SetsTimeScaleAndClearsTheStaticOnDestroy) {
  LevelScene s;
  // Time is stopped before the build, so the 1 found afterwards shows that start-up sets the scale
  // itself.
  s.engine.time().setTimeScale(0);
  s.build();
  EXPECT_EQ(s.engine.time().timeScale(), 1.0f);
  s.engine.destroy(*s.root);
  s.frames(1);
  EXPECT_EQ(InputManager_::im, nullptr);
}

// Both pedals rise by 0.25 a frame, so full takes 4 frames. On release the accelerator falls by
// 0.5 a frame and needs 2, while the brake falls by 0.25 and needs 4.
TEST(InputManagerRamps, PedalReleaseFromFull) {
  struct Case {
    const char* what;
    void (InputManager_::*press)();
    float InputManager_::*value;
    int toFull;
    int toZero;
  };
  const Case cases[] = {
      {"accelerator", &InputManager_::accel_down, &InputManager_::animaccelval, 4, 2},
      {"brake", &InputManager_::brake_down, &InputManager_::animBrakeval, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s;
    s.build();
    (s.im->*c.press)();
    EXPECT_EQ(s.framesUntil([&] { return s.im->*c.value; }, 1.0f), c.toFull);
    // Extra frames with the pedal down show that the ramp stops at 1 and does not run past it.
    s.frames(5);
    EXPECT_EQ(s.im->*c.value, 1.0f) << "held at full";
    s.im->Brake_Accel_Release();
    EXPECT_EQ(s.framesUntil([&] { return s.im->*c.value; }, 0.0f), c.toZero);
  }
}

// Pressing the brake ends the acceleration but freezes its ramp instead of lowering it. The
// accelerator waits at 0.5 while the brake climbs to 0.75; one frame after the release they stand
// at 0.5 - 0.5 = 0 and 0.75 - 0.25 = 0.5.
TEST(InputManagerRamps, BrakeOverAcceleratorKeepsItsValueUntilRelease) {
  LevelScene s;
  s.build();
  s.im->accel_down();
  s.frames(2);
  ASSERT_EQ(s.im->animaccelval, 0.5f);
  s.im->brake_down();
  EXPECT_FALSE(s.im->_Acceleration);
  s.frames(3);
  // Exact comparison works because quarters and halves have exact float values.
  EXPECT_EQ(s.im->animaccelval, 0.5f);
  EXPECT_EQ(s.im->animBrakeval, 0.75f);
  s.im->Brake_Accel_Release();
  s.frames(1);
  EXPECT_EQ(s.im->animaccelval, 0.0f);
  EXPECT_EQ(s.im->animBrakeval, 0.5f);
}

TEST(InputManagerRamps, PedalAnimationsPlayAnimAtTheRampValue) {
  LevelScene s;
  s.build();
  s.im->accel_down();
  s.frames(3);
  auto* accel = s.im->Anim_Accel->getComponent<mh::Animator>();
  auto* brake = s.im->Anim_Brake->getComponent<mh::Animator>();
  EXPECT_EQ(accel->state, "Anim");
  EXPECT_EQ(accel->layer, 0);
  EXPECT_FLOAT_EQ(accel->normalizedTime, 0.75f);
  EXPECT_EQ(brake->state, "Anim") << "played every frame, also at rest";
  EXPECT_FLOAT_EQ(brake->normalizedTime, 0.0f);
}

// Steering moves 0.075 a frame and stops once its size has reached 1. Thirteen steps give 0.975,
// still short, so a fourteenth is taken and ends at 1.05. The way back takes the same fourteen
// steps.
TEST(InputManagerRamps, SteeringStopsOneStepBeyondFullAndReturnsToExactlyZero) {
  struct Case {
    const char* what;
    void (InputManager_::*press)();
    float full;
  };
  const Case cases[] = {
      {"left", &InputManager_::Left_down, -1.05f},
      {"right", &InputManager_::Right_down, 1.05f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s;
    s.build();
    (s.im->*c.press)();
    s.frames(13);
    EXPECT_LT(std::abs(s.im->driveranim), 1.0f);
    s.frames(1);
    // The step has no exact float value and the sum carries rounding, so the full value is
    // compared with a tolerance.
    EXPECT_NEAR(s.im->driveranim, c.full, 1e-5f);
    float held = s.im->driveranim;
    s.frames(10);
    EXPECT_EQ(s.im->driveranim, held) << "stops there";
    s.im->Left_Right_Release();
    s.frames(13);
    EXPECT_NE(s.im->driveranim, 0.0f);
    s.frames(1);
    // This comparison is exact on purpose: a rounding remainder left after the return would keep
    // the steering slightly off centre.
    EXPECT_EQ(s.im->driveranim, 0.0f);
  }
}

// The rows run on one scene, and each starts from the state the row before left. Their order
// therefore matters: Left_down must keep the brake pressed by brake_down, and Brake_Accel_Release
// must keep the left direction.
TEST(InputManagerRamps, PressesKeepOnePedalAndOneDirection) {
  struct Case {
    void (InputManager_::*op)();
    bool accel, brake, left, right;
  };
  const Case cases[] = {
      {&InputManager_::accel_down, true, false, false, true},
      {&InputManager_::brake_down, false, true, false, true},
      {&InputManager_::Left_down, false, true, true, false},
      {&InputManager_::Brake_Accel_Release, false, false, true, false},
      {&InputManager_::Right_down, false, false, false, true},
      {&InputManager_::Left_Right_Release, false, false, false, false},
  };
  LevelScene s;
  s.build();
  // A direction is held before the first row, so the pedal rows can show that they leave steering
  // alone.
  s.im->Right_down();
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    (s.im->*cases[k].op)();
    EXPECT_EQ(s.im->_Acceleration, cases[k].accel);
    EXPECT_EQ(s.im->_Brake, cases[k].brake);
    EXPECT_EQ(s.im->_Left, cases[k].left);
    EXPECT_EQ(s.im->_Right, cases[k].right);
  }
}

// Two ways out are covered: operations that open the loading overlay and close the result panels,
// and operations that ask for a scene directly and leave the panels as they are. Next_ adds one to
// the stored level without a limit, so 2 becomes 3 although the scene has three levels; start-up
// brings such a value back into range.
TEST(InputManagerPanels, LeavingTheLevel) {
  struct Case {
    const char* what;
    void (InputManager_::*op)();
    int curLevBefore;
    int curLevAfter;
    int fromGame;
    bool overlay;       // the loading overlay, whose loader leaves the scene
    const char* loads;  // a scene loaded at once, or ""
    bool restartOverlay;
  };
  const Case cases[] = {
      {"next from level 4", &InputManager_::Next_, 4, 5, 1, true, "", false},
      {"next from the last level", &InputManager_::Next_, 2, 3, 1, true, "", false},
      {"restart", &InputManager_::Restart_, 4, 4, 1, true, "", false},
      {"home", &InputManager_::Home_, 4, 4, 0, true, "", false},
      {"restart the scene", &InputManager_::RestartScene, 4, 4, 0, false, "Game", true},
      {"home button", &InputManager_::HomeButton, 4, 4, 0, false, "Main", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s;
    std::vector<std::string> loads;
    // The builder notes the name and reports failure, so the current scene stays loaded and its
    // objects can still be checked.
    s.engine.setSceneBuilder([&](mh::Engine&, const std::string& name, std::string& error) {
      loads.push_back(name);
      error = "kept for the test";  // stay in this scene to look at it
      return false;
    });
    s.store().setInt("CurLev", c.curLevBefore);
    s.store().setInt("FromGame", 1);  // the level start clears it
    s.build();
    // Both result panels are opened by hand, so that closing them is visible.
    s.im->_Levelcmpt->setActive(true);
    s.im->_Levelfailed->setActive(true);
    (s.im->*c.op)();
    EXPECT_EQ(s.store().getInt("CurLev"), c.curLevAfter);
    EXPECT_EQ(s.store().getInt("FromGame"), c.fromGame);
    // The overlay is a bare object here with no loader on it, which is why the rows that open it
    // expect no scene load.
    EXPECT_EQ(s.im->Loading__->activeSelf(), c.overlay);
    EXPECT_EQ(s.im->_Levelcmpt->activeSelf(), !c.overlay) << "the overlay closes both panels";
    EXPECT_EQ(s.im->_Levelfailed->activeSelf(), !c.overlay);
    EXPECT_EQ(s.im->loadingnew->activeSelf(), c.restartOverlay);
    // The load list is compared after a frame has run, while keys and overlays are checked
    // straight after the call.
    s.frames(1);
    EXPECT_EQ(loads, *c.loads ? std::vector<std::string>{c.loads} : std::vector<std::string>{});
  }
}

TEST(InputManagerPanels, PopupsAndTutorial) {
  LevelScene s;
  s.build();
  s.im->rateenabled();
  EXPECT_TRUE(s.im->ratepop->activeSelf());
  s.im->nothanks();
  EXPECT_FALSE(s.im->ratepop->activeSelf());
  std::vector<std::string> opened;
  auto& services = mh::services(s.engine);
  // The opener is replaced by one that records the address and reports success, so no browser is
  // started.
  services.setUrlOpener([&](const std::string& url, std::string&) {
    opened.push_back(url);
    return true;
  });
  mh::GameConfig config;
  config.appStorePage = "https://store.example/app";
  config.developerStorePage = "https://store.example/dev";
  services.setConfig(config);
  // The popup is opened again so that continuerate() has something to close; nothanks() had
  // already hidden it.
  s.im->rateenabled();
  s.im->continuerate();
  EXPECT_FALSE(s.im->ratepop->activeSelf());
  s.im->moregames();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app", "https://store.example/dev"}));
  s.im->tutorialon();
  EXPECT_TRUE(s.im->Tutorial->activeSelf());
  s.im->tutorialoff();
  EXPECT_FALSE(s.im->Tutorial->activeSelf());
}

}  // namespace
