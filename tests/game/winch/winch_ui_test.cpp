// The winch button and the three-pass tutorial of level 0: every row of the tutorial as a
// player meets it, the other levels, a scene without a winch, a pass counter set out of
// range, and the published instance going away.
#include "winch_fixture.h"

namespace {

using winchtest::WinchWorld;

enum Action { Trigger, Button, TapWithAnchor, Arrive, SetText };

struct Row {
  Action action;
  const char* text;
  bool hand, tap0, tap1, tap2, accel;
  int session;
};

void act(WinchWorld& w, Action a) {
  switch (a) {
    case Trigger:
      w.ui->handobjectenable();
      break;
    case Button:
      w.ui->winchcheck();
      break;
    case TapWithAnchor:
      w.box("Stake", {0, 0.5f, 30}, {0.3f, 1, 0.3f}, "anchor");
      w.ui->callonclick();
      break;
    case Arrive:
      w.ui->acaccelratehanddisable();
      break;
    case SetText:
      w.ui->Textassign("scene text");
      break;
  }
  w.frames(1);
}

void expectRow(WinchWorld& w, const Row& r) {
  EXPECT_EQ(w.text->text, r.text);
  EXPECT_EQ(w.hand->activeSelf(), r.hand);
  EXPECT_EQ(w.tap0->activeSelf(), r.tap0);
  EXPECT_EQ(w.tap1->activeSelf(), r.tap1);
  EXPECT_EQ(w.tap2->activeSelf(), r.tap2);
  EXPECT_EQ(w.accel->activeSelf(), r.accel);
  EXPECT_EQ(w.ui->session1, r.session);
}

TEST(WinchTutorial, ThreePassesInLevelZeroThenSilence) {
  const Row rows[] = {
      {Trigger, "USE WINCH", true, false, false, false, false, 0},
      {SetText, "scene text", true, false, false, false, false, 0},
      {Trigger, "scene text", true, false, false, false, false, 0},  // once per scene load
      // pass 0: the whole lesson
      {Button, "Tap Any where on Screen", false, true, false, false, false, 0},
      {TapWithAnchor, "Accelrate To USE WINCH", false, false, false, false, true, 0},
      {Arrive, "DEAttach winch", true, false, false, false, false, 0},
      {Button, "TRY AGAIN WINCH", true, false, false, false, false, 1},
      // pass 1: released before tapping still advances
      {Button, "Tap Any where on Screen", false, false, true, false, false, 1},
      {Button, "TRY AGAIN WINCH", true, false, true, false, false, 2},
      // pass 2: the last one; the tap hint shows once only
      {Button, "Tap Any where on Screen", false, false, true, true, false, 2},
      {TapWithAnchor, "Accelrate To USE WINCH", false, false, true, false, true, 2},
      {Button, " ", false, false, true, false, true, 2},
      {Button, " ", false, false, true, false, true, 2},
      {TapWithAnchor, " ", false, false, true, false, true, 2},
      {Button, " ", false, false, true, false, true, 2},
  };
  WinchWorld w;
  EXPECT_EQ(w.text->text, "");
  for (size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    act(w, rows[k].action);
    expectRow(w, rows[k]);
  }
  EXPECT_FALSE(w.trigger->activeSelf());
}

TEST(WinchTutorial, TheButtonEngagesAndReleasesEverywhereButOnlyLevelZeroTeaches) {
  WinchWorld::Options o;
  o.curLev = 3;
  WinchWorld w(o);
  w.ui->winchcheck();
  EXPECT_TRUE(w.ui->check);
  EXPECT_TRUE(w.winch->AccelerateWinch);
  EXPECT_TRUE(w.motor->enabled());
  w.tapWorld({0, 0, 20});
  ASSERT_EQ(w.anchors().size(), 1u);
  w.ui->winchcheck();
  w.frames(1);
  EXPECT_FALSE(w.winch->AccelerateWinch);
  EXPECT_TRUE(w.anchors().empty());
  act(w, TapWithAnchor);
  expectRow(w, {Button, "", false, false, false, false, false, 0});
  // The trigger's hook has no level test.
  act(w, Trigger);
  EXPECT_EQ(w.text->text, "USE WINCH");
}

TEST(WinchTutorial, WithoutAWinchObjectTheButtonOnlyFlipsItsFlag) {
  WinchWorld::Options o;
  o.withTruck = false;
  WinchWorld w(o);
  act(w, Button);
  EXPECT_TRUE(w.ui->check);
  expectRow(w, {Button, "", false, false, false, false, false, 0});
  act(w, Button);
  EXPECT_FALSE(w.ui->check);
  expectRow(w, {Button, "", false, false, false, false, false, 0});
}

TEST(WinchTutorial, APassCounterOutOfRangeSkipsEveryPassStepButStillHidesTheHand) {
  for (int session : {-1, 3, 7}) {
    SCOPED_TRACE(session);
    WinchWorld w;
    w.ui->session1 = session;
    act(w, Trigger);  // "USE WINCH" and the hand, as always
    act(w, Button);
    expectRow(w, {Button, "USE WINCH", false, false, false, false, false, session});
    act(w, TapWithAnchor);
    act(w, Button);
    expectRow(w, {Button, "USE WINCH", false, false, false, false, false, session});
    EXPECT_FALSE(w.winch->AccelerateWinch);
  }
}

TEST(WinchTutorial, TheInstanceIsClearedWhenDestroyedAndTheWinchGoesOnWithoutIt) {
  WinchWorld w;
  w.anchorAt({0, 0, 20});
  ASSERT_EQ(game::WinchUI::wu, w.ui);
  w.engine.destroy(w.ui->gameObject());
  w.frames(1);
  EXPECT_EQ(game::WinchUI::wu, nullptr);
  // The winch keeps pulling the anchored cable, takes no taps, and calls no hook.
  w.tapWorld({3, 0, 25});
  w.steps(30);
  EXPECT_EQ(w.anchors().size(), 1u);
  EXPECT_GT(w.body->velocity().z, 0.1f);
}

TEST(WinchTutorial, TheButtonLetsGoOfAWinchWhoseTruckWasDestroyed) {
  WinchWorld w;
  w.ui->winchcheck();
  w.engine.destroy(*w.truck);
  w.frames(2);
  w.ui->winchcheck();  // off: the truck and its winch are gone, nothing is reached
  EXPECT_FALSE(w.ui->check);
  EXPECT_EQ(w.ui->winch(), nullptr);
}

}  // namespace
