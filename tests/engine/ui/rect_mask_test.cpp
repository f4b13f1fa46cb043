// A masked strip: what lies outside the mask's rectangle takes no touch, what lies inside
// does, and nested masks clip to their overlap.
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace mh {
namespace {

using test::UiWorld;

TEST(RectMask, ButtonsOutsideTheViewportTakeNoTouch) {
  UiWorld w;
  GameObject& view = w.rect("View", {0, 0}, {400, 200});  // x 440..840 on a 1280 screen
  view.addComponent<RectMask>();
  GameObject& strip = w.rect("Strip", {0, 0}, {400, 200}, &view);
  GameObject& inside = w.rect("Inside", {0, 0}, {100, 100}, &strip);
  GameObject& outside = w.rect("Outside", {450, 0}, {100, 100}, &strip);  // x 1040..1140
  GameObject& half = w.rect("Half", {200, 0}, {100, 100}, &strip);        // x 790..890
  Button* in = inside.addComponent<Button>();
  Button* out = outside.addComponent<Button>();
  Button* h = half.addComponent<Button>();

  auto ui = collectUi(w.engine, {1280, 720});
  const struct {
    Vec2 at;
    Button* expected;
  } rows[] = {
      {{640, 360}, in},        // inside the mask
      {{1090, 360}, nullptr},  // over a button the mask hides
      {{820, 360}, h},         // over the shown half
      {{860, 360}, nullptr},   // over the hidden half
  };
  for (const auto& r : rows) EXPECT_EQ(buttonAt(ui, r.at), r.expected) << r.at.x;
  (void)out;
}

TEST(RectMask, NestedMasksClipToTheirOverlap) {
  UiWorld w;
  GameObject& a = w.rect("A", {0, 0}, {400, 200});  // x 440..840
  a.addComponent<RectMask>();
  GameObject& b = w.rect("B", {150, 0}, {300, 200}, &a);  // x 640..940
  b.addComponent<RectMask>();
  GameObject& c = w.rect("C", {0, 0}, {600, 100}, &b);
  auto ui = collectUi(w.engine, {1280, 720});
  for (const auto& e : ui)
    if (e.object == &c) {
      EXPECT_TRUE(e.masked);
      EXPECT_FLOAT_EQ(e.clip.x, 640);
      EXPECT_FLOAT_EQ(e.clip.w, 200);
    }
}

}  // namespace
}  // namespace mh
