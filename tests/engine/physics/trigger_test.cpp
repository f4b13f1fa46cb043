#include "tests/engine/physics/physics_fixture.h"

namespace mh::test {
namespace {

// A trigger "Zone" (2 x 2 x 2 at the origin) and a dynamic "Crate" that gravity-free slides
// through it along +X at 3 m/s, starting at x = -3.
class TriggerTest : public PhysicsFixture {
 protected:
  std::vector<std::string> log;
  GameObject* zone = nullptr;
  GameObject* crate = nullptr;
  void SetUp() override {
    world().setGravity({0, 0, 0});
    zone = &box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone->addComponent<TriggerLog>()->out = &log;
    crate = &box("Crate", {-3, 0, 0}, {1, 1, 1}, 5);
    crate->tag = "Player";
    crate->addComponent<TriggerLog>()->out = &log;
    crate->getComponent<Rigidbody>()->setVelocity({3, 0, 0});
  }
  // Runs until the crate is well inside the zone.
  void driveIn() { steps(40); }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  long count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }
};

TEST_F(TriggerTest, EnterStayExitOncePerStepOnBothObjects) {
  steps(200);  // through and out the other side
  std::vector<std::string> v = take();
  EXPECT_EQ(count(v, "Zone enter Crate"), 1);
  EXPECT_EQ(count(v, "Crate enter Zone"), 1);
  EXPECT_EQ(count(v, "Zone exit Crate"), 1);
  EXPECT_EQ(count(v, "Crate exit Zone"), 1);
  long stays = count(v, "Zone stay Crate");
  // Inside for about (2 + 1) m at 3 m/s: ~60 steps, one stay each.
  EXPECT_GT(stays, 50);
  EXPECT_LT(stays, 70);
  EXPECT_EQ(stays, count(v, "Crate stay Zone"));
  auto first = [&](const std::string& s) { return std::find(v.begin(), v.end(), s) - v.begin(); };
  EXPECT_LT(first("Zone enter Crate"), first("Zone stay Crate"));
  EXPECT_LT(first("Zone stay Crate"), first("Zone exit Crate"));
  // Nothing pushed the crate: a trigger has no contact response.
  EXPECT_NEAR(crate->getComponent<Rigidbody>()->velocity().x, 3, 1e-3f);
}

TEST_F(TriggerTest, SeveralContactPointsAndPartsGiveOneCallPerColliderPair) {
  // The crate gets a second box as a child: two pairs, each called once per step.
  box("Bumper", {-2.2f, 0, 0}, {0.6f, 0.6f, 0.6f}, 0, false, crate);
  driveIn();
  std::vector<std::string> v = take();
  EXPECT_EQ(count(v, "Zone enter Crate"), 1);
  EXPECT_EQ(count(v, "Zone enter Bumper"), 1);
  // The bumper's calls go to its own object and to the body's object (the crate).
  EXPECT_EQ(count(v, "Crate enter Zone"), 2);
  steps(1);
  v = take();
  EXPECT_EQ(count(v, "Zone stay Crate"), 1);
  EXPECT_EQ(count(v, "Zone stay Bumper"), 1);
}

struct LeaveCase {
  const char* name;
  bool actOnZone;  // else on the crate
  enum Act { Deactivate, DisableCollider, Destroy } act;
};

class Leaving : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, EitherSideGoingAwayEndsThePairWithOneExit) {
  const LeaveCase& c = GetParam();
  driveIn();
  ASSERT_EQ(count(take(), "Zone enter Crate"), 1);
  GameObject& target = c.actOnZone ? *zone : *crate;
  GameObject& other = c.actOnZone ? *crate : *zone;
  std::string otherHears = other.name + " exit " + target.name;
  std::string otherStays = other.name + " stay " + target.name;
  std::string otherEnters = other.name + " enter " + target.name;
  switch (c.act) {
    case LeaveCase::Deactivate:
      target.setActive(false);
      steps(1);
      break;
    case LeaveCase::DisableCollider:
      target.getComponent<Collider>()->setEnabled(false);
      steps(1);
      break;
    case LeaveCase::Destroy:
      engine->destroy(target);
      steps(1);  // destroyed at the end of this frame: the exit comes then
      break;
  }
  std::vector<std::string> v = take();
  EXPECT_EQ(count(v, otherHears), 1) << c.name;
  // A destroy waits for the end of the frame, so that frame's step still saw the pair.
  EXPECT_EQ(count(v, otherStays), c.act == LeaveCase::Destroy ? 1 : 0) << c.name;
  steps(5);
  v = take();
  EXPECT_EQ(count(v, otherHears), 0) << c.name << ": a second exit";
  EXPECT_EQ(count(v, otherStays), 0) << c.name;
  if (c.act != LeaveCase::Destroy) {
    // Back on: a fresh enter, then stays.
    target.setActive(true);
    target.getComponent<Collider>()->setEnabled(true);
    if (&target == crate) crate->getComponent<Rigidbody>()->moveTo({0, 0, 0}, Quat::identity());
    steps(2);
    v = take();
    EXPECT_EQ(count(v, otherEnters), 1) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Leaving,
                         ::testing::Values(LeaveCase{"deactivate_zone", true, LeaveCase::Deactivate},
                                           LeaveCase{"deactivate_crate", false, LeaveCase::Deactivate},
                                           LeaveCase{"disable_zone_collider", true, LeaveCase::DisableCollider},
                                           LeaveCase{"disable_crate_collider", false, LeaveCase::DisableCollider},
                                           LeaveCase{"destroy_zone", true, LeaveCase::Destroy},
                                           LeaveCase{"destroy_crate", false, LeaveCase::Destroy}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, DisabledComponentsStillHearAndTagsFilterInTheReceiver) {
  auto* picky = zone->addComponent<TriggerLog>();
  picky->out = &log;
  picky->onlyTag = "Enemy";
  zone->getComponent<TriggerLog>()->setEnabled(false);
  driveIn();
  std::vector<std::string> v = take();
  // The disabled first logger still hears; the picky one ignores a "Player".
  EXPECT_EQ(count(v, "Zone enter Crate"), 1);
  crate->tag = "Enemy";
  box("Other", {-3, 0, 3}, {1, 1, 1}, 1);
  steps(1);
  v = take();
  EXPECT_EQ(count(v, "Zone stay Crate"), 2);
}

TEST_F(TriggerTest, StaticThingsDoNotTriggerEachOther) {
  box("Rock", {0.5f, 0, 0}, {1, 1, 1});  // a static box inside the static trigger
  steps(3);
  for (const std::string& s : take()) EXPECT_EQ(s.find("Rock"), std::string::npos) << s;
}

// Deactivates the crate from inside its own enter call: its exit must follow once, in a
// later step, and no stay may be delivered in between.
class SwitchOffOnEnter : public Component {
 public:
  GameObject* victim = nullptr;
  void onTriggerEnter(Collider&) override {
    if (victim) victim->setActive(false);
  }
};

TEST_F(TriggerTest, SwitchingOffInsideACallbackEndsThePairCleanly) {
  zone->addComponent<SwitchOffOnEnter>()->victim = crate;
  driveIn();
  std::vector<std::string> v = take();
  EXPECT_EQ(count(v, "Zone enter Crate"), 1);
  EXPECT_EQ(count(v, "Zone exit Crate"), 1);
  EXPECT_EQ(count(v, "Zone stay Crate"), 0);
}

}  // namespace
}  // namespace mh::test
