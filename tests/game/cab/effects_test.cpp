// The orbit camera, the spring follower, the scrolling texture, the animator switch, the mud
// level and pointer look.
#include <gtest/gtest.h>

#include <cmath>

#include "cab_test_support.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/looks.h"
#include "engine/render/shape.h"
#include "engine/scene/scene_loader.h"
#include "game/cab/AnimFalse.h"
#include "game/cab/MouseLook.h"
#include "game/cab/MudZone.h"
#include "game/cab/Offset_.h"
#include "game/cab/Springy.h"
#include "game/cab/mudtextureScript.h"
#include "game/garage/CameraRotate.h"

namespace {

using game::CameraRotate;

// Each row expects one turn added or taken off, then the limit of -80 to 80: -400 + 360 = -40
// stands, 100 is under a turn and is cut to 80, and -800 + 360 = -440 is still far out, so the
// limit makes it -80.
TEST(ClampAngle, WrapsOnceThenLimits) {
  struct Row {
    float in, out;
  } rows[] = {{-400, -40}, {400, 40}, {100, 80}, {-100, -80}, {30, 30}, {-800, -80}, {800, 80}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(r.in, -80, 80), r.out) << r.in;
}

// Both pointers stay null until open() has run, and target stays null after open(false). Set-up is
// finished when open() returns: tests read the angles and look up "char" without running a frame
// first.
struct Orbit : cabtest::World {
  CameraRotate* cam = nullptr;
  mh::GameObject* target = nullptr;
  // A camera 5 m behind the target and a little above, looking at it, yawed 30 degrees.
  void open(bool withTarget = true, float rotateOnOff = 1.0f) {
    load("Main", [&](mh::Engine&) {
      mh::GameObject& c = make("Cam");
      c.transform().setEulerAngles({20, 30, 0});
      // Puts the world origin exactly 5 m ahead of the lens, at a height of 5 * sin(20) = 1.7 m
      // for the camera. The stand is left at the origin, which is why later checks measure
      // distance from Vec3::zero().
      c.transform().setPosition(-c.transform().forward() * 5.0f);
      if (withTarget) target = &make("Stand");
      cam = c.addComponent<CameraRotate>();
      // Filled in inside the load callback, so that set-up already sees whether there is a target
      // and what to do when it is null.
      cam->targetObject = target;
      cam->rotateOnOff = rotateOnOff;
    });
  }
  // Holds the button for n frames with one delta in each, then spends one more frame on the
  // release, so a drag takes n + 1 frames.
  void drag(float mx, float my, int n) {
    input().queuePointer(0, true, {600, 300});
    for (int k = 0; k < n; ++k) {
      input().queueAxisDelta("Mouse X", mx);
      input().queueAxisDelta("Mouse Y", my);
      frames(1);
    }
    input().queuePointer(0, false, {600, 300});
    frames(1);
  }
  // One wheel delta per frame. The zoom is a share of the current distance, so n small turns are
  // not the same as one turn n times as large.
  void scroll(float s, int n) {
    for (int k = 0; k < n; ++k) {
      input().queueAxisDelta("Mouse ScrollWheel", s);
      frames(1);
    }
  }
};

TEST(Orbit, WithoutATargetOrbitsAPointFiveMetresAhead) {
  Orbit o;
  o.open(false);
  mh::GameObject* ch = o.engine.find("char");
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(o.cam->targetObject, ch);
  // The camera was placed 5 m behind the origin and faces it, so a point 5 m ahead of it is the
  // origin itself.
  EXPECT_NEAR(mh::distance(ch->transform().position(), mh::Vec3::zero()), 0, 1e-4f);
  EXPECT_FLOAT_EQ(o.cam->currentDistance, 5);
  o.frames(30);
  EXPECT_NEAR(mh::distance(o.cam->transform().position(), ch->transform().position()), 5, 1e-3f);
}

TEST(Orbit, SetUpTakesTheCamerasAngles) {
  Orbit o;
  o.open();
  EXPECT_NEAR(o.cam->xDeg, 30, 1e-3f);
  EXPECT_NEAR(o.cam->yDeg, 20, 1e-3f);
}

// At 5 units a frame the angle moves 5 * 200 * 0.02 = 20 degrees, so even the longest way, from 30
// to -80, takes six frames; the rest of the 60 push against the limit. Moving the mouse up lowers
// yDeg.
TEST(Orbit, DragTurnsAndStopsAtTheLimits) {
  struct Row {
    float mx, my, xDeg, yDeg;
  } rows[] = {{5, 0, 80, 20}, {-5, 0, -80, 20}, {0, -5, 30, 80}, {0, 5, 30, -80}};
  for (const Row& r : rows) {
    Orbit o;
    o.open();
    o.drag(r.mx, r.my, 60);
    EXPECT_NEAR(o.cam->xDeg, r.xDeg, 1e-3f) << r.mx << "," << r.my;
    EXPECT_NEAR(o.cam->yDeg, r.yDeg, 1e-3f) << r.mx << "," << r.my;
    // The idle drift sets in after about fifty of these frames; the half-degree tolerance below
    // leaves room for its slow start.
    o.frames(200);  // and the camera gets there, still at its distance
    mh::Vec3 e = o.cam->transform().eulerAngles();
    // Adding 360 before the remainder brings -80 and 280 to the same number, whichever way the
    // transform reports the heading.
    EXPECT_NEAR(std::fmod(e.y + 360, 360), std::fmod(r.xDeg + 360, 360), 0.5f);
    EXPECT_NEAR(mh::distance(o.cam->transform().position(), mh::Vec3::zero()), 5, 1e-2f);
  }
}

TEST(Orbit, DragWithAFingerTurnsAsTheMouseDoes) {
  Orbit o;
  o.open();
  o.input().queueTouch(0, mh::TouchPhase::Began, {600, 300});
  o.frames(1);
  o.input().queueTouch(0, mh::TouchPhase::Moved, {610, 300});  // 10 px: one unit of the axis
  o.frames(1);
  // One unit of the axis times a speed of 200 and a factor of 0.02 is 4 degrees, so 34 is
  // expected.
  EXPECT_NEAR(o.cam->xDeg, 30 + 1 * 200 * 0.02f, 1e-3f);
  EXPECT_FLOAT_EQ(o.cam->idleTimer, 0);
}

TEST(Orbit, DriftsAfterAboutFiftyIdleFramesUnlessSwitchedOff) {
  Orbit o;
  o.open();
  o.frames(50);
  EXPECT_FLOAT_EQ(o.cam->xDeg, 30);
  o.frames(2);
  EXPECT_GT(o.cam->xDeg, 30);
  // The drift of at most the two frames just run. A single later frame has to beat it, so the
  // speed must really have grown.
  float slow = o.cam->xDeg - 30;
  o.frames(600);
  EXPECT_GT(o.cam->idleSmooth, 0.05f);
  float before = o.cam->xDeg;
  o.frames(1);
  EXPECT_GT(o.cam->xDeg - before, slow);  // faster than at first
  // Long enough both for idleSmooth to finish its climb to 1 and for the drift to cover the 50
  // degrees from 30 to the limit.
  o.frames(20000);
  EXPECT_FLOAT_EQ(o.cam->idleSmooth, 1);
  EXPECT_FLOAT_EQ(o.cam->xDeg, 80);  // the horizontal limit ends the drift

  Orbit off;
  off.open(true, 0);
  off.frames(600);
  EXPECT_FLOAT_EQ(off.cam->xDeg, 30);
  EXPECT_FLOAT_EQ(off.cam->idleSmooth, 0);
}

TEST(Orbit, ZoomIsProportionalAndStopsAtTheLimits) {
  Orbit o;
  o.open();
  o.scroll(0.1f, 1);  // 0.1 * 0.02 * 40 * 5 = 0.4 m
  EXPECT_NEAR(o.cam->desiredDistance, 4.6f, 1e-4f);
  // Each turn takes 0.1 * 0.02 * 40 = 8% off the distance, so 4.6 m falls under 0.6 m after about
  // 25 turns. On the way out -0.5 adds 40% a turn, and about 11 turns lead from 0.6 m past 20 m.
  o.scroll(0.1f, 200);
  EXPECT_FLOAT_EQ(o.cam->desiredDistance, 0.6f);
  o.scroll(-0.5f, 200);
  EXPECT_FLOAT_EQ(o.cam->desiredDistance, 20);
  // The limits apply to desiredDistance at once, while the camera itself needs these frames to get
  // there.
  o.frames(300);
  EXPECT_NEAR(mh::distance(o.cam->transform().position(), mh::Vec3::zero()), 20, 1e-2f);
}

TEST(Orbit, AltCtrlMiddleDragZoomsWithoutTurning) {
  Orbit o;
  o.open();
  // Few enough frames that the idle drift has not begun; otherwise the rotation could change
  // without any input.
  o.frames(5);
  mh::Quat before = o.cam->transform().rotation();
  o.input().queueKey("left alt", true);
  o.input().queueKey("left ctrl", true);
  o.input().queuePointer(2, true, {600, 300});
  o.input().queueAxisDelta("Mouse Y", 1);
  o.input().queueAxisDelta("Mouse X", 3);
  o.frames(1);
  // 5 * 0.02 * 40 * 0.125 = 0.5 m closer, so 4.5 m. The Mouse X delta of 3 queued for the same
  // frame must leave both xDeg and the rotation alone.
  EXPECT_NEAR(o.cam->desiredDistance, 5 - 5 * 1 * 0.02f * 40 * 0.125f, 1e-4f);
  EXPECT_NEAR(mh::angle(before, o.cam->transform().rotation()), 0, 1e-3f);
  EXPECT_FLOAT_EQ(o.cam->xDeg, 30);
}

// An antenna whose target sits 1 m above the root, with the ball and the rod as its other
// children. Gravity is off, so the spring and its damping alone change the ball's speed.
struct Spring : cabtest::World {
  game::Springy* sp = nullptr;
  mh::Rigidbody* rb = nullptr;
  mh::GameObject* geo = nullptr;
  void open(mh::Vec3 objAt, mh::Vec3 velocity) {
    load("Game", [&](mh::Engine&) {
      mh::GameObject& root = make("Antenna");
      mh::GameObject& tgt = make("Tip", &root);
      tgt.transform().setLocalPosition({0, 1, 0});
      mh::GameObject& ball = make("Ball", &root);
      ball.transform().setLocalPosition(objAt);
      rb = ball.addComponent<mh::Rigidbody>();
      rb->useGravity = false;
      geo = &make("Rod", &root);
      sp = root.addComponent<game::Springy>();
      sp->springTarget = &tgt;
      sp->springObj = &ball;
      sp->GeoParent = geo;
    });
    frames(1);  // starts, and the body joins the world
    // Set for the zero rows too, which wipes out whatever speed the spring gave the ball during
    // the first frame.
    rb->setVelocity(velocity);
  }
};

TEST(Springy, PullsTowardTheTargetAndDamps) {
  struct Row {
    const char* what;
    mh::Vec3 at, velocity;
  } rows[] = {
      {"at rest on the target", {0, 1, 0}, {0, 0, 0}},
      {"moving through the target", {0, 1, 0}, {2, 0, 0}},
      {"below the target", {0, 0.5f, 0}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    Spring s;
    s.open(r.at, r.velocity);
    EXPECT_EQ(s.sp->springObj->transform().parent(), nullptr) << r.what;  // free in the world
    s.frames(1);
    mh::Vec3 v = s.rb->velocity();
    if (r.at.y == 1) {
      // Holds for the moving ball as well, though 2 m/s covers 0.033 m in a frame: the distance is
      // the one measured before the body moves.
      EXPECT_NEAR(s.sp->LocalDistance.length(), 0, 1e-4f) << r.what;
      EXPECT_LE(v.length(), r.velocity.length() + 1e-5f) << r.what;  // damping only
      if (r.velocity.x > 0) {
        EXPECT_LT(v.x, r.velocity.x) << r.what;
      }
      EXPECT_NEAR(v.y, 0, 1e-4f) << r.what;
    } else {
      // The vector runs from ball to target: 1 - 0.5 = 0.5, positive because the target is above.
      EXPECT_NEAR(s.sp->LocalDistance.y, 0.5f, 1e-4f) << r.what;
      EXPECT_GT(v.y, 0) << r.what;  // pulled up
    }
  }
  Spring swing;  // the rod faces the ball as it swings
  swing.open({0.8f, 0.6f, 0}, {0, 0, 0});
  swing.frames(20);
  mh::Vec3 toBall = (swing.sp->springObj->transform().position() - swing.geo->transform().position()).normalized();
  // A dot product of 0.999 allows the rod about 2.6 degrees off the line to the ball.
  EXPECT_GT(mh::dot(swing.geo->transform().forward(), toBall), 0.999f);
}

TEST(Offset, ScrollsBySpeedPerFrameWhateverTheFrameTime) {
  cabtest::World w;
  mh::Shape* s = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& o = w.make("Water");
    s = o.addComponent<mh::Shape>();
    o.addComponent<game::Offset_>();
  });
  // Six frames of two lengths, 0.175 s in all. At -0.01 a frame the offset is -0.06 whatever the
  // lengths; a scroll by time would give another figure.
  w.engine.runFrames(3, 1.0f / 20);
  w.engine.runFrames(3, 1.0f / 120);
  EXPECT_NEAR(s->textureOffset.x, -0.06f, 1e-6f);
  EXPECT_FLOAT_EQ(s->textureOffset.y, 0);
}

TEST(AnimFalse, SwitchesOffTheAnimatorOfItsObject) {
  cabtest::World w;
  mh::Animator* a = nullptr;
  game::AnimFalse* f = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& o = w.make("Confetti");
    a = o.addComponent<mh::Animator>();
    f = o.addComponent<game::AnimFalse>();
  });
  ASSERT_TRUE(w.engine.callAction(*f, "False_"));
  EXPECT_FALSE(a->enabled());
  // Only the animator goes off; the component that did it stays enabled.
  EXPECT_TRUE(f->enabled());
}

struct Mud : cabtest::World {
  game::mudtextureScript* mud = nullptr;
  mh::Shape* body = nullptr;
  void open() {
    load("Game", [&](mh::Engine&) {
      mh::GameObject& t = make("Truck");
      mh::GameObject& b = make("Body", &t);
      body = b.addComponent<mh::Shape>();
      mud = t.addComponent<game::mudtextureScript>();
      // The index in this list is the step from textureStep, so the order must run from clean to
      // muddiest, with five entries for steps 0 to 4.
      mud->mudtextures = {"clean", "mud1", "mud2", "mud3", "mud4"};
      mud->body = &b;
    });
    // The start sets the level to 0, so a test must write mudvalue after open(), not before.
    frames(1);
  }
};

// One call covers a tenth of the remaining way per second: from 50 toward 100 that is 50 / 10 / 60
// = 0.083. Levels at or beyond the end they head for, such as 120 or -5, are left as they are and
// not pulled back into range.
TEST(Mud, StepsTowardEachEndAndHoldsThere) {
  struct Row {
    float from;
    bool toMud;
    float after;  // one call in a frame of 1/60 s
  } rows[] = {
      {100, true, 100},
      {120, true, 120},
      {0, false, 0},
      {-5, false, -5},
      {50, true, 50 + 50 / 600.0f},
      {50, false, 50 - 50 / 600.0f},
      {0, true, 100 / 600.0f},
  };
  for (const Row& r : rows) {
    Mud m;
    m.open();
    m.mud->mudvalue = r.from;
    m.engine.callAction(*m.mud, r.toMud ? "NormaltoMud" : "MudtoNormal");
    EXPECT_NEAR(m.mud->mudvalue, r.after, 1e-4f) << r.from << (r.toMud ? " to mud" : " to clean");
  }
}

// Steps are 25 wide and change halfway, with the half going up: 12.5 / 25 = 0.5 gives 1, 62 / 25 =
// 2.48 gives 2 and 63 / 25 = 2.52 gives 3. Levels outside 0 to 100 stay at the end steps.
TEST(Mud, StepOfALevelAndTheBodyShowsIt) {
  struct Row {
    float level;
    int step;
  } rows[] = {{0, 0}, {12.4f, 0}, {12.5f, 1}, {37.5f, 2}, {62, 2}, {63, 3}, {100, 4}, {250, 4}, {-30, 0}};
  for (const Row& r : rows) EXPECT_EQ(game::mudtextureScript::textureStep(r.level), r.step) << r.level;

  Mud m;
  m.open();
  // The level nears 100 without reaching it: 1800 calls leave (599/600)^1800, about 5%, of the
  // way, so it stands near 95. Step 4 begins at 87.5, after some 21 seconds.
  for (int k = 0; k < 60 * 30; ++k) {  // half a minute in a mud pool
    m.engine.callAction(*m.mud, "NormaltoMud");
    m.frames(1);
  }
  EXPECT_GT(m.mud->mudvalue, 87.5f);
  EXPECT_EQ(m.body->texture, "mud4");
  m.engine.callAction(*m.mud, "ResetMudvalue");
  EXPECT_EQ(m.body->texture, "mud4");  // shown again a second later
  // One frame more than a second, so the delayed repaint has happened.
  m.frames(61);
  EXPECT_EQ(m.body->texture, "clean");
}

TEST(MouseLook, TurnsAndTiltsWithinSixtyDegrees) {
  cabtest::World w;
  game::MouseLook* ml = nullptr;
  mh::Rigidbody* rb = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& o = w.make("Eye");
    rb = o.addComponent<mh::Rigidbody>();
    rb->useGravity = false;
    ml = o.addComponent<game::MouseLook>();
  });
  w.input().queueAxisDelta("Mouse X", 2);
  w.frames(1);
  EXPECT_TRUE(rb->freezeRotation());
  // Two units turn 30 degrees, so the mouse is worth 15 degrees a unit.
  EXPECT_NEAR(ml->transform().localEulerAngles().y, 30, 1e-3f);
  for (int k = 0; k < 10; ++k) {
    w.input().queueAxisDelta("Mouse Y", 1);
    w.frames(1);
  }
  EXPECT_FLOAT_EQ(ml->rotationY, 60);
  // A positive x angle looks down, so 60 degrees up is -60, reported as 300.
  EXPECT_NEAR(ml->transform().localEulerAngles().x, 300, 1e-3f);  // tilted up 60 degrees
  for (int k = 0; k < 20; ++k) {
    w.input().queueAxisDelta("Mouse Y", -1);
    w.frames(1);
  }
  EXPECT_FLOAT_EQ(ml->rotationY, -60);
}

}  // namespace

namespace {

TEST(Orbit, ATargetDestroyedInPlayIsNotFollowed) {
  Orbit o;
  o.open();
  o.frames(5);
  // Once the object is gone, o.target still holds its old address, so nothing below may use it.
  o.engine.destroy(*o.target);
  o.frames(1);
  mh::Vec3 at = o.cam->transform().position();
  o.scroll(0.1f, 30);  // zooming has nothing to move toward
  EXPECT_FALSE(o.cam->targetObject);
  EXPECT_LT(mh::distance(o.cam->transform().position(), at), 1e-4f);
}

// Confetti: a clip that plays once by itself and, at its end, switches its animator off.
TEST(AnimFalse, EndOfAClipSwitchesItsAnimatorOffAndThePoseStays) {
  cabtest::World w;
  mh::Animator* a = nullptr;
  mh::GameObject* piece = nullptr;
  mh::GameObject* confetti = nullptr;
  w.load("Game", [&](mh::Engine&) {
    confetti = &w.make("Confetti");
    piece = &w.make("Piece", confetti);
    piece->transform().setLocalPosition({0, 5, 0});
    a = confetti->addComponent<mh::Animator>();
    a->states = {};
    a->state = "Fall";
    a->speed = 0.5f;  // two seconds
    auto* clip = confetti->addComponent<mh::AnimationClip>();
    clip->stateName = "Fall";
    clip->bones = {"Piece"};
    clip->times = {0, 1};
    clip->rotations = {{0, 0, 0}, {0, 0, 0}};
    clip->positions = {{0, 5, 0}, {0, 0, 0}};
    confetti->addComponent<game::AnimFalse>();
    // Names the object, the component and the method to call when the clip ends.
    a->onEnd = {{confetti, "AnimFalse", "False_", "", ""}};
    confetti->setActive(false);  // shown when the truck arrives
  });
  w.frames(10);
  EXPECT_NEAR(piece->transform().localPosition().y, 5, 1e-4f);  // held while hidden
  confetti->setActive(true);
  w.frames(60);  // one second: half way down
  // Sixty frames at half speed reach clip time 0.5, so y is 5 * 0.5 = 2.5. A frame is worth about
  // 0.04 m, so the tolerance forgives two of them.
  EXPECT_NEAR(piece->transform().localPosition().y, 2.5f, 0.1f);
  EXPECT_TRUE(a->enabled());
  // 121 frames in all, one past the 120 that the clip lasts at this speed.
  w.frames(61);
  EXPECT_FALSE(a->enabled());
  EXPECT_NEAR(piece->transform().localPosition().y, 0, 1e-4f);
  // The clip's last key has x = 0, so an animator still writing the pose would undo this.
  piece->transform().setLocalPosition({1, 0, 0});  // nothing plays it any more
  w.frames(5);
  EXPECT_NEAR(piece->transform().localPosition().x, 1, 1e-4f);
}

// Each physics step closes 1/600 of the gap, so 60 steps leave 0.905 of it: mud rises from 0 to
// 9.5 and water takes 80 down to 72.4. Counting the truck's two colliders separately would give
// about 18 for the mud, far outside the tolerance.
TEST(MudZone, MudsATruckOnceAStepAndWaterWashesIt) {
  struct Row {
    const char* op;
    float from;
    int steps;
    float after;
  } rows[] = {
      {"NormaltoMud", 0, 60, 100 * (1 - std::pow(1 - 1 / 600.0f, 60))},
      {"MudtoNormal", 80, 60, 80 * std::pow(1 - 1 / 600.0f, 60)},
  };
  for (const Row& r : rows) {
    cabtest::World w;
    game::mudtextureScript* mud = nullptr;
    w.load("Game", [&](mh::Engine&) {
      mh::GameObject& zone = w.make("Zone");
      zone.addComponent<mh::BoxCollider>()->isTrigger = true;
      zone.getComponent<mh::BoxCollider>()->size = {10, 4, 10};
      zone.addComponent<game::MudZone>()->operation = r.op;
      mh::GameObject& truck = w.make("Truck");
      truck.transform().setPosition({0, 0.5f, 0});
      auto* rb = truck.addComponent<mh::Rigidbody>();
      rb->useGravity = false;
      truck.addComponent<mh::BoxCollider>();
      mh::GameObject& cab = w.make("Cab", &truck);  // a second collider of the same truck
      // The cab's centre is then 1.3 m up, inside the zone, which reaches 2 m above its own
      // centre.
      cab.transform().setLocalPosition({0, 0.8f, 0});
      cab.addComponent<mh::BoxCollider>();
      // It gets no body and no textures: only the level matters here, and the script has to run
      // without them.
      mud = truck.addComponent<game::mudtextureScript>();
    });
    w.frames(2);  // started (the start sets the level to 0) and inside
    mud->mudvalue = r.from;
    long long before = w.engine.time().fixedStepCount();
    w.frames(r.steps);
    long long steps = w.engine.time().fixedStepCount() - before;
    // The expected levels count physics steps, so they hold only if each frame ran exactly one.
    ASSERT_EQ(steps, r.steps);
    EXPECT_NEAR(mud->mudvalue, r.after, 0.05f) << r.op;
  }
}

TEST(MudZone, AnUnknownOperationIsASceneError) {
  cabtest::World w;
  std::string error;
  // The load itself must fail, and the message must name both the component and the bad value so
  // that the scene's author can find it.
  EXPECT_FALSE(mh::loadSceneText(w.engine, "Game", R"({"scene": "Game", "objects": [
    {"name": "Pool", "components": [{"type": "MudZone", "fields": {"operation": "Wash"}}]}]})",
                                 &error));
  EXPECT_NE(error.find("MudZone"), std::string::npos) << error;
  EXPECT_NE(error.find("Wash"), std::string::npos) << error;
}

TEST(Mud, ABodyDrawnFromDataIsPaintedMuddierAtEachStep) {
  cabtest::World w;
  game::mudtextureScript* mud = nullptr;
  mh::TruckLook* look = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& t = w.make("Truck");
    look = t.addComponent<mh::TruckLook>();
    look->bodyColor = {1, 0, 0, 1};
    look->cabColor = {1, 1, 1, 1};
    mud = t.addComponent<game::mudtextureScript>();
    mud->body = &t;
  });
  w.frames(1);
  std::vector<float> reds;
  // These levels fall on steps 0, 1, 2, 4 and 0 again. The return to 0 shows that the paint is
  // mixed from the original colour, not from the last muddy one.
  for (float level : {0.0f, 30.0f, 60.0f, 100.0f, 0.0f}) {
    mud->mudvalue = level;
    mud->assignTexture();
    reds.push_back(look->bodyColor.r);
  }
  EXPECT_FLOAT_EQ(reds[0], 1);
  EXPECT_GT(reds[0], reds[1]);
  EXPECT_GT(reds[1], reds[2]);
  EXPECT_GT(reds[2], reds[3]);
  // Full mud goes 80% of the way from the paint's red of 1 to 0.33, which is 0.464.
  EXPECT_NEAR(reds[3], 1 + (0.33f - 1) * 0.8f, 1e-4f);
  EXPECT_FLOAT_EQ(reds[4], 1);  // washed clean: the paint it had
  EXPECT_FLOAT_EQ(look->cabColor.g, 1);
}

TEST(Mud, TyresCakeWithTheBodyAndComeCleanWithIt) {
  cabtest::World w;
  game::mudtextureScript* mud = nullptr;
  mh::GameObject* caked = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& t = w.make("Truck");
    t.addComponent<mh::TruckLook>();
    mh::GameObject& wheel = w.make("Wheel", &t);
    caked = &w.make("Mud", &wheel);
    auto* s = caked->addComponent<mh::Shape>();
    s->kind = "tyremud";
    caked->setActive(false);
    mud = t.addComponent<game::mudtextureScript>();
    mud->body = &t;
    mud->tyres = {caked};
  });
  w.frames(1);
  struct Row {
    float level;
    bool shown;
  };
  float lastAlpha = 0;
  for (const Row& r : std::vector<Row>{{0, false}, {30, true}, {60, true}, {100, true}, {0, false}}) {
    mud->mudvalue = r.level;
    mud->assignTexture();
    EXPECT_EQ(caked->activeSelf(), r.shown) << r.level;
    float a = caked->getComponent<mh::Shape>()->color.a;
    // Between the ends each level must be more opaque than the one before; the full level is held
    // to exactly 1 below.
    if (r.shown && r.level > 0 && r.level < 100) {
      EXPECT_GT(a, lastAlpha) << r.level;
    }
    if (r.level == 100) {
      EXPECT_FLOAT_EQ(a, 1) << "fully muddy tyres are solid mud";
    }
    // A hidden tyre counts as alpha 0, whatever its shape's colour still says.
    lastAlpha = r.shown ? a : 0;
  }
}

}  // namespace
