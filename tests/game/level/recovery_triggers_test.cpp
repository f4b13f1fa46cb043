// The small level helpers: an object put back at its first pose, a flash image made
// transparent when shown, and the tutorial trigger of level 0 (only "Player" fires it,
// once, also when two truck colliders arrive in the same step; a scene with it and no
// winch controls does not load).
#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui.h"
#include "game/level/SelfDestroy.h"
#include "game/level/Set_fallPos.h"
#include "game/level/Tutscript.h"
#include "game/winch/WinchUI.h"
#include "tests/common/test_world.h"

namespace {

using namespace game;

// Each case builds a fresh log whose Set_fallPos is added before the world is finished, so the
// build itself is the first switch-on. Every later off-and-on pair must then undo whatever move
// and turn came before it.
TEST(SetFallPos, EverySwitchOnReturnsToThePoseOfTheFirstOne) {
  struct Case {
    const char* what;
    mh::Vec3 movedTo;
    mh::Vec3 turned;
    int cycles;
  };
  const Case cases[] = {
      {"moved and turned, once", {4, -20, 9}, {0, 90, 30}, 1},
      {"moved again between switch-ons", {1, 2, 3}, {10, 0, 0}, 3},
      {"not moved at all", {2, 1, 5}, {0, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mh::test::GameWorld w;
    w.begin();
    auto& log = w.make("Log");
    log.transform().setPosition({2, 1, 5});
    log.transform().setEulerAngles({0, 15, 0});
    auto* fall = log.addComponent<Set_fallPos>();
    w.end({&log});
    // The first switch-on leaves it where it is.
    EXPECT_EQ(log.transform().position(), (mh::Vec3{2, 1, 5}));
    EXPECT_EQ(fall->i, 1);
    // The rotation is read back from the transform once the world is built, so later poses are
    // compared with what the engine holds, not with the Euler angles passed in.
    const mh::Quat first = log.transform().rotation();
    for (int k = 0; k < c.cycles; ++k) {
      // The height grows by k, so each cycle returns from a different place: in the second case y
      // is 2, then 3, then 4.
      log.transform().setPosition(c.movedTo + mh::Vec3{0, static_cast<float>(k), 0});
      log.transform().setEulerAngles(c.turned);
      log.setActive(false);
      log.setActive(true);
      EXPECT_LT(mh::distance(log.transform().position(), {2, 1, 5}), 1e-5f);
      // A dot product of 0.9999 leaves about 0.8 degrees between the two forward directions, far
      // less than the 15 to 75 degrees of yaw by which the cases turn the log away.
      EXPECT_GT(std::abs(mh::dot(log.transform().rotation() * mh::Vec3::forward(), first * mh::Vec3::forward())),
                0.9999f);
    }
  }
}

TEST(SelfDestroy, ShowingMakesTheImageTransparentAndDeactivateHidesIt) {
  mh::test::GameWorld w;
  w.begin();
  // Built switched off, so the colour given below is in place before the image is shown for the
  // first time.
  auto& flash = w.make("Flash", nullptr, false);
  auto* img = flash.addComponent<mh::Image>();
  auto* sd = flash.addComponent<SelfDestroy>();
  w.end({&flash});
  img->color = {1, 0.8f, 0.2f, 1};
  flash.setActive(true);
  EXPECT_EQ(img->color, (mh::Color{0, 0, 0, 0}));
  img->color = {1, 1, 1, 1};  // an animation brings it back
  // Hiding and showing once more proves that the clearing belongs to every showing, not just to
  // the first.
  sd->deactivate();
  EXPECT_FALSE(flash.activeSelf());
  flash.setActive(true);
  EXPECT_EQ(img->color, (mh::Color{0, 0, 0, 0}));
}

// A trigger with the tutorial trigger on it, the winch controls it calls, and bodies that
// can be moved into it.
struct TriggerScene : mh::test::GameWorld {
  Tutscript* ts = nullptr;
  WinchUI* ui = nullptr;
  mh::GameObject* trigger = nullptr;
  mh::Text* text = nullptr;
  std::vector<mh::GameObject*> bodies;

  // Everything is wired between begin() and end(), because the trigger needs the winch controls to
  // be there when the scene is completed. Each tag makes one body, in the same order.
  explicit TriggerScene(std::vector<std::string> tags) {
    begin();
    trigger = &make("TutorialTrigger");
    auto* box = trigger->addComponent<mh::BoxCollider>();
    box->isTrigger = true;
    // The box reaches 2 m each way from the trigger's centre, which leaves room for two bodies
    // side by side.
    box->size = {4, 4, 4};
    ts = trigger->addComponent<Tutscript>();
    auto& controls = make("WinchControls");
    ui = controls.addComponent<WinchUI>();
    auto& label = make("Label", &controls);
    text = label.addComponent<mh::Text>();
    ui->tutorialtext = text;
    // The hand starts switched off, so finding it on later shows that the hint was asked for.
    ui->HandObject = &make("Hand", &controls, false);
    ui->tutrltrigger = trigger;
    // Only top-level objects are listed; the label and the hand come in as children of the
    // controls.
    std::vector<mh::GameObject*> roots{trigger, &controls};
    for (size_t k = 0; k < tags.size(); ++k) {
      auto& b = make("Body" + std::to_string(k));
      b.tag = tags[k];
      // Two bodies stand at x = -1 and x = 0.5. Their 1 m boxes span -1.5 to -0.5 and 0 to 1, so
      // they do not touch each other, and z = -10 keeps them clear of the trigger until driveIn().
      b.transform().setPosition({static_cast<float>(k) * 1.5f - 1, 0, -10});
      b.addComponent<mh::BoxCollider>()->size = {1, 1, 1};
      b.addComponent<mh::Rigidbody>()->setKinematic(true);
      bodies.push_back(&b);
      roots.push_back(&b);
    }
    end(roots);
    engine.system<mh::PhysicsWorld>().setGravity({0, 0, 0});
    frames(1);
  }
  // Moves every body into the trigger between two steps.
  void driveIn() {
    // The shift is relative: from z = -10 it ends at z = 0, inside the trigger. Bodies must be
    // taken back before a second call, or they would pass on to z = 10.
    for (auto* b : bodies) b->transform().setPosition(b->transform().position() + mh::Vec3{0, 0, 10});
    frames(2);
  }
};

TEST(Tutscript, OnlyAPlayerFiresItAndTwoPlayerCollidersInOneStepAskForTheHintOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> tags;
    bool fires;
  };
  const Case cases[] = {
      {"another tag", {"Untagged"}, false},
      {"a fail-zone tag", {"SceneCollider"}, false},
      {"the truck", {"Player"}, true},
      {"two truck colliders in the same step", {"Player", "Player"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerScene s(c.tags);
    // The static pointer must follow the newest scene, since each case builds its own trigger.
    EXPECT_EQ(Tutscript::ts, s.ts);
    s.ui->Textassign("");
    s.driveIn();
    EXPECT_EQ(s.ts->take, c.fires);
    // Firing also switches the trigger object off, which is why it has to be switched on again
    // below.
    EXPECT_EQ(s.trigger->activeSelf(), !c.fires);
    EXPECT_EQ(s.text->text, c.fires ? "USE WINCH" : "");
    EXPECT_EQ(s.ui->HandObject->activeSelf(), c.fires);
    if (!c.fires) continue;
    // Shown again (the scene may switch it on): `take` keeps it from firing a second time.
    s.ui->Textassign("later");
    s.ui->take = false;  // even if the controls would show the hint again
    // With the bodies back outside before the trigger returns, the next driveIn() is a real new
    // entry and not an overlap that was there all along.
    for (auto* b : s.bodies) b->transform().setPosition(b->transform().position() + mh::Vec3{0, 0, -10});
    s.frames(2);
    s.trigger->setActive(true);
    s.driveIn();
    // A second firing would have replaced this text with "USE WINCH".
    EXPECT_EQ(s.text->text, "later");
  }
}

TEST(Tutscript, ASceneWithTheTriggerAndNoWinchControlsDoesNotLoad) {
  mh::test::GameWorld w;
  const char* without = R"({"scene": "Game", "objects": [
    {"name": "Levels", "children": [{"name": "TutorialTrigger", "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "Tutscript"}]}]}]})";
  w.engine.beginBuild();
  mh::SceneLoadResult r = mh::buildSceneFromJson(w.engine, without, "game.json");
  w.engine.endBuild(r.roots);
  EXPECT_FALSE(r.ok);
  // The message has to lead to the mistake: the scene's file name, the path of the object, the
  // component on it and the type it could not find.
  const std::string& error = r.error;
  EXPECT_NE(error.find("game.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/Levels/TutorialTrigger"), std::string::npos) << error;
  EXPECT_NE(error.find("Tutscript"), std::string::npos) << error;
  EXPECT_NE(error.find("WinchUI"), std::string::npos) << error;

  // The same trigger together with a WinchUI, whose references all point at the one object H. That
  // this loads shows the refusal above came from the absent controls and not from the trigger's
  // own JSON.
  const char* with = R"({"scene": "Game", "objects": [
    {"name": "Levels", "children": [{"name": "TutorialTrigger", "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "Tutscript"}]}]},
    {"name": "WinchControls", "components": [{"type": "WinchUI", "fields": {
      "HandObject": "/H", "hand3d": "/H", "hand3dv2": "/H", "hand3dv3": "/H", "accelratehand": "/H",
      "tutorialtext": "/H"}}]},
    {"name": "H", "components": [{"type": "Text"}]}]})";
  std::string err;
  EXPECT_TRUE(mh::loadSceneText(w.engine, "Game", with, &err)) << err;
}

}  // namespace
