// The winch's taps: which touches are taken, the toggle's rectangle (where the button is
// drawn), where an anchor is placed and where it is refused, the pending tap that
// is cast again every frame, a pre-placed anchor, and taps that must only log.
#include "winch_fixture.h"

namespace {

using winchtest::WinchWorld;

TEST(WinchTouches, OnlyABeganTouchWhoseFingerIsTheLastCountsAndOnlyWhileTheButtonIsOn) {
  struct Case {
    const char* what;
    bool buttonOn;
    std::vector<int> held;   // fingers down since an earlier frame (the button still off then)
    std::vector<int> moved;  // held fingers that move this frame
    std::vector<int> began;  // fingers down this frame
    bool taken;
  };
  const Case cases[] = {
      {"one finger", true, {}, {}, {0}, true},
      {"button off", false, {}, {}, {0}, false},
      {"a held finger that moves", true, {0}, {0}, {}, false},
      {"second finger down while the first is held", true, {0}, {}, {1}, true},
      {"finger 0 down while finger 1 is held", true, {1}, {}, {0}, false},
      {"finger 2 down while finger 0 is held", true, {0}, {}, {2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WinchWorld w;
    mh::Vec2 p = w.screenOf({0, 0, 20});
    for (int f : c.held) w.input().queueTouch(f, mh::TouchPhase::Began, p);
    w.frames(1);
    if (c.buttonOn) w.ui->winchcheck();
    for (int f : c.moved) w.input().queueTouch(f, mh::TouchPhase::Moved, p + mh::Vec2{3, 0});
    for (int f : c.began) w.input().queueTouch(f, mh::TouchPhase::Began, p);
    w.frames(1);
    EXPECT_EQ(!(w.winch->touchPosition == mh::Vec2{}), c.taken);
    w.frames(1);
    EXPECT_EQ(w.anchors().size(), c.taken ? 1u : 0u);
  }
}

TEST(WinchTouches, TheToggleRectangleExcludesTheButtonWhereItIsDrawn) {
  // The toggle sits low on the left edge (centre 110, 150 from the bottom of a 720 screen).
  // A tap on it as drawn is refused, a tap at its mirror image from the top is taken.
  WinchWorld::Options o;
  o.toggleAnchorY = 0;
  o.togglePos = {110, 150};
  WinchWorld w(o);
  float left = 0, bottom = 0, width = 0, height = 0;
  ASSERT_TRUE(w.winch->toggleRect(left, bottom, width, height));
  EXPECT_FLOAT_EQ(left, 30);
  EXPECT_FLOAT_EQ(bottom, 95);
  EXPECT_FLOAT_EQ(width, 160);
  EXPECT_FLOAT_EQ(height, 110);
  w.ui->winchcheck();
  struct Case {
    mh::Vec2 at;
    bool taken;
  };
  const Case cases[] = {{{110, 150}, false}, {{30, 95}, false},  {{189.5f, 204.5f}, false}, {{110, 570}, true},
                        {{190, 150}, true},  {{110, 205}, true}, {{29.5f, 150}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    w.winch->touchPosition = {};
    w.input().queueTouch(0, mh::TouchPhase::Began, c.at);
    w.frames(1);
    EXPECT_EQ(w.winch->touchPosition == c.at, c.taken);
    w.winch->DestroyAnchor();
    w.input().queueTouch(0, mh::TouchPhase::Ended, c.at);
    w.frames(1);
  }
}

TEST(WinchAnchoring, ATapOnTheGroundPlacesACopyOfTheTemplateThereAndSetsTheCableLength) {
  WinchWorld w;
  w.anchorAt({1, 0, 20});
  auto placed = w.anchors();
  ASSERT_EQ(placed.size(), 1u);
  mh::GameObject* a = placed[0];
  EXPECT_NE(a, w.templ);
  EXPECT_EQ(w.winch->anchor, a);
  EXPECT_NEAR(a->transform().position().x, 1, 0.05f);
  EXPECT_NEAR(a->transform().position().y, 0, 0.01f);
  EXPECT_NEAR(a->transform().position().z, 20, 0.05f);
  EXPECT_EQ(a->transform().rotation(), mh::Quat{});
  EXPECT_TRUE(w.line->enabled());
  EXPECT_NEAR(w.winch->lastDistance, mh::distance(a->transform().position(), w.winchPos()), 0.3f);
}

TEST(WinchAnchoring, ARefusedOrMissedTapPlacesNothingAndIsCastAgainEveryFrame) {
  WinchWorld w;
  // A wall tagged "SceneCollider" on the ground layer stands in front of the tapped point.
  auto& wall = w.box("Wall", {0, 2, 15}, {10, 4, 0.5f}, "SceneCollider");
  w.frames(1);
  w.anchorAt({0, 0, 20});
  EXPECT_TRUE(w.anchors().empty());
  mh::Vec2 pending = w.winch->touchPosition;
  EXPECT_FALSE(pending == mh::Vec2{});
  w.frames(3);
  EXPECT_TRUE(w.anchors().empty());
  wall.setActive(false);  // out of the way: the same pending tap anchors without a new touch
  w.frames(2);
  EXPECT_EQ(w.anchors().size(), 1u);

  // Sky: no ground within reach, nothing placed, nothing logged as an error.
  WinchWorld sky;
  sky.ui->winchcheck();
  sky.tap({640, 710});
  EXPECT_TRUE(sky.anchors().empty());
}

TEST(WinchAnchoring, ASecondTapWhileAnchoredMovesThePendingTouchAndCallsTheHookButPlacesNoAnchor) {
  WinchWorld w;  // level 0, first pass: the hook shows the accelerate hint once an anchor exists
  w.anchorAt({0, 0, 20});
  ASSERT_EQ(w.anchors().size(), 1u);
  EXPECT_EQ(w.text->text, "Tap Any where on Screen");  // the placing tap found no anchor yet
  mh::Vec2 first = w.winch->touchPosition;
  w.tapWorld({3, 0, 25});
  EXPECT_FALSE(w.winch->touchPosition == first);
  EXPECT_EQ(w.anchors().size(), 1u);
  EXPECT_EQ(w.text->text, "Accelrate To USE WINCH");
  EXPECT_TRUE(w.accel->activeSelf());
}

TEST(WinchAnchoring, AnAnchorAlreadyInTheSceneIsAdoptedWithoutATap) {
  WinchWorld w;
  auto& pre = w.box("Stake", {0, 0.5f, 12}, {0.3f, 1, 0.3f}, "anchor");
  w.frames(1);
  EXPECT_EQ(w.winch->anchor, &pre);
  w.steps(3);  // works on it with the engagement as it is (off): traces and draws
  EXPECT_TRUE(w.winch->anchorAssignd);
  EXPECT_EQ(w.winch->arrSize, 1);
  EXPECT_EQ(w.line->positionCount(), 2);
  // Destroyed by someone else: the winch lets go of it instead of reaching a freed object.
  w.engine.destroy(pre);
  w.frames(2);
  EXPECT_EQ(w.winch->liveAnchor(), nullptr);
}

TEST(WinchAnchoring, TouchesOffTheScreenAndAMissingTemplateOnlyLog) {
  WinchWorld w;
  w.ui->winchcheck();
  for (mh::Vec2 p : {mh::Vec2{-5, 300}, mh::Vec2{640, 5000}, mh::Vec2{NAN, 100}}) w.tap(p);
  EXPECT_TRUE(w.winch->touchPosition == mh::Vec2{});
  EXPECT_TRUE(w.anchors().empty());

  w.winch->AnchorObj = nullptr;
  w.tapWorld({0, 0, 20});
  w.frames(3);
  EXPECT_TRUE(w.anchors().empty());
  int warnings = 0;
  for (const auto& l : w.engine.log().lines())
    if (l.text.find("no anchor template") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);  // said once, not every frame
}

}  // namespace
