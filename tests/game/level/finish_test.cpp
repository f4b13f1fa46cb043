// Finish and failure: the unlock rule with its cap, the rate popup after level 2, the tags
// the triggers answer to, the finish effects by the hitch collider's name, the coin label,
// and that a finish pays nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/colliders.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"
#include "game/level/TotalCoinScript.h"
#include "game/level/finishScript.h"
#include "game/level/finishparticlescript.h"
#include "game/level/levelFailed.h"
#include "tests/common/test_world.h"

namespace {

using namespace game;

// One InputManager_ with its panels, one level holding a finish, a fail and an effects object, and
// one truck tagged Player. There is no physics in it: the tests call arrived() with the object
// that would have entered the trigger. Each case builds its own scene, so no panel or stored
// number carries over from the case before.
struct FinishScene : mh::test::GameWorld {
  InputManager_* im = nullptr;
  finishScript* finish = nullptr;
  levelFailed* fail = nullptr;
  finishparticlescript* effects = nullptr;
  mh::GameObject* truck = nullptr;
  std::vector<mh::GameObject*> particles;

  FinishScene() {
    begin();
    auto& input = make("Input");
    im = input.addComponent<InputManager_>();
    // The panels start inactive, so one found active later was opened by a script.
    im->_Levelcmpt = &make("LevelComplete", &input, false);
    im->_Levelfailed = &make("LevelFailed", &input, false);
    im->ratepop = &make("RatePopup", &input, false);
    im->Loading__ = &make("Loading", &input, false);
    auto& level = make("Level0");
    im->All_Levels = {&level};
    finish = make("Finish", &level).addComponent<finishScript>();
    fail = make("Water", &level).addComponent<levelFailed>();
    auto& area = make("FinishArea", &level);
    effects = area.addComponent<finishparticlescript>();
    for (int k = 0; k < 2; ++k) particles.push_back(&make("Spark" + std::to_string(k), &area));
    effects->partical.assign(particles.begin(), particles.end());
    truck = &make("Truck0");
    truck->tag = "Player";
    im->AllCars = {truck};
    // Only the roots are handed over; the panels, triggers and sparks are children of these.
    end({&input, &level, truck});
    // This frame lets the scripts start: the sparks are created active, and the effects test
    // expects them hidden as soon as the constructor returns.
    frames(1);
  }
  bool complete() const { return im->_Levelcmpt->activeSelf(); }
  bool failed() const { return im->_Levelfailed->activeSelf(); }
};

TEST(FinishUnlock, RaisesHighLevOnlyAtTheUnlockPointAndNeverPast100) {
  struct Case {
    const char* what;
    // The first two are written to the store before the finish; `after` is the HighLev expected
    // behind it.
    int curLev, highLev, after;
  };
  // HighLev goes up by one only where CurLev equals it and is below 100: 5 and 5 give 6, while 3
  // and 6 stay at 6. A stored 130 is left alone, not pulled down to 100.
  const Case cases[] = {
      {"highest open level 5", 5, 5, 6},
      {"replaying level 3", 3, 6, 6},
      {"level 99", 99, 99, 100},
      {"level 100 at the cap", 100, 100, 100},
      {"a damaged save above the cap", 130, 130, 130},
      {"a level above HighLev (next without finishing)", 7, 5, 5},
      {"fresh store, level 0", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FinishScene s;
    s.store().setInt("CurLev", c.curLev);
    s.store().setInt("HighLev", c.highLev);
    s.finish->arrived(*s.truck);
    EXPECT_TRUE(s.complete());
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.store().getInt("HighLev"), c.after);
    // Finishing must not move the player on to the next level by itself.
    EXPECT_EQ(s.store().getInt("CurLev"), c.curLev);
  }
}

TEST(FinishUnlock, OnlyTheFirstEntryUnlocksAndBothLogLinesNameTheLevel) {
  FinishScene s;
  s.store().setInt("CurLev", 4);
  s.store().setInt("HighLev", 4);
  s.finish->arrived(*s.truck);
  // HighLev is 5 by now and CurLev still 4, so this entry counts as a replay and must not raise it
  // to 6.
  s.finish->arrived(*s.truck);
  EXPECT_EQ(s.store().getInt("HighLev"), 5);
  int lines = 0;
  // The comparison adds 1 for each line whose whole text matches; two entries with two lines each
  // make 4.
  for (const auto& l : s.engine.log().lines()) lines += l.text == "Level 4";
  EXPECT_EQ(lines, 4) << "two lines per entry";
}

TEST(FinishRatePopup, OpensOnEveryFinishOfLevel2Only) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    FinishScene s;
    s.store().setInt("CurLev", level);
    // With HighLev at 3, finishing level 2 is a replay that unlocks nothing, and the popup must
    // open all the same.
    s.store().setInt("HighLev", 3);
    for (int entry = 0; entry < 2; ++entry) {
      // Comes before each entry, since a popup still open from the first would let the second
      // check pass without being opened again.
      s.im->nothanks();
      s.finish->arrived(*s.truck);
      EXPECT_EQ(s.im->ratepop->activeSelf(), level == 2) << "entry " << entry;
    }
  }
}

TEST(FinishTags, OnlyPlayerFinishesOrFails) {
  struct Case {
    const char* tag;
    bool reacts;
  };
  // The tag must match exactly, case included: "player" does nothing.
  const Case cases[] = {{"Player", true}, {"Untagged", false}, {"player", false}, {"anchor", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    FinishScene s;
    s.truck->tag = c.tag;
    s.finish->arrived(*s.truck);
    EXPECT_EQ(s.complete(), c.reacts);
    // Nothing was stored, so both levels read 0: a finish at level 0 raises HighLev to 1, and an
    // ignored entry leaves it at 0.
    EXPECT_EQ(s.store().getInt("HighLev"), c.reacts ? 1 : 0);
    s.fail->arrived(*s.truck);
    EXPECT_EQ(s.failed(), c.reacts);
  }
}

TEST(FinishTags, FailStoresNothingAndBothPanelsMayBeOpen) {
  FinishScene s;
  s.store().setInt("CurLev", 3);
  // Equal levels are the case in which a finish would unlock, so HighLev staying at 3 shows that a
  // failure does not.
  s.store().setInt("HighLev", 3);
  s.fail->arrived(*s.truck);
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.store().getInt("HighLev"), 3);
  EXPECT_TRUE(s.engine.log().contains("Level 3"));
  s.finish->arrived(*s.truck);
  EXPECT_TRUE(s.complete());
  EXPECT_TRUE(s.failed());
  s.im->Restart_();
  EXPECT_FALSE(s.complete());
  EXPECT_FALSE(s.failed());
}

TEST(FinishEffects, HiddenAtStartShownByTheHitchColliderName) {
  struct Case {
    const char* name;
    const char* tag;
    bool shows;
  };
  // The name alone decides, case included; the second row shows that the tag has no say.
  const Case cases[] = {
      {"COLL", "Player", true}, {"COLL", "Untagged", true}, {"Body", "Player", false}, {"coll", "Player", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.tag);
    FinishScene s;
    EXPECT_FALSE(s.particles[0]->activeSelf());
    EXPECT_FALSE(s.particles[1]->activeSelf());
    auto& hitch = s.make(c.name, s.truck);
    hitch.tag = c.tag;
    s.effects->arrived(hitch);
    EXPECT_EQ(s.particles[0]->activeSelf(), c.shows);
    EXPECT_EQ(s.particles[1]->activeSelf(), c.shows);
    s.frames(3);
    EXPECT_EQ(s.particles[1]->activeSelf(), c.shows) << "nothing hides them again";
  }
}

TEST(FinishCoins, FinishingPaysNothing) {
  // The coins change only in the garage: a finish leaves the total as it was, or absent.
  for (int held : {-1, 0, 1000}) {
    SCOPED_TRACE(held);
    FinishScene s;
    // Level 23 is at its unlock point, so HighLev reaching 24 proves the finish took effect while
    // the coins stayed put.
    s.store().setInt("CurLev", 23);
    s.store().setInt("HighLev", 23);
    // -1 means the key is never written: it must still be absent afterwards, and reading it gives
    // 0, hence the max below.
    if (held >= 0) s.store().setInt("TotalCoinsGame", held);
    s.finish->arrived(*s.truck);
    s.finish->arrived(*s.truck);
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(s.store().getInt("HighLev"), 24);
    EXPECT_EQ(s.store().hasKey("TotalCoinsGame"), held >= 0);
    EXPECT_EQ(s.store().getInt("TotalCoinsGame"), std::max(held, 0));
  }
}

TEST(CoinLabel, ShowsTheStoredTotalEveryFrame) {
  mh::test::GameWorld w;
  w.begin();
  auto& o = w.make("Coins");
  auto* text = o.addComponent<mh::Text>();
  // Not a number, so the "0" expected after one frame must have come from the script.
  text->text = "coins";
  o.addComponent<TotalCoinScript>();
  w.end({&o});
  w.frames(1);
  EXPECT_EQ(text->text, "0") << "fresh store";
  w.store().setInt("TotalCoinsGame", 1500);
  w.frames(1);
  EXPECT_EQ(text->text, "1500");
}

}  // namespace

namespace {

using namespace game;

// The same rules through real trigger contacts: a falling body passes through the goal.
TEST(FinishTrigger, BodiesFallingThroughTheGoal) {
  struct Case {
    const char* what;
    const char* bodyTag;
    bool finishes;
  };
  const Case cases[] = {{"truck tagged Player", "Player", true}, {"an untagged crate with a hitch", "Untagged", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mh::test::GameWorld w;
    mh::registerPhysicsComponents(w.engine.registry());
    w.engine.system<mh::PhysicsWorld>();
    w.begin();
    auto& input = w.make("Input");
    auto* im = input.addComponent<InputManager_>();
    im->_Levelcmpt = &w.make("LevelComplete", &input, false);
    im->_Levelfailed = &w.make("LevelFailed", &input, false);
    auto& level = w.make("Level0");
    im->All_Levels = {&level};
    auto& goal = w.make("Finish", &level);
    auto* box = goal.addComponent<mh::BoxCollider>();
    box->isTrigger = true;
    // Centred on the origin, the goal spans y from -1 to 1; the body starts at 6, well clear of
    // it.
    box->size = {6, 2, 6};
    goal.addComponent<finishScript>();
    auto* effects = goal.addComponent<finishparticlescript>();
    auto& spark = w.make("Spark", &goal);
    effects->partical = {&spark};
    auto& body = w.make("Truck0");
    body.tag = c.bodyTag;
    body.transform().setPosition({0, 6, 0});
    body.addComponent<mh::Rigidbody>();
    body.addComponent<mh::BoxCollider>()->size = {1, 0.5f, 2};
    // The hitch has a collider but no Rigidbody of its own: it falls with the body, yet meets the
    // goal as an object named COLL.
    auto& hitch = w.make("COLL", &body);
    hitch.transform().setLocalPosition({0, 0, -1.2f});
    hitch.addComponent<mh::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    im->AllCars = {&body};
    w.end({&input, &level, &body});
    w.frames(1);
    // Checked before the body has fallen as far as the goal, so the spark seen later was shown by
    // the contact.
    EXPECT_FALSE(spark.activeSelf());
    w.frames(120);
    // A fall of more than 11 m, past the goal's underside at -1: the trigger reports the body
    // without holding it up.
    EXPECT_LT(body.transform().position().y, -5.0f) << "fell through the goal";
    EXPECT_EQ(im->_Levelcmpt->activeSelf(), c.finishes);
    EXPECT_EQ(w.store().getInt("HighLev"), c.finishes ? 1 : 0);
    EXPECT_TRUE(spark.activeSelf()) << "the hitch collider shows the effects whatever the body's tag";
  }
}

}  // namespace
