// The training controller: what creation shows for each stored mode, the pedal ramps, the
// drill messages, the training-complete interstitial once per load, the lost-wheel delays.
#include <gtest/gtest.h>

#include "game/ads/ParvoDemoScript.h"
#include "tow_fixture.h"

namespace {

using game::InputManagerTraining;
using towtest::TowWorld;

// TowWorld stores both values before it loads the scene and then runs one frame, so the checks see
// what the controller chose at creation. That choice is why each case needs a world of its own.
TEST(TrainingStart, ModeAndGroundFromTheStore) {
  struct Case {
    const char* what;
    int tuning, freeRoam;
    bool ground1, ground2, driving, tuningUI;
  };
  // Only a Tuning of 1 changes the screen. With 1 and FreeRoam 1 both grounds stay active, as the
  // fixture made them, while 2 with FreeRoam 0 gives the same result as 0 with 0.
  const Case cases[] = {
      {"training yard", 0, 0, true, false, true, false},
      {"free roam", 0, 1, false, true, true, false},
      {"tuning leaves the grounds and driving screen alone", 1, 1, true, true, false, true},
      {"any other Tuning value drives", 2, 0, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowWorld w({.tuning = c.tuning, .freeRoam = c.freeRoam});
    InputManagerTraining& t = *w.imt;
    EXPECT_EQ(InputManagerTraining::imt, &t);
    EXPECT_EQ(t.ground1->activeSelf(), c.ground1);
    EXPECT_EQ(t.ground2->activeSelf(), c.ground2);
    EXPECT_EQ(t.DrivingUI->activeSelf(), c.driving);
    EXPECT_EQ(t.TuningUI->activeSelf(), c.tuningUI);
    EXPECT_FALSE(t.TowButton->activeSelf());
    EXPECT_FALSE(t.TrainingCompleteUI->activeSelf());
    EXPECT_TRUE(t.once);
    // The fixture builds the scrollbar at 0.3, so a value of 1 has to come from the controller.
    EXPECT_FLOAT_EQ(t.slider->value, 1);
    EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 1);
  }
}

// The fixture builds nothing for "Main", so no new controller can take the static pointer's place.
// For the same reason w.imt is not reassigned and must not be used after the load.
TEST(TrainingStart, TheInstanceGoesWithItsScene) {
  TowWorld w;
  ASSERT_TRUE(InputManagerTraining::imt);
  w.engine.loadScene("Main");
  w.frames(1);
  EXPECT_EQ(InputManagerTraining::imt, nullptr);
}

// The release is timed in whole frames. With an even step, reaching zero on the second frame means
// the accelerator loses at least 0.5 but less than 1 a frame; four frames for the brake mean at
// least 0.25 but less than a third.
TEST(TrainingPedals, ReleaseFromFull) {
  struct Case {
    const char* what;
    void (InputManagerTraining::*press)();
    float InputManagerTraining::*value;
    int framesToZero;
  };
  const Case cases[] = {
      {"accelerator", &InputManagerTraining::accel_down, &InputManagerTraining::animaccelval, 2},
      {"brake", &InputManagerTraining::brake_down, &InputManagerTraining::animBrakeval, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowWorld w;
    InputManagerTraining& t = *w.imt;
    (t.*c.press)();
    w.frames(6);
    // The count below means something only from a full pedal, so a ramp that has not reached 1
    // within six frames ends the test here.
    ASSERT_FLOAT_EQ(t.*c.value, 1);
    t.Brake_Accel_Release();
    int n = 0;
    // The limit of ten turns a pedal that never falls back into a failed count instead of an
    // endless loop.
    while (t.*c.value > 0 && n < 10) {
      w.frames(1);
      ++n;
    }
    EXPECT_EQ(n, c.framesToZero);
  }
  TowWorld w;  // both flags at once cannot come from the handlers: neither pedal moves
  w.imt->_Acceleration = w.imt->_Brake = true;
  w.frames(3);
  EXPECT_EQ(w.imt->animaccelval, 0);
  EXPECT_EQ(w.imt->animBrakeval, 0);
}

TEST(TrainingPedals, SteeringStopsOneStepPastTheEnd) {
  TowWorld w;
  w.imt->Right_down();
  w.frames(40);
  // The value is not clamped at 1. The tolerance absorbs the rounding of repeated float additions,
  // while the return below must land on exactly 0.
  EXPECT_NEAR(w.imt->driveranim, 1.05f, 1e-4);
  w.imt->Left_Right_Release();
  w.frames(40);
  EXPECT_EQ(w.imt->driveranim, 0);
}

TEST(TrainingMessages, EachShowsExactlyItsOwn) {
  using Op = void (InputManagerTraining::*)();
  struct Case {
    const char* what;
    Op op;
    int shown;  // index in the order below
    bool towButton;
  };
  const Case cases[] = {
      {"too far", &InputManagerTraining::toofartxtdisplay, 0, false},
      {"too close", &InputManagerTraining::tooclosetxtdisplay, 1, false},
      {"tow finished", &InputManagerTraining::Towfinishtxtdisplay, 2, false},
      {"take reverse", &InputManagerTraining::TakeReversetxtdisplay, 3, false},
      {"reach in time", &InputManagerTraining::reachtimetxtdisplay, 4, false},
      {"tow now", &InputManagerTraining::towtxtdisplay, 5, true},
  };
  TowWorld w;
  InputManagerTraining& t = *w.imt;
  // The order here is what `shown` indexes: "tow now" has 5, so only towtxt may be active after
  // it. Keep the two lists in step when adding a message.
  const mh::Handle<mh::GameObject>* messages[] = {&t.toofartxt,      &t.tooclosetxt,  &t.Towfinishtxt,
                                                  &t.TakeReversetxt, &t.reachtimetxt, &t.towtxt};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With all six up beforehand, a handler passes only if it takes down the other five as well as
    // leaving its own showing.
    for (auto* m : messages) (*m)->setActive(true);  // from any state
    (t.*c.op)();
    for (int k = 0; k < 6; ++k) EXPECT_EQ((*messages[k])->activeSelf(), k == c.shown) << k;
    EXPECT_EQ(t.TowButton->activeSelf(), c.towButton);
  }
}

TEST(TrainingComplete, TheInterstitialOncePerLoad) {
  TowWorld w;
  auto& adsObj = w.make("Ads");
  adsObj.tag = "ads";
  // The fixture has no ad object, so the test adds one under the "ads" tag and gives it a frame
  // before the controller needs it.
  auto* ads = adsObj.addComponent<game::ParvoDemoScript>();
  w.frames(1);
  // The controller turns the video flag off exactly when it asks for the interstitial.
  ads->videoenable = true;
  w.imt->TrainingCompleteUIenable();
  EXPECT_TRUE(w.imt->TrainingCompleteUI->activeSelf());
  EXPECT_FALSE(w.imt->DrivingUI->activeSelf());
  EXPECT_FALSE(ads->videoenable);
  EXPECT_FALSE(w.imt->once);
  // Raising the flag again makes it a witness for the second call: it would drop if another
  // interstitial were requested. The screen is hidden too, to show that it still comes up without
  // the ad.
  ads->videoenable = true;
  w.imt->TrainingCompleteUI->setActive(false);
  w.imt->TrainingCompleteUIenable();
  EXPECT_TRUE(w.imt->TrainingCompleteUI->activeSelf());
  EXPECT_TRUE(ads->videoenable) << "no second interstitial";
}

TEST(TrainingComplete, NoAdManagerOnlySkipsTheAd) {
  TowWorld w;
  // Called directly, this shows the lost-wheel screen at once; the one-second wait belongs to
  // youlostwheel(), tested below.
  w.imt->waitwheellost();
  EXPECT_TRUE(w.imt->wheellostUI->activeSelf());
  EXPECT_FALSE(w.imt->DrivingUI->activeSelf());
  w.imt->continuefreeroam();
  EXPECT_FALSE(w.imt->wheellostUI->activeSelf());
  EXPECT_TRUE(w.imt->DrivingUI->activeSelf());
}

TEST(TrainingLostWheel, Delays) {
  struct Case {
    const char* what;
    void (InputManagerTraining::*op)();
    float seconds;
    mh::Handle<mh::GameObject> InputManagerTraining::*watched;
    bool before, after;
  };
  const Case cases[] = {
      {"the lost-wheel screen a second after the loss", &InputManagerTraining::youlostwheel, 1,
       &InputManagerTraining::wheellostUI, false, true},
      {"the lost-wheel text for five seconds", &InputManagerTraining::youlost_txtenable, 5,
       &InputManagerTraining::youlostawheel, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowWorld w;
    w.imt->slider->value = 0.2f;
    (w.imt->*c.op)();
    // At 60 frames a second the state is read three frames before and three after the deadline:
    // frames 57 and 63 for one second, 297 and 303 for five. The margin keeps the test from
    // depending on the exact frame.
    int steps = static_cast<int>(c.seconds * 60);
    w.frames(steps - 3);
    EXPECT_EQ(((*w.imt).*c.watched)->activeSelf(), c.before);
    w.frames(6);
    EXPECT_EQ(((*w.imt).*c.watched)->activeSelf(), c.after);
  }
}

TEST(TrainingLeave, KeysAndScenes) {
  struct Case {
    const char* what;
    void (InputManagerTraining::*op)();
    int tuningAfter;
    const char* scene;
  };
  const Case cases[] = {
      {"home keeps Tuning", &InputManagerTraining::HomeButton, 1, "Main"},
      {"back clears it", &InputManagerTraining::Back_, 0, "Main"},
      {"to the car selection clears it", &InputManagerTraining::returntoCarselection, 0, "Main"},
      {"retry reloads", &InputManagerTraining::retry, 1, "New Tuning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowWorld w({.tuning = 1});
    (w.imt->*c.op)();
    w.frames(1);
    // Tuning starts at 1 so that clearing it shows. The default of -1 tells a stored 0 from a
    // deleted key, so the clearing handlers must leave a real 0 behind.
    EXPECT_EQ(mh::prefs(w.engine).getInt("Tuning", -1), c.tuningAfter);
    EXPECT_EQ(w.engine.sceneName(), c.scene);
  }
}

}  // namespace
