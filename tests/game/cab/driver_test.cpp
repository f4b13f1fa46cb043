// The driver figure follows the scene controller's steering value once per physics step and
// turns its head with the vertical axis; the tilt gauges follow the truck's roll and pitch.
#include <gtest/gtest.h>

#include <functional>

#include "app/headless_driver.h"
#include "cab_test_support.h"
#include "engine/render/animator.h"
#include "engine/ui/ui.h"
#include "game/cab/DriverController.h"
#include "game/cab/InclinometerScript.h"
#include "game/game_options.h"
#include "game/level/InputManager_.h"
#include "game/shell/DriverSteering.h"
#include "game/tow/InputManagerTraining.h"

namespace {

using game::DriverController;
using game::InclinometerScript;
using game::InputManager_;

// Stands in for the training scene's controller (the real one needs the whole training
// screen): the driver reads the steering of whatever keeps one on the tagged object.
class TrainingStandIn : public mh::Component, public game::DriverSteering {
 public:
  float driveranim = 0;
  float driverSteering() const override { return driveranim; }
};

struct Cab : cabtest::World {
  DriverController* dc = nullptr;
  mh::Animator* anim = nullptr;
  mh::GameObject* neck = nullptr;
  InputManager_* im = nullptr;
  TrainingStandIn* training = nullptr;
  mh::GameObject* ctl = nullptr;

  Cab() { engine.registry().add<TrainingStandIn>("TrainingStandIn"); }

  // A driver, and the scene's controller when `withController`.
  void open(const std::string& scene, bool withController = true) {
    load(scene, [this, scene, withController](mh::Engine&) {
      if (withController && scene == "New Tuning") {
        ctl = &make("Training");
        ctl->tag = "TrainingInput";
        training = ctl->addComponent<TrainingStandIn>();
      } else if (withController) {
        ctl = &make("Input");
        ctl->tag = "Input";
        im = ctl->addComponent<InputManager_>();
        im->All_Levels = {&make("Level")};
        im->AllCars = {&make("Truck")};
      }
      mh::GameObject& driver = make("Driver");
      anim = driver.addComponent<mh::Animator>();
      anim->states = {"Steer"};
      mh::GameObject& spine = make("Spine", &driver);
      neck = &make("Neck", &spine);
      dc = driver.addComponent<DriverController>();
      dc->Driver_Main = &driver;
      dc->Neck_Bone = neck;
    });
  }
  // Holds a steering button of the level controller for `n` frames.
  void steerLevel(bool right, int n) {
    im->_Right = right;
    im->_Left = !right;
    frames(n);
  }
};

TEST(DriverSteer, TimeOfEachSteeringValueClampsTheEndStops) {
  // The rows lie on time = 0.35 * (1 - steering), with steering first limited to -1..1. So -0.5
  // gives 0.35 * 1.5 = 0.525, and 1.05 counts as 1 and gives 0 instead of a negative time.
  struct Row {
    float steering, time;
  } rows[] = {{1.05f, 0}, {1, 0}, {0.5f, 0.175f}, {0, 0.35f}, {-0.5f, 0.525f}, {-1, 0.7f}, {-1.05f, 0.7f}};
  for (const Row& r : rows) EXPECT_NEAR(DriverController::steerTime(r.steering), r.time, 1e-6f) << r.steering;
}

TEST(DriverSteer, FollowsTheLevelControllersRampToItsEndStop) {
  Cab c;
  c.open("Game");
  c.steerLevel(true, 30);  // the ramp ends at 1.05, past full right
  EXPECT_NEAR(c.im->driveranim, 1.05f, 1e-4f);
  EXPECT_FLOAT_EQ(c.dc->animdriver, 1);
  EXPECT_EQ(c.anim->state, "Steer");
  EXPECT_FLOAT_EQ(c.anim->normalizedTime, 0);
  // Forty frames have to carry the controller from 1.05 down to -1 or lower, a change of at least
  // 2.05, before the driver shows full left.
  c.steerLevel(false, 40);
  EXPECT_FLOAT_EQ(c.dc->animdriver, -1);
  EXPECT_NEAR(c.anim->normalizedTime, 0.7f, 1e-6f);
}

TEST(DriverSteer, TrainingSceneReadsTheTrainingController) {
  Cab c;
  c.open("New Tuning");
  c.training->driveranim = -0.5f;
  c.frames(2);  // steps run once the component has started: from the second frame
  EXPECT_FLOAT_EQ(c.dc->animdriver, -0.5f);
  EXPECT_NEAR(c.anim->normalizedTime, 0.525f, 1e-6f);
}

TEST(DriverSteer, KeepsTheLastPoseWhenTheControllerGoes) {
  for (const char* scene : {"Game", "New Tuning"}) {
    Cab c;
    c.open(scene);
    if (c.im) {
      c.steerLevel(true, 30);
    } else {
      c.training->driveranim = 1.05f;
      c.frames(2);
    }
    c.ctl->setActive(false);  // tag lookups see active objects only
    c.frames(10);
    // Falling back to 0 when the lookup fails would centre the wheel at time 0.35; the pose has to
    // stay at full right.
    EXPECT_FLOAT_EQ(c.dc->animdriver, 1) << scene;
    EXPECT_FLOAT_EQ(c.anim->normalizedTime, 0) << scene;
  }
}

// In the shipped scenes the driver of the truck in play follows that scene's own controller:
// both controllers hand their steering on, each on the object with its scene's tag.
TEST(DriverSteer, ShippedScenesDriverFollowsTheirController) {
  struct Case {
    const char* scene;
    std::function<void(bool)> holdRight;
  } cases[] = {
      {"Game", [](bool on) { game::InputManager_::im->_Right = on; }},
      {"New Tuning", [](bool on) { game::InputManagerTraining::imt->_Right = on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    mh::HeadlessDriver d{game::hooks()};
    std::string err;
    ASSERT_TRUE(d.load(c.scene, &err)) << err;
    d.frames(2);
    DriverController* dc = d.engine().findObjectOfType<DriverController>();
    ASSERT_NE(dc, nullptr);
    EXPECT_FLOAT_EQ(dc->animdriver, 0);
    c.holdRight(true);
    d.frames(30);  // the ramp reaches its stop past full right
    EXPECT_FLOAT_EQ(dc->animdriver, 1);
  }
}

TEST(DriverSteer, DoesNothingOutsideTheDrivingScenes) {
  Cab c;
  c.open("Main");
  c.input().setAxis("Vertical", 1);
  // Both inputs are non-zero and the controller is present, so the zeros below can only come from
  // the driver ignoring this scene.
  c.im->driveranim = 1;
  c.frames(20);
  // An empty state shows that the clip was not even started, which a time of 0 alone would not
  // prove.
  EXPECT_EQ(c.anim->state, "");
  EXPECT_FLOAT_EQ(c.dc->animdriver, 0);
  EXPECT_FLOAT_EQ(c.dc->smoothlook, 0);
  EXPECT_NEAR(c.neck->transform().localEulerAngles().y, 0, 1e-4f);
}

TEST(DriverLook, HeadEasesTowardThirtyDegreesAndBack) {
  Cab c;
  c.open("Game");
  c.frames(1);  // started; steps run from the next frame
  c.input().setAxis("Vertical", 1);
  c.frames(1);  // one step: a twelfth of the way (step 1/60 over 0.2 s)
  // The gap is 30 degrees, and 30 / 12 = 2.5.
  EXPECT_NEAR(c.dc->smoothlook, 2.5f, 1e-4f);
  c.frames(300);
  EXPECT_NEAR(c.dc->smoothlook, 30, 1e-3f);
  EXPECT_NEAR(c.neck->transform().localEulerAngles().y, 30, 1e-2f);
  c.input().setAxis("Vertical", -1);
  c.frames(300);
  // The head is at -30 degrees here; Euler angles read back in 0..360, hence 330.
  EXPECT_NEAR(c.neck->transform().localEulerAngles().y, 330, 1e-2f);
  c.input().setAxis("Vertical", 0);
  c.frames(300);
  EXPECT_NEAR(c.dc->smoothlook, 0, 1e-3f);
}

// A truck and two gauge needles on a canvas. The side needle starts at 5 degrees, so a needle
// nobody has written to differs from one set to a level truck's 0.
struct Gauges : cabtest::World {
  InclinometerScript* inc = nullptr;
  mh::GameObject* truck = nullptr;
  const mh::Quat sceneSide = mh::Quat::angleAxis(5, mh::Vec3::forward());
  void open(bool withPlayer) {
    load("Game", [this, withPlayer](mh::Engine&) {
      truck = &make("Truck");
      mh::GameObject& hud = make("HUD");
      hud.addComponent<mh::Canvas>();
      mh::GameObject& side = make("Side", &hud);
      mh::GameObject& front = make("Front", &hud);
      side.transform().setRotation(sceneSide);
      inc = make("Gauges").addComponent<InclinometerScript>();
      inc->player = withPlayer ? truck : nullptr;
      inc->siderectTransform = side.addComponent<mh::RectTransform>();
      inc->frontrecttransform = front.addComponent<mh::RectTransform>();
    });
  }
  // World angles in 0..360, so a roll of -10 reads as 350.
  float side() const { return inc->siderectTransform->transform().eulerAngles().z; }
  float front() const { return inc->frontrecttransform->transform().eulerAngles().z; }
};

TEST(Gauge, ShowsRollAndPitchOfTheTruck) {
  struct Row {
    mh::Vec3 euler;  // the truck's
    // Roll (z) goes to the side needle and pitch (x) to the front one. The last row adds a yaw of
    // 40, which must not leak into either: -8 of pitch still reads 352.
    float side, front;
  } rows[] = {
      {{0, 0, 10}, 10, 0},
      {{0, 0, -10}, 350, 0},
      {{12, 0, 0}, 0, 12},
      {{-8, 40, 20}, 20, 352},
  };
  for (const Row& r : rows) {
    Gauges g;
    g.open(true);
    g.truck->transform().setEulerAngles(r.euler);
    g.frames(1);
    // The needle is set to the roll, not turned by it: a roll of 10 reads 10, not 15 with the
    // scene's 5 added.
    EXPECT_NEAR(g.side(), r.side, 1e-2f) << mh::toString(r.euler);
    EXPECT_NEAR(g.front(), r.front, 1e-2f) << mh::toString(r.euler);
  }
}

TEST(Gauge, UntouchedBeforeTheFirstFrameAndWithoutAPlayer) {
  Gauges before;
  before.open(true);
  before.truck->transform().setEulerAngles({0, 0, 30});
  // No frame has run since open(), so the truck's 30 degrees have not reached the needle.
  EXPECT_FALSE(before.inc->incline);
  EXPECT_NEAR(before.side(), 5, 1e-3f);

  Gauges none;
  none.open(false);
  none.frames(5);
  // The flag rises even without a player, so it tells that the script has run, not that the
  // needles were written.
  EXPECT_TRUE(none.inc->incline);
  EXPECT_NEAR(none.side(), 5, 1e-3f);
  EXPECT_NEAR(none.front(), 0, 1e-3f);
}

}  // namespace
