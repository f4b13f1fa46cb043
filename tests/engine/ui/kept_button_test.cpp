// A button on a root kept across scene loads whose call targets an object of the old scene:
// once that scene is gone, a click warns and does nothing (the target is freed, so touching
// it would be a use after free).
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "ui_test_support.h"

namespace mh {
namespace {

class Counter : public Component {
 public:
  int clicks = 0;
  void Hit() { ++clicks; }
  static void describe(TypeBuilder<Counter>& t) {
    t.field("clicks", &Counter::clicks);
    t.action("Hit", &Counter::Hit);
  }
};

int warningsContaining(const Log& log, const std::string& part) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.level == LogLevel::Warning && l.text.find(part) != std::string::npos;
  return n;
}

TEST(KeptButton, ATargetLeftInTheOldSceneWarnsOnClickAndDoesNothing) {
  test::UiWorld w;
  w.engine.registry().add<Counter>("Counter");
  w.canvas->keepAcrossScenes();
  // Two calls: one into the scene that goes, one on the kept root itself.
  std::string err;
  ASSERT_TRUE(
      loadSceneText(w.engine, "Old", R"({"objects": [{"name": "Target", "components": [{"type": "Counter"}]}]})", &err))
      << err;
  GameObject& b = w.rect("Button", {0, 0}, {200, 100});
  b.addComponent<Image>();
  b.addComponent<Counter>();
  auto* button = b.addComponent<Button>();
  button->onClick.push_back({w.engine.findPath("/Target"), "Counter", "Hit", "", ""});
  button->onClick.push_back({&b, "Counter", "Hit", "", ""});
  auto* old = w.engine.findPath("/Target")->getComponent<Counter>();

  // While the old scene is there, a tap reaches both.
  auto tap = [&] {
    w.input->queueTouch(0, TouchPhase::Began, {640, 360});
    w.engine.frame(1.0f / 60);
    w.input->queueTouch(0, TouchPhase::Ended, {640, 360});
    w.engine.frame(1.0f / 60);
  };
  tap();
  EXPECT_EQ(old->clicks, 1);
  EXPECT_EQ(b.getComponent<Counter>()->clicks, 1);

  ASSERT_TRUE(loadSceneText(w.engine, "New", R"({"objects": [{"name": "Other"}]})", &err)) << err;
  ASSERT_EQ(w.engine.findPath("/Target"), nullptr);
  w.engine.log().clear();
  tap();
  EXPECT_EQ(warningsContaining(w.engine.log(), "Counter.Hit: its target is gone"), 1);
  // The call on the kept root still runs.
  EXPECT_EQ(b.getComponent<Counter>()->clicks, 2);
}

}  // namespace
}  // namespace mh
