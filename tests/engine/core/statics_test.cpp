// Statics a class publishes, named where it describes itself: a new launch puts the handed-on
// values back and leaves the instances to their components; a second set swaps in whole.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace mh {
namespace {

struct Published : Component {
  static inline Published* self = nullptr;
  static inline std::string tag = "start";
  static inline bool pressed = false;
  static void describe(TypeBuilder<Published>& t) {
    t.staticInstance("self", &Published::self);
    t.staticValue("tag", &Published::tag, std::string("start"));
    t.staticValue("pressed", &Published::pressed);
  }
};

struct StaticsTest : ::testing::Test {
  Registry registry;
  Published live;  // stands in for the component that published itself
  StaticsTest() { registry.add<Published>("Published"); }
  ~StaticsTest() override {
    Published::self = nullptr;
    Published::tag = "start";
    Published::pressed = false;
  }
};

TEST_F(StaticsTest, TheRegistryListsThemAndANewLaunchResetsOnlyTheValues) {
  std::vector<std::string> names;
  for (const StaticInfo* s : registry.statics()) names.push_back(s->name + (s->instance ? " (instance)" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"Published.self (instance)", "Published.tag", "Published.pressed"}));

  Published::self = &live;
  Published::tag = "coins";
  Published::pressed = true;
  registry.resetStatics();
  EXPECT_EQ(Published::self, &live);  // its component clears it as it goes
  EXPECT_EQ(Published::tag, "start");
  EXPECT_FALSE(Published::pressed);
}

TEST_F(StaticsTest, ASecondSetSwapsInWholeAndHandsTheFirstBackUntouched) {
  Published::self = &live;
  Published::tag = "coins";
  Published::pressed = true;
  StaticSet second(registry);
  second.swap();
  // The second game starts as a fresh program would.
  EXPECT_EQ(Published::self, nullptr);
  EXPECT_EQ(Published::tag, "start");
  EXPECT_FALSE(Published::pressed);
  for (const StaticInfo* s : registry.statics()) EXPECT_TRUE(s->atStart()) << s->name;
  Published other;
  Published::self = &other;
  Published::tag = "winch";
  second.swap();
  EXPECT_EQ(Published::self, &live);
  EXPECT_EQ(Published::tag, "coins");
  EXPECT_TRUE(Published::pressed);
  // The second game's own come back on its next turn.
  second.swap();
  EXPECT_EQ(Published::self, &other);
  EXPECT_EQ(Published::tag, "winch");
  EXPECT_FALSE(Published::pressed);
  second.swap();
}

}  // namespace
}  // namespace mh
