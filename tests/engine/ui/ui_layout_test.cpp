// Where rectangles land on the screen: anchors, pivots, offsets, canvas scaling on landscape
// and portrait screens, nesting and scale; and the drawing order the renderer relies on.
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace mh {
namespace {

using test::UiWorld;

struct LayoutCase {
  const char* name;
  Vec2 screen;
  float match;
  Vec3 anchorMin, anchorMax, pivot;
  Vec2 pos, size;
  UiRect expected;
};

TEST(UiLayout, RectangleOnScreenFromAnchorsPivotOffsetAndCanvasScale) {
  const Vec3 c{0.5f, 0.5f, 0};
  const LayoutCase cases[] = {
      {"centred at reference size", {1280, 720}, 0.5f, c, c, c, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"twice the reference: twice the size", {2560, 1440}, 0.5f, c, c, c, {0, 0}, {100, 50}, {1180, 670, 200, 100}},
      {"offset in reference pixels, scaled", {2560, 1440}, 0.5f, c, c, c, {10, 20}, {100, 50}, {1200, 710, 200, 100}},
      {"stretched with a margin", {1280, 720}, 0.5f, {0, 0, 0}, {1, 1, 0}, c, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
      {"bottom-left corner",
       {1280, 720},
       0.5f,
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {30, 40},
       {100, 100},
       {30, 40, 100, 100}},
      {"top-right corner, pivot top-right",
       {1280, 720},
       0.5f,
       {1, 1, 0},
       {1, 1, 0},
       {1, 1, 0},
       {-10, -10},
       {200, 80},
       {1070, 630, 200, 80}},
      // Portrait: width ratio 0.5625 and height ratio 1.78 meet at 1 on the log scale.
      {"portrait phone, balanced match", {720, 1280}, 0.5f, c, c, c, {0, 0}, {100, 50}, {310, 615, 100, 50}},
      {"portrait phone, match width", {720, 1280}, 0.0f, c, c, c, {0, 0}, {160, 80}, {315, 617.5f, 90, 45}},
      {"portrait phone, match height", {720, 1280}, 1.0f, c, c, c, {0, 0}, {90, 45}, {280, 600, 160, 80}},
      {"top strip stretched across a portrait screen",
       {720, 1280},
       0.5f,
       {0, 1, 0},
       {1, 1, 0},
       {0.5f, 1, 0},
       {0, 0},
       {0, 100},
       {0, 1180, 720, 100}},
      {"negative size clamps to nothing", {1280, 720}, 0.5f, c, c, c, {0, 0}, {-50, 10}, {640, 355, 0, 10}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    UiWorld w(k.screen, {1280, 720}, k.match);
    GameObject& o = w.rect("r", k.pos, k.size, nullptr, k.anchorMin, k.anchorMax, k.pivot);
    UiRect r = w.rectOf(o);
    EXPECT_NEAR(r.x, k.expected.x, 1e-3);
    EXPECT_NEAR(r.y, k.expected.y, 1e-3);
    EXPECT_NEAR(r.w, k.expected.w, 1e-3);
    EXPECT_NEAR(r.h, k.expected.h, 1e-3);
  }
}

TEST(UiLayout, ChildrenPlaceInsideTheirParentAndFollowItsScale) {
  UiWorld w;
  // The left half of the screen, with a centred child and a grandchild in its top-left.
  GameObject& half = w.rect("half", {0, 0}, {0, 0}, nullptr, {0, 0, 0}, {0.5f, 1, 0});
  GameObject& child = w.rect("child", {0, 0}, {100, 50}, &half);
  GameObject& corner = w.rect("corner", {5, -5}, {20, 20}, &child, {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
  EXPECT_EQ(w.rectOf(half), (UiRect{0, 0, 640, 720}));
  EXPECT_EQ(w.rectOf(child), (UiRect{270, 335, 100, 50}));
  EXPECT_EQ(w.rectOf(corner), (UiRect{275, 360, 20, 20}));

  // Scaling the child grows it about its pivot, and its children's sizes and offsets too.
  child.transform().setLocalScale({2, 2, 1});
  EXPECT_EQ(w.rectOf(child), (UiRect{220, 310, 200, 100}));
  EXPECT_EQ(w.rectOf(corner), (UiRect{230, 360, 40, 40}));

  // Moving the transform moves the rectangle: components animate buttons this way.
  child.transform().setLocalPosition({100, 0, 0});
  EXPECT_EQ(w.rectOf(child).x, 320);

  // A plain object (no rectangle transform) fills its parent.
  GameObject& plain = w.engine.createObject("plain", &child);
  EXPECT_EQ(w.rectOf(plain), w.rectOf(child));
}

TEST(UiLayout, ObjectsOutsideACanvasHaveNoRectangle) {
  UiWorld w;
  GameObject& loose = w.engine.createObject("loose");
  UiRect r;
  EXPECT_FALSE(screenRect(loose, {1280, 720}, r));
  EXPECT_EQ(canvasOf(loose), nullptr);
}

TEST(UiLayout, DrawingOrderIsCanvasSortOrderThenSceneOrderAndSkipsHiddenObjects) {
  UiWorld w;
  GameObject& a = w.rect("a", {0, 0}, {10, 10});
  GameObject& hidden = w.rect("hidden", {0, 0}, {10, 10});
  w.rect("underHidden", {0, 0}, {10, 10}, &hidden);
  GameObject& b = w.rect("b", {0, 0}, {10, 10});
  GameObject& top = w.engine.createObject("TopCanvas");
  top.addComponent<Canvas>()->sortOrder = 5;
  GameObject& t = w.rect("t", {0, 0}, {10, 10}, &top);
  // A canvas made first but sorted after the other draws last.
  GameObject& bottomCanvas = w.engine.createObject("BottomCanvas");
  bottomCanvas.addComponent<Canvas>()->sortOrder = -1;
  GameObject& u = w.rect("u", {0, 0}, {10, 10}, &bottomCanvas);
  hidden.setActive(false);

  std::vector<std::string> names;
  for (const auto& e : collectUi(w.engine, {1280, 720})) names.push_back(e.object->name);
  EXPECT_EQ(names, (std::vector<std::string>{"BottomCanvas", "u", "Canvas", "a", "b", "TopCanvas", "t"}));
  (void)a, (void)b, (void)t, (void)u;
}

}  // namespace
}  // namespace mh

namespace mh {
namespace {

// "expand" fits the whole reference rectangle on the screen: a landscape layout on a
// portrait phone shrinks instead of spilling over its edges; "shrink" covers the screen.
TEST(UiLayout, ScreenMatchModesFitOrCoverTheReference) {
  const struct {
    const char* mode;
    Vec2 screen;
    float scale;
  } rows[] = {
      {"expand", {720, 1280}, 0.5625f},
      {"expand", {1280, 720}, 1.0f},
      {"expand", {2560, 1080}, 1.5f},
      {"shrink", {720, 1280}, 1280.0f / 720.0f},
      {"blend", {720, 1280}, 1.0f},
      // "orient" turns the reference with the screen: the same scale held either way, and the
      // narrower of the two fits on an odd shape (a 4:3 tablet, a tall phone).
      {"orient", {1280, 720}, 1.0f},
      {"orient", {720, 1280}, 1.0f},
      {"orient", {1024, 768}, 0.8f},
      {"orient", {1080, 2400}, 1.5f},
      {"orient", {2400, 1080}, 1.5f},
  };
  for (const auto& r : rows) {
    Canvas c;
    c.screenMatchMode = r.mode;
    EXPECT_NEAR(canvasScale(c, r.screen), r.scale, 1e-4f) << r.mode << " " << r.screen.x << "x" << r.screen.y;
  }
}

// A portrait placement takes over only on a screen taller than wide, and the transform's own
// position still moves the rectangle there (a strip scrolled by a component keeps scrolling).
TEST(UiLayout, PortraitPlacementAppliesOnTallScreensOnly) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{720, 1280}}) {
    test::UiWorld w(screen);
    w.canvas->getComponent<Canvas>()->screenMatchMode = "orient";
    GameObject& o = w.rect("Panel", {10, 0}, {400, 100});
    auto* rt = o.getComponent<RectTransform>();
    rt->portrait = true;
    rt->portraitAnchorMin = {0, 1, 0};
    rt->portraitAnchorMax = {1, 1, 0};
    rt->portraitPivot = {0.5f, 1, 0};
    rt->portraitSizeDelta = {-40, 200, 0};
    rt->portraitShift = {0, -30, 0};
    GameObject& child = w.rect("Child", {0, 0}, {0, 0}, &o, {0, 0, 0}, {1, 1, 0});
    SCOPED_TRACE(screen.x);
    if (screen.x > screen.y) {
      EXPECT_EQ(w.rectOf(o), (UiRect{450, 310, 400, 100}));
    } else {
      // Full width less 40, 200 tall, its top 30 below the screen's top, 10 right.
      EXPECT_EQ(w.rectOf(o), (UiRect{30, 1280 - 30 - 200, 680, 200}));
    }
    // Children lay out inside whichever rectangle the parent took, and the drawn layout agrees.
    EXPECT_EQ(w.rectOf(child), w.rectOf(o));
    for (const UiElement& e : collectUi(w.engine, screen)) {
      if (e.object != &o) continue;
      EXPECT_EQ(e.rect, w.rectOf(o));
    }
  }
}

}  // namespace
}  // namespace mh
