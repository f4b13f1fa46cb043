// The cable preview: the wrap points it shows are the ones the real cable settles on once
// anchored at the same point; when it shows (armed, a finger held, no anchor, switched on),
// what it colours red, and that it never touches the winch.
#include "engine/ui/ui.h"
#include "game/shell/progress.h"
#include "winch_fixture.h"

namespace {

using winchtest::WinchWorld;

WinchWorld::Options withPreview() {
  WinchWorld::Options o;
  o.vehicle = false;
  o.preview = true;
  return o;
}

// A truck that stays where it is put (no gravity, kinematic), so the winch does not move
// between the preview and the cable's steps; a rock, a log and a wall between it and the
// anchors, as in the cable's own tests.
struct PreviewWorld : WinchWorld {
  PreviewWorld() : WinchWorld(withPreview()) {
    physics().setGravity({0, 0, 0});
    auto& rock = engine.createObject("Rock");
    rock.transform().setPosition({0, 0.3f, 10});
    rock.addComponent<mh::SphereCollider>()->radius = 0.9f;
    auto& log = engine.createObject("Log");
    log.transform().setPosition({0, 0.2f, 14});
    auto* cap = log.addComponent<mh::CapsuleCollider>();
    cap->radius = 0.25f;
    cap->height = 9;
    cap->direction = 0;
    box("Wall", {4, 1.2f, 11}, {2, 2.4f, 0.4f});
    frames(1);
  }
  void place(mh::Vec3 truckAt) {
    truck->transform().setPosition(truckAt);
    frames(1);
    body->setKinematic(true);
    frames(1);
  }
  void hold(mh::Vec2 p) {
    input().queueTouch(0, mh::TouchPhase::Began, p);
    frames(1);
  }
  void lift(mh::Vec2 p) {
    input().queueTouch(0, mh::TouchPhase::Ended, p);
    frames(1);
  }
};

TEST(CablePreview, ItsWrapPointsAreTheCablesAfterAnchoringAtThePoint) {
  struct Case {
    const char* what;
    mh::Vec3 truckAt;
    mh::Vec3 anchorAt;
    int minWraps;
  };
  const Case cases[] = {
      {"nothing in the way", {-8, 1, 0}, {-8, 0, 20}, 0},
      {"over the rock", {0, 1, 0}, {0, 0, 20}, 1},
      {"over the log from the side", {-3, 1, 2}, {2, 0, 16}, 1},
      {"back over the wall", {4, 1, 15}, {4, 0, 6}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewWorld w;
    w.place(c.truckAt);
    mh::Vec2 at = w.screenOf(c.anchorAt);
    game::CablePreview::Trace seen;
    ASSERT_TRUE(w.preview->preview(at, seen));
    EXPECT_TRUE(seen.complete);
    EXPECT_FALSE(seen.refused);
    ASSERT_GE(seen.points.size(), 2u + static_cast<size_t>(c.minWraps));

    w.ui->winchcheck();
    w.tap(at);
    ASSERT_EQ(w.anchors().size(), 1u);
    w.steps(90);  // the chain settles, one wrap point per step
    int n = w.winch->arrSize;
    ASSERT_EQ(static_cast<int>(seen.points.size()), n + 1);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(seen.points[static_cast<size_t>(i)], w.winch->posLst[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(seen.points.back(), w.winch->anchorOrigin);
  }
}

TEST(CablePreview, ShowsOnlyWhileArmedHeldUnanchoredAndSwitchedOnAndRedWhereTheWinchRefuses) {
  // A pond on the ground layer that refuses anchors, left of the truck.
  struct Case {
    const char* what;
    bool armed;
    int setting;  // "mudhaul.cablePreview", -1 for never written
    const char* aim;
    bool showing;
    bool red;
  };
  const Case cases[] = {
      {"armed, on the pond", true, -1, "pond", true, true},
      {"armed, on the sky", true, -1, "sky", true, true},
      {"armed, on the button", true, -1, "button", false, false},
      {"not armed", false, -1, "pond", false, false},
      {"switched off", true, 0, "pond", false, false},
      {"switched on again", true, 1, "pond", true, true},
      {"armed, on good ground: the tap anchors and the cable takes over", true, -1, "ground", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewWorld w;
    w.place({0, 1, 0});
    w.box("Pond", {-6, 0.05f, 14}, {6, 0.1f, 6}, "SceneCollider");
    w.frames(1);
    if (c.setting >= 0) game::Progress(w.engine).set(game::keys::cablePreview, c.setting);
    if (c.armed) w.ui->winchcheck();
    std::string aim = c.aim;
    mh::Vec2 screen = w.input().screenSize();
    mh::Vec2 at = aim == "pond"     ? w.screenOf({-6, 0.1f, 14})
                  : aim == "sky"    ? mh::Vec2{screen.x * 0.5f, screen.y * 0.98f}
                  : aim == "button" ? w.screenOf(w.toggle->transform().position())
                                    : w.screenOf({6, 0, 20});
    if (aim == "button") {  // the toggle's centre in screen pixels, from the bottom
      float l = 0, b = 0, wd = 0, h = 0;
      ASSERT_TRUE(w.winch->toggleRect(l, b, wd, h));
      at = {l + wd * 0.5f, screen.y - (b + h * 0.5f)};
    }
    w.hold(at);
    w.frames(1);  // held: the touch stays down
    EXPECT_EQ(w.preview->showing, c.showing);
    EXPECT_EQ(w.previewLine->enabled(), c.showing);
    if (c.showing) {
      EXPECT_EQ(w.preview->last().refused, c.red);
      EXPECT_EQ(w.previewLine->positionCount(), static_cast<int>(w.preview->last().points.size()));
      EXPECT_EQ(w.previewLine->getPosition(0), w.winchPos());
      EXPECT_GT(w.previewLine->color.r, 0.9f);
      EXPECT_EQ(w.previewLine->color.g < 0.5f, c.red);
    }
    // The real winch is as it would be without the preview: no cable, no stake on a refusal.
    if (aim != "ground") {
      EXPECT_TRUE(w.anchors().empty());
      EXPECT_EQ(w.winch->arrSize, 0);
      EXPECT_EQ(w.winch->index, 0);
      EXPECT_EQ(w.winch->posLst[1], mh::Vec3{});
    } else {
      EXPECT_EQ(w.anchors().size(), 1u);
    }
    w.lift(at);
    w.frames(1);
    EXPECT_FALSE(w.preview->showing);
    EXPECT_FALSE(w.previewLine->enabled());
  }
}

TEST(CablePreview, AFingerSlidFromWhereItCameDownIsShownRefusedOnGoodGround) {
  PreviewWorld w;
  w.place({0, 1, 0});
  w.box("Pond", {-6, 0.05f, 14}, {6, 0.1f, 6}, "SceneCollider");
  w.frames(1);
  w.ui->winchcheck();
  w.hold(w.screenOf({-6, 0.1f, 14}));  // on the pond: no anchor, the tap stays pending
  mh::Vec2 ground = w.screenOf({6, 0, 20});
  w.input().queueTouch(0, mh::TouchPhase::Moved, ground);
  w.frames(1);
  ASSERT_TRUE(w.preview->showing);
  EXPECT_TRUE(w.preview->last().complete);
  EXPECT_TRUE(w.preview->last().refused);  // lifting here anchors nothing
  EXPECT_TRUE(w.anchors().empty());
}

TEST(CablePreview, AStillFingerKeepsItsTraceUntilTheFingerOrTheTruckMoves) {
  struct Case {
    const char* what;
    mh::Vec3 truckMove;
    float fingerMove;  // pixels to the right
    bool retraced;
  } cases[] = {
      {"nothing moved", {}, 0, false},
      {"the truck crept a centimetre", {0, 0, 0.01f}, 0, false},
      {"the truck moved", {0, 0, -0.2f}, 0, true},
      {"the finger moved", {}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewWorld w;
    w.place({-8, 1, 0});  // a clear run to the anchor point
    w.ui->winchcheck();
    mh::Vec2 at = w.screenOf({-8, 0, 20});
    w.box("Pond", {-8, 0.05f, 20}, {3, 0.1f, 3}, "SceneCollider");  // under the finger: no anchor
    w.frames(1);
    w.hold(at);
    ASSERT_TRUE(w.preview->showing);
    const size_t clear = w.preview->last().points.size();
    // A wall dropped across the run is traced round only once something moved.
    w.box("Wall", {-8, 1.2f, 10}, {4, 2.4f, 0.4f});
    w.frames(2);
    ASSERT_EQ(w.preview->last().points.size(), clear);
    w.truck->transform().setPosition(mh::Vec3{-8, 1, 0} + c.truckMove);
    if (c.fingerMove != 0) w.input().queueTouch(0, mh::TouchPhase::Moved, {at.x + c.fingerMove, at.y});
    w.frames(1);
    EXPECT_TRUE(w.preview->showing);
    EXPECT_EQ(w.preview->last().points.size() > clear, c.retraced);
  }
}

TEST(CablePreview, TheSettingsSwitchFlipsTheStoredFlagAndItsLabel) {
  WinchWorld w;
  auto& button = w.engine.createObject("CablePreviewButton");
  auto& label = w.engine.createObject("Label", &button);
  auto* text = label.addComponent<mh::Text>();
  auto* sw = button.addComponent<game::CablePreviewSetting>();
  w.frames(1);
  game::Progress p(w.engine);
  EXPECT_EQ(text->text, "CABLE PREVIEW: ON");  // on while never written
  EXPECT_FALSE(p.has(game::keys::cablePreview));
  sw->toggle();
  EXPECT_EQ(p.get(game::keys::cablePreview), 0);
  EXPECT_EQ(text->text, "CABLE PREVIEW: OFF");
  sw->toggle();
  EXPECT_EQ(p.get(game::keys::cablePreview), 1);
  EXPECT_EQ(text->text, "CABLE PREVIEW: ON");
}

}  // namespace
