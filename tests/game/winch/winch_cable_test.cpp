// The winch's physics step: the cable traced around obstacles one ray per step, the polyline
// it draws, where the pull aims, when it pulls and when it only holds, the throttle's hold,
// pay-out on "Fire2", arrival, the full point list, and release.
#include <cmath>

#include "winch_fixture.h"

namespace {

using winchtest::WinchWorld;

// A world with no gravity and a free body (no wheels), so the only force on it is the pull.
struct FloatingTruck : WinchWorld {
  static Options opts() {
    Options o;
    o.vehicle = false;
    return o;
  }
  FloatingTruck() : WinchWorld(opts()) {
    physics().setGravity({0, 0, 0});
    truck->transform().setPosition({0, 1, 0});  // the winch 1.35 above the ground
    frames(1);
  }
  // The body's velocity change over one step while the winch pulls, as a unit direction.
  mh::Vec3 pullDirection() {
    body->setVelocity({});
    steps(1);
    return body->velocity().normalized();
  }
};

TEST(WinchCable, NoObstacleGivesOnePointAndTwoVerticesFromTheWinchToTheAnchor) {
  WinchWorld w;
  w.anchorAt({0, 0, 15});
  w.steps(2);
  EXPECT_EQ(w.winch->arrSize, 1);
  EXPECT_EQ(w.winch->index, 0);
  ASSERT_EQ(w.line->positionCount(), 2);
  EXPECT_LT(mh::distance(w.line->getPosition(0), w.winchPos()), 0.2f);  // drawn before this step moved it
  EXPECT_EQ(w.line->getPosition(1), w.winch->anchorOrigin);
  EXPECT_EQ(w.winch->anchorOrigin, w.winch->anchor->transform().position());
  EXPECT_FLOAT_EQ(w.line->startWidth, 0.03f);
  EXPECT_FLOAT_EQ(w.line->endWidth, 0.03f);
  // However far off, never drawn thinner than 3 px of a 720 p screen (the renderer's floor).
  EXPECT_FLOAT_EQ(w.line->minPixels, 3.0f);
}

TEST(WinchCable, OneWrapAimsAtTheAnchorOriginTwoOrMoreAimAtTheThirdPoint) {
  struct Case {
    const char* what;
    std::vector<mh::Vec3> walls;  // centre and height of 6 m wide, 0.3 m thick walls across
    bool oneWrap;
  };
  const Case cases[] = {
      {"a low wall the cable just touches", {{0, 0.5f, 10}}, true},
      {"a wall the cable climbs", {{0, 0.9f, 10}}, false},
      {"two walls", {{0, 0.5f, 8}, {0, 0.6f, 14}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FloatingTruck w;
    for (size_t k = 0; k < c.walls.size(); ++k) {
      mh::Vec3 at = c.walls[k];
      w.box("Wall" + std::to_string(k), at, {6, at.y * 2, 0.3f});
    }
    // A stake on the ground behind the walls, found without a tap.
    auto& stake = w.box("Stake", {0, 0.5f, 20}, {0.3f, 1, 0.3f}, "anchor");
    w.body->setKinematic(true);
    w.steps(40);  // chains settle: one wrap point per step
    int n = w.winch->arrSize;
    if (c.oneWrap)
      ASSERT_EQ(n, 2);
    else
      ASSERT_GE(n, 3);
    ASSERT_EQ(w.line->positionCount(), n + 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(w.line->getPosition(i), w.winch->posLst[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(w.line->getPosition(n), stake.transform().position());
    mh::Vec3 target = n >= 3 ? w.winch->posLst[2] : stake.transform().position();
    w.body->setKinematic(false);
    w.winch->AccelerateWinch = true;
    mh::Vec3 expected = (target - w.winchPos()).normalized();
    mh::Vec3 got = w.pullDirection();
    EXPECT_GT(mh::dot(got, expected), 0.999f) << got.x << " " << got.y << " " << got.z;
  }
}

// Every drawn segment of a settled cable, cast both ways: nothing but the anchor stands
// between its ends (the ends themselves may touch the ground or an obstacle's skin).
void expectClearSegments(WinchWorld& w) {
  int n = w.line->positionCount();
  ASSERT_GE(n, 2);
  for (int i = 0; i + 1 < n; ++i) {
    mh::Vec3 a = w.line->getPosition(i), b = w.line->getPosition(i + 1);
    float len = mh::distance(a, b);
    for (int way = 0; way < 2; ++way) {
      mh::Vec3 from = way ? b : a, to = way ? a : b;
      mh::RaycastHit hit;
      if (!w.physics().raycast(from, to - from, len, hit)) continue;
      if (hit.object->tag == "anchor" || hit.body == w.body) continue;  // the winch sits inside the truck
      if (hit.distance < 0.06f || hit.distance > len - 0.06f) continue;
      ADD_FAILURE() << "segment " << i << (way ? " (cast back)" : "") << " passes through " << hit.object->name
                    << " at " << hit.distance << " of " << len;
    }
  }
}

TEST(WinchCable, ASettledCableNeverPassesThroughARockALogOrAWall) {
  struct Case {
    const char* what;
    mh::Vec3 truckAt;
    mh::Vec3 anchorAt;
  };
  const Case cases[] = {
      {"over the rock", {0, 1, 0}, {0, 0, 20}},
      {"over the log from the side", {-3, 1, 2}, {2, 0, 22}},
      {"over the wall, from close", {4, 1, 6}, {4, 0, 16}},
      {"the truck high above it all", {0, 4, 0}, {1, 0, 24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FloatingTruck w;
    auto& rock = w.engine.createObject("Rock");
    rock.transform().setPosition({0, 0.3f, 10});
    rock.addComponent<mh::SphereCollider>()->radius = 0.9f;
    auto& log = w.engine.createObject("Log");
    log.transform().setPosition({0, 0.2f, 14});
    auto* cap = log.addComponent<mh::CapsuleCollider>();
    cap->radius = 0.25f;
    cap->height = 9;
    cap->direction = 0;
    w.box("Wall", {4, 1.2f, 11}, {2, 2.4f, 0.4f});
    w.truck->transform().setPosition(c.truckAt);
    w.frames(1);
    w.body->setKinematic(true);
    w.anchorAt(c.anchorAt);
    ASSERT_EQ(w.anchors().size(), 1u);
    w.steps(90);
    EXPECT_GE(w.winch->arrSize, 1);
    expectClearSegments(w);
  }
}

TEST(WinchCable, TheEngagedWinchPullsBelowLiftSpeedWithOrWithoutThrottleAndNotAbove) {
  struct Case {
    const char* what;
    float throttle;
    float startSpeed;  // toward the anchor
    bool pulls;
  };
  const Case cases[] = {
      {"at rest, no throttle", 0, 0, true},
      {"at rest, full throttle", 1, 0, true},
      {"below liftSpeed", 0, 3.5f, true},
      {"above liftSpeed", 0, 4.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WinchWorld w;  // on the ground, wheels and all
    w.anchorAt({0, 0, 40});
    w.steps(30);
    w.vehicle->setScriptInput("throttle", c.throttle);
    w.steps(1);
    w.body->setVelocity({0, 0, c.startSpeed});
    float before = w.winch->lastDistance;
    w.winch->lastDistance = 100;  // the active pull writes the current length back
    w.steps(1);
    EXPECT_EQ(w.winch->lastDistance != 100, c.pulls) << "length before: " << before;
  }
}

TEST(WinchCable, ThrottleOnceThenReleasedHoldsWithTheHandbrakeAtTheCurrentLengthEveryStep) {
  // The speed after 130 steps of reeling in from rest, without the throttle.
  float freeSpeed = 0;
  {
    WinchWorld free;
    free.anchorAt({0, 0, 40});
    free.steps(130);
    EXPECT_FALSE(free.winch->check);  // pulling without the throttle does not set it
    freeSpeed = free.body->velocity().length();
  }
  WinchWorld w;  // the same, but the driver touches the throttle once and lets go
  w.anchorAt({0, 0, 40});
  w.steps(10);
  w.vehicle->setScriptInput("throttle", 1);
  w.steps(30);
  EXPECT_TRUE(w.winch->check);
  w.vehicle->setScriptInput("throttle", 0);
  w.steps(90);
  for (int k = 0; k < 20; ++k) {
    w.steps(1);
    float d = mh::distance(w.winch->anchor->transform().position(), w.winchPos());
    EXPECT_NEAR(w.winch->lastDistance, d, 0.01f) << k;
  }
  // The motor went quiet with the throttle, and the handbrake holds the truck against the
  // pull that goes on while it is slow.
  EXPECT_FLOAT_EQ(w.motor->volume, 0);
  EXPECT_GT(freeSpeed, 1.0f);
  EXPECT_LT(w.body->velocity().length(), 0.3f * freeSpeed);
  // Turning the winch off clears the throttle memory with the engagement.
  w.winch->StopWinch();
  EXPECT_FALSE(w.winch->check);
  EXPECT_FALSE(w.motor->enabled());
}

TEST(WinchCable, HoldingFire2For80StepsPaysOutFourUnits) {
  WinchWorld w;
  w.anchorAt({0, 0, 15});
  w.winch->StopWinch();  // anchored but not reeling: nothing else changes the length
  w.steps(60);           // the truck settles on its wheels
  float start = w.winch->lastDistance;
  w.input().queueButton("Fire2", true);
  long long first = w.physics().stepCount();
  while (w.physics().stepCount() - first < 80) w.frames(1);
  w.input().queueButton("Fire2", false);
  w.frames(1);
  // The button went down in the first frame of the 80 steps and up after the last.
  EXPECT_NEAR(w.winch->lastDistance - start, 4.0f, 1e-3f);
}

TEST(WinchCable, WithinOneUnitOfTheAnchorTheHandbrakeHoldsAndTheTutorialHookFiresInLevelZero) {
  struct Case {
    int curLev;
    int session;
    bool hook;
  };
  for (const Case& c : {Case{0, 0, true}, Case{0, 2, true}, Case{0, 3, false}, Case{4, 0, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.curLev) + " pass " + std::to_string(c.session));
    WinchWorld::Options o;
    o.curLev = c.curLev;
    WinchWorld w(o);
    w.ui->session1 = c.session;
    // A stake right at the winch: the truck has arrived.
    w.box("Stake", w.winchPos() + mh::Vec3{0, -0.3f, 0.5f}, {0.3f, 0.3f, 0.3f}, "anchor");
    w.frames(1);
    w.steps(1);
    EXPECT_LT(w.winch->lastDistance, 1.0f);
    EXPECT_EQ(w.text->text == "DEAttach winch", c.hook);
    EXPECT_EQ(w.hand->activeSelf(), c.hook);
    EXPECT_NE(w.winch->anchor, nullptr);  // arriving never releases
  }
}

TEST(WinchCable, AFullPointListDropsTheWrapPointAndKeepsTheLastCompleteChain) {
  FloatingTruck w;
  w.box("Wall", {0, 0.5f, 10}, {6, 1.0f, 0.3f});
  w.box("Stake", {0, 0.5f, 20}, {0.3f, 1, 0.3f}, "anchor");
  w.body->setKinematic(true);
  w.steps(10);
  ASSERT_EQ(w.winch->arrSize, 2);
  // Force the chain to the last element: the ray from there still meets the wall.
  w.winch->index = game::Winch::kPoints - 1;
  w.winch->posLst.back() = w.winchPos();
  EXPECT_FALSE(w.winch->SetPosistions());
  EXPECT_EQ(w.winch->index, game::Winch::kPoints - 1);
  EXPECT_EQ(w.winch->posLst.size(), static_cast<size_t>(game::Winch::kPoints));
  w.steps(5);  // the step goes on: the last complete chain is drawn and pulls
  EXPECT_EQ(w.winch->arrSize, 2);
  EXPECT_EQ(w.line->positionCount(), 3);
  EXPECT_EQ(w.winch->index, game::Winch::kPoints - 1);
}

TEST(WinchCable, ReleaseClearsEverythingAndAnImmediateTapAnchorsAgainOnAFreshList) {
  WinchWorld w;
  w.box("Wall", {0, 0.5f, 10}, {6, 1.0f, 0.3f});
  w.anchorAt({0, 0, 18});
  w.steps(30);
  ASSERT_GE(w.winch->arrSize, 2);
  w.ui->winchcheck();  // off: StopWinch, then DestroyAnchor
  EXPECT_EQ(w.winch->arrSize, 0);
  EXPECT_EQ(w.winch->index, 0);
  EXPECT_FALSE(w.winch->anchorAssignd);
  EXPECT_TRUE(w.winch->touchPosition == mh::Vec2{});
  for (const auto& p : w.winch->posLst) ASSERT_EQ(p, mh::Vec3{});
  for (int i = 0; i < w.line->positionCount(); ++i) EXPECT_EQ(w.line->getPosition(i), mh::Vec3{});
  w.frames(1);
  EXPECT_TRUE(w.anchors().empty());
  EXPECT_FLOAT_EQ(w.motor->volume, 0);

  w.anchorAt({2, 0, 14});
  ASSERT_EQ(w.anchors().size(), 1u);
  w.steps(5);
  EXPECT_EQ(w.winch->arrSize, 1);  // the wall is not between the truck and the new anchor
}

}  // namespace
