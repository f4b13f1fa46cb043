// The training yard's drill: what it says by where the truck's hitch stands in the zone,
// that the tow button starts a tow only there, and how the drop-off and the clock end it.
#include <gtest/gtest.h>

#include "game/tow/TowDrill.h"
#include "tow_fixture.h"

namespace {

using game::TowDrill;
using towtest::TowWorld;

struct Drill : TowWorld {
  Drill() : TowWorld(Options{.drill = true}) {}
  TowDrill& drill() { return *drillComp; }
  // The truck's hitch `along` metres from the parking point, away from the car.
  void parkAt(float along) {
    mh::Vec3 p = zoneObjs[0]->transform().position() + mh::Vec3{0, -0.4f, 2.2f + along};
    truckBody->moveTo(p, mh::Quat{});
    frames(3);
  }
};

TEST(TowDrill, MessageByWhereTheHitchStands) {
  struct Case {
    const char* what;
    float along;
    mh::Handle<mh::GameObject> game::InputManagerTraining::*shown;
    bool towButton;
  };
  const Case cases[] = {
      {"too far", 1.2f, &game::InputManagerTraining::toofartxt, false},
      {"on the marker", 0.1f, &game::InputManagerTraining::towtxt, true},
      {"too close", -1.2f, &game::InputManagerTraining::tooclosetxt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drill w;
    EXPECT_TRUE(w.imt->reachtimetxt->activeSelf()) << "before the first visit: the time to beat";
    w.parkAt(c.along);
    ASSERT_TRUE(w.zone().towcarenable);
    EXPECT_TRUE(((*w.imt).*c.shown)->activeSelf());
    EXPECT_EQ(w.imt->TowButton->activeSelf(), c.towButton);
    // Driving off again takes "tow now" and its button with it.
    w.parkIn(-1);
    EXPECT_FALSE(w.imt->towtxt->activeSelf());
    EXPECT_FALSE(w.imt->TowButton->activeSelf());
  }
}

TEST(TowDrill, TheTowButtonStartsATowOnlyInTheZone) {
  Drill w;
  // As the button does: the drill's handler and the controller's towcar() in one click.
  w.drill().towpressed();
  w.imt->towcar();
  w.frames(1);
  EXPECT_FALSE(w.zone().towcar);
  EXPECT_FALSE(w.zone().massTaken());

  w.parkAt(0);
  w.drill().towpressed();
  w.imt->towcar();
  w.frames(1);
  EXPECT_TRUE(w.zone().towcar) << "the zone consumes the press and keeps the tow";
  EXPECT_FLOAT_EQ(w.truckBody->mass, game::ToeEnable::kTowingMass);
  EXPECT_TRUE(w.imt->TakeReversetxt->activeSelf());
  w.drill().towpressed();  // a second press starts nothing more
  w.frames(1);
  w.parkIn(-1);
  w.imt->towcar();
  w.frames(1);
  EXPECT_FALSE(w.zone().towcar);
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
}

TEST(TowDrill, TheCarAtTheDropOffFinishesTheTraining) {
  Drill w;
  w.startTow();
  w.frames(5);
  EXPECT_FALSE(w.drill().finished) << "the drop-off is far from the car";
  w.dropoff->transform().setPosition(w.cars[0]->transform().position() + mh::Vec3{1, 0, 1});
  w.frames(1);
  EXPECT_TRUE(w.drill().finished);
  EXPECT_FALSE(w.zone().towcar);
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
  EXPECT_TRUE(w.imt->Towfinishtxt->activeSelf());
  EXPECT_FALSE(w.imt->TrainingCompleteUI->activeSelf());
  w.frames(static_cast<int>(w.drill().completeDelay * 60) + 2);
  EXPECT_TRUE(w.imt->TrainingCompleteUI->activeSelf());
  EXPECT_FALSE(w.imt->DrivingUI->activeSelf());
}

TEST(TowDrill, RunningOutOfTimeReleasesTheTow) {
  Drill w;
  w.startTow();
  w.drill().timeLeft = 0.01f;
  w.frames(2);
  EXPECT_TRUE(w.drill().finished);
  EXPECT_FALSE(w.zone().towcar);
  EXPECT_FLOAT_EQ(w.truckBody->mass, TowWorld::kTruckMass);
  EXPECT_TRUE(w.imt->reachtimetxt->activeSelf());
  EXPECT_EQ(w.imt->reachtimetxt->getComponentInChildren<mh::Text>(true)->text, w.drill().outOfTimeText);
  EXPECT_FALSE(w.imt->TrainingCompleteUI->activeSelf());
}

}  // namespace
