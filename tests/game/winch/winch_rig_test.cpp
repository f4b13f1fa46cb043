// The tap-to-pull winch: a tap on a winch point pulls the truck toward it through its body,
// retargeting keeps the first line, arrival within 3.2 units ends the pull; ownership is
// asked outside "New Tuning" only.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "game/winch/Linerenderscript.h"
#include "game/winch/MoveTowardsObject.h"
#include "game/winch/winchSelect.h"
#include "game/winch/winchSystem.h"
#include "tests/common/test_world.h"

namespace {

using game::Linerenderscript;
using game::MoveTowardsObject;

// Rig's own world: flat ground, one truck, two winch points and an untagged rock. The pointers
// stay null until the scene builder fills them during the load, and they refer to objects held by
// this rig's engine, so each case makes a fresh Rig.
struct Rig : mh::test::GameWorld {
  mh::GameObject* truck = nullptr;
  mh::Rigidbody* body = nullptr;
  mh::Camera* camera = nullptr;
  game::winchSystem* registry = nullptr;
  mh::GameObject* notice = nullptr;
  std::vector<mh::GameObject*> points;

  explicit Rig(const std::string& scene, bool placedMover = false) {
    // The lambda ignores the scene name it is given and builds the same world for each, so "Game"
    // and "New Tuning" differ only in what the winch code makes of the name. It captures `this`,
    // so the Rig has to stay where it was constructed while the builder can still run.
    engine.setSceneBuilder([this, placedMover](mh::Engine& e, const std::string&, std::string&) {
      auto& ground = e.createObject("Ground");
      ground.transform().setPosition({0, -0.5f, 0});
      ground.addComponent<mh::BoxCollider>()->size = {400, 1, 400};
      auto& cam = e.createObject("Camera");
      cam.transform().setPosition({0, 30, -30});
      cam.transform().lookAt({0, 0, 20});
      camera = cam.addComponent<mh::Camera>();
      camera->isMain = true;
      truck = &e.createObject("Truck");
      truck->transform().setPosition({0, 0.6f, 0});
      truck->addComponent<mh::BoxCollider>()->size = {2, 1, 4};
      body = truck->addComponent<mh::Rigidbody>();
      body->mass = 2000;
      // Placed disabled, so a tap finds a mover already on the truck and has to switch it on.
      if (placedMover) truck->addComponent<MoveTowardsObject>()->setEnabled(false);
      notice = &e.createObject("NoWinch");
      notice->setActive(false);
      auto& reg = e.createObject("WinchSystem");
      reg.tag = "winchsystem";
      registry = reg.addComponent<game::winchSystem>();
      registry->currentCar = truck;
      registry->nowinchtext = notice;
      reg.addComponent<game::winchSelect>();
      auto& end = e.createObject("CableEnd");
      end.transform().setPosition({0, 0, 100});
      for (int k = 0; k < 2; ++k) {
        auto& p = e.createObject("WinchPoint" + std::to_string(k));
        p.tag = "winchtag";
        p.transform().setPosition({k == 0 ? -12.0f : 12.0f, 1, 30});
        p.addComponent<mh::BoxCollider>()->size = {1.5f, 2, 1.5f};
        p.addComponent<mh::Polyline>()->setEnabled(false);
        auto* l = p.addComponent<Linerenderscript>();
        l->destination = &end;
        l->setEnabled(false);
        points.push_back(&p);
      }
      // Same size, height and distance ahead as the winch points, but with no tag or line.
      auto& plain = e.createObject("Rock");
      plain.transform().setPosition({0, 1, 30});
      plain.addComponent<mh::BoxCollider>()->size = {1.5f, 2, 1.5f};
      return true;
    });
    std::string error;
    EXPECT_TRUE(engine.loadSceneNow(scene, &error)) << error;
    engine.runFrames(1);
  }

  // Press and release go in separate frames, so a tap costs two frames and a pull may already be
  // under way when this returns.
  void tapWorld(mh::Vec3 w) {
    auto& in = engine.system<mh::Input>();
    mh::Vec3 s = camera->worldToScreenPoint(w, in.screenSize());
    in.queuePointer(0, true, {s.x, s.y});
    engine.runFrames(1);
    in.queuePointer(0, false, {s.x, s.y});
    engine.runFrames(1);
  }
  void tap(int k) { tapWorld(points[static_cast<size_t>(k)]->transform().position()); }
  // Looked up afresh on each call, because a truck built without a mover has none until a tap on a
  // winch point adds one.
  MoveTowardsObject* mover() { return truck->getComponent<MoveTowardsObject>(); }
  bool lineOn(int k) { return points[static_cast<size_t>(k)]->getComponent<mh::Polyline>()->enabled(); }
};

TEST(WinchRig, WhoMayPull) {
  struct Case {
    const char* scene;
    int carWinch;
    bool pulls;
  };
  // "Car2" is 1 in every row, so only the scene and "CarWinch2" vary: with 0 the pull still works
  // in "New Tuning" but in "Game" brings up the notice instead.
  const Case cases[] = {{"New Tuning", 0, true}, {"New Tuning", 1, true}, {"Game", 1, true}, {"Game", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " CarWinch " + std::to_string(c.carWinch));
    Rig r(c.scene);
    mh::prefs(r.engine).setInt("currentcarid", 2);
    mh::prefs(r.engine).setInt("Car2", 1);
    mh::prefs(r.engine).setInt("CarWinch2", c.carWinch);
    r.tap(0);
    EXPECT_EQ(r.mover() != nullptr, c.pulls);
    EXPECT_EQ(r.lineOn(0), c.pulls);
    EXPECT_EQ(r.notice->activeSelf(), !c.pulls);
    if (!c.pulls) {
      // At 60 frames a second, 121 frames is just over two seconds.
      r.engine.runFrames(121);
      EXPECT_FALSE(r.notice->activeSelf()) << "the notice stays two seconds";
    }
  }
}

TEST(WinchRig, TapsThatHitNoWinchPointDoNothing) {
  Rig r("New Tuning");
  r.tapWorld({0, 1, 30});  // a rock
  // The camera is at (0, 30, -30), so this point is about 124 units away.
  r.tapWorld({0, 0, 90});  // ground past the ray's 100 units from this camera
  EXPECT_EQ(r.mover(), nullptr);
}

TEST(WinchRig, PullMovesTheBodyAtRestAndArrives) {
  Rig r("New Tuning");
  r.tap(0);
  ASSERT_NE(r.mover(), nullptr);
  EXPECT_FLOAT_EQ(r.mover()->speed, Linerenderscript::kPullSpeed);
  EXPECT_EQ(r.registry->logobject.get(), r.points[0]);
  mh::Vec3 before = r.body->position();
  r.engine.runFrames(30);
  float moved = mh::distance(r.body->position(), before);
  // Ten units a second for half a second is 5 units; the tolerance covers about three and a half
  // frames of pull.
  EXPECT_NEAR(moved, 10 * 30 / 60.0f, 0.6f);
  EXPECT_LT(r.body->velocity().length(), 1e-3f) << "the mover leaves no velocity behind";
  // About 32 units separate truck and point at the start, so the pull needs roughly three seconds;
  // 400 more frames leave ample time to arrive.
  r.engine.runFrames(400);
  EXPECT_FALSE(r.mover()->enabled());
  EXPECT_LE(mh::distance(r.truck->transform().position(), r.points[0]->transform().position()), 3.2f + 0.2f);
  EXPECT_FALSE(r.lineOn(0));
  EXPECT_FALSE(r.points[0]->getComponent<Linerenderscript>()->enabled());
}

TEST(WinchRig, ASecondPointRetargetsAndTheFirstLineStays) {
  Rig r("New Tuning");
  r.tap(0);
  r.engine.runFrames(10);
  MoveTowardsObject* first = r.mover();
  r.tap(1);
  // Compares addresses: a second mover would leave two pulls competing for one body.
  EXPECT_EQ(r.mover(), first) << "one mover per truck, reused";
  EXPECT_EQ(r.mover()->target.get(), r.points[1]);
  r.engine.runFrames(600);
  EXPECT_FALSE(r.mover()->enabled());
  EXPECT_FALSE(r.lineOn(1));
  // Arrival switches off the line of the current target only, so the abandoned point keeps its
  // line.
  EXPECT_TRUE(r.lineOn(0));
}

TEST(WinchRig, ATruckAlreadyThereDoesNotMove) {
  Rig r("New Tuning");
  // This offset is about 2.5 units long, inside the 3.2 arrival distance. The truck's nose also
  // overlaps the point's box by 0.25, so the body must settle before `at` is read, or that shift
  // would count as a pull.
  r.body->moveTo(r.points[0]->transform().position() + mh::Vec3{0, -0.4f, -2.5f}, mh::Quat{});
  r.engine.runFrames(40);  // settled on the ground
  mh::Vec3 at = r.body->position();
  r.tap(0);
  EXPECT_FALSE(r.mover()->enabled());
  EXPECT_FALSE(r.lineOn(0));
  EXPECT_LT(mh::distance(r.body->position(), at), 0.05f);
}

TEST(WinchRig, AMoverPlacedInTheSceneKeepsItsSpeed) {
  Rig r("New Tuning", /*placedMover=*/true);
  r.tap(0);
  EXPECT_TRUE(r.mover()->enabled());
  // The rig sets no speed, so 1 is the component's own starting value; a mover added by the tap
  // would have kPullSpeed.
  EXPECT_FLOAT_EQ(r.mover()->speed, 1);
}

TEST(WinchRig, KeyVPutsThePointAheadOfTheTruck) {
  Rig r("New Tuning");
  // Selects the point directly instead of by a tap, so no pull starts and the truck stays put
  // while the key is handled.
  r.registry->logobject = r.points[1];
  r.engine.system<mh::Input>().queueKey("v", true);
  r.engine.runFrames(1);
  mh::Vec3 want = r.truck->transform().position() + r.truck->transform().forward() * 15;
  EXPECT_LT(mh::distance(r.points[1]->transform().position(), want), 1e-3f);
}

}  // namespace
