// Every label of the shipped scenes, on the screens a player reaches, held landscape at
// 1280 x 720 and portrait at 720 x 1280: the text as drawn (its best-fit size, wrapped) fits
// its rectangle and the screen, is at least 14 pixels tall, and lies over no button or other
// text it does not belong to (unless a popup's card covers the one underneath). The controls
// a player touches (buttons, sliders, scroll bars, the tilt gauges) lie on the screen, apart:
// none over another, none straddling the edge of a card, each as big as a fingertip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "game/game_options.h"
#include "game/register_game.h"

namespace game::test {
namespace {

constexpr float kMinTextPx = 14;
// The smallest side of a control a thumb can hit without hitting its neighbour: about 4.5 mm
// on a phone 720 pixels across.
constexpr float kMinControlPx = 44;
// A control on a card keeps this far from the card's edge: closer, it reads as hanging off it.
constexpr float kCardMarginPx = 8;

struct Screen {
  int w, h;
};

// How a player gets to one screen: stored keys before the scene loads, then buttons clicked,
// operations called or objects shown, in order, with a few frames between.
struct Step {
  enum Kind { Click, Show, Hide, Call } kind;
  std::string ref;  // a path, or Class.operation for Call
};
struct Case {
  const char* name;
  const char* scene;
  std::vector<std::pair<const char*, int>> keys;
  std::vector<Step> steps;
};

const Case kCases[] = {
    {"splash", "Splash", {}, {}},
    {"garage, first visit", "Main", {}, {}},
    {"garage, a locked truck", "Main", {{"currentcarid", 4}}, {}},
    {"garage, truck chosen", "Main", {}, {{Step::Call, "Manager_Main.CarSelectedUIEnable"}}},
    {"garage, rich player with chained tyres owned",
     "Main",
     {{"TotalCoinsGame", 987654}, {"CarChainedTyre0", 1}, {"CarWinch0", 1}},
     {}},
    {"start screen", "Main", {}, {{Step::Click, "/Menu/CarSelection/HomeButton"}}},
    {"cross-promotion over the garage", "Main", {}, {{Step::Click, "/Menu/CarSelection/CrossPromoButton"}}},
    {"ad card over the garage", "Main", {}, {{Step::Show, "/Ads/AdCanvas/Card"}}},
    {"welcome back to the garage", "Main", {{"FromGame", 1}, {"FirstTime", 1}}, {}},
    {"welcome back to the start screen", "Main", {{"FromGame", 1}}, {}},
    {"level grid", "Main", {{"HighLev", 2}}, {{Step::Click, "/Menu/CarSelection/LevelsButton"}}},
    {"settings",
     "Main",
     {},
     {{Step::Click, "/Menu/CarSelection/HomeButton"}, {Step::Click, "/Menu/StartScreen/SettingsButton"}}},
    {"touch layout editor",
     "Main",
     {},
     {{Step::Click, "/Menu/CarSelection/HomeButton"},
      {Step::Click, "/Menu/StartScreen/SettingsButton"},
      {Step::Click, "/Menu/Settings/TouchLayoutButton"}}},
    {"touch layout editor, mirrored",
     "Main",
     {{"mudhaul.touchMirror", 1}},
     {{Step::Click, "/Menu/CarSelection/HomeButton"},
      {Step::Click, "/Menu/StartScreen/SettingsButton"},
      {Step::Click, "/Menu/Settings/TouchLayoutButton"}}},
    {"level start with the hint", "Game", {}, {}},
    {"level, left-handed", "Game", {{"mudhaul.touchMirror", 1}}, {{Step::Hide, "/Panels/Tutorial"}}},
    {"training ground, left-handed", "New Tuning", {{"mudhaul.touchMirror", 1}}, {}},
    {"timed level", "Game", {{"CurLev", 3}}, {{Step::Hide, "/Panels/Tutorial"}}},
    {"level complete", "Game", {}, {{Step::Hide, "/Panels/Tutorial"}, {Step::Show, "/Panels/LevelComplete"}}},
    {"level failed", "Game", {}, {{Step::Hide, "/Panels/Tutorial"}, {Step::Show, "/Panels/LevelFailed"}}},
    {"rate popup", "Game", {}, {{Step::Hide, "/Panels/Tutorial"}, {Step::Show, "/Panels/RatePopup"}}},
    {"training ground", "New Tuning", {}, {}},
    {"tuning screen", "New Tuning", {{"Tuning", 1}, {"currentcarid", 12}}, {}},
};

mh::UiRect overlap(const mh::UiRect& a, const mh::UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const mh::UiRect& in, const mh::UiRect& out, float slack) {
  return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
         in.y + in.h <= out.y + out.h + slack;
}

bool isAncestor(const mh::GameObject* a, const mh::GameObject* o) {
  for (const mh::GameObject* p = o; p; p = p->parentObject())
    if (p == a) return true;
  return false;
}

// Where the text's ink block sits in its rectangle: as wide as its widest line, placed by its
// alignment, as tall as its lines, centred.
struct Label {
  size_t index;
  const mh::UiElement* e;
  const mh::Text* text;
  float px;
  mh::UiRect block;
};

class TextFit : public testing::TestWithParam<std::tuple<Case, Screen>> {
 protected:
  static void SetUpTestSuite() {
    std::string err;
    for (int b = 0; b < 2; ++b) {
      fonts[b] = mh::Font::load(mh::Font::defaultPath(b == 1), &err).release();
      ASSERT_TRUE(fonts[b]) << err;
    }
  }
  static void TearDownTestSuite() {
    for (auto*& f : fonts) {
      delete f;
      f = nullptr;
    }
  }
  static mh::Font* fonts[2];
};
mh::Font* TextFit::fonts[2] = {nullptr, nullptr};

TEST_P(TextFit, LabelsFitTheirBoxesAreLegibleAndCoverNoOtherButton) {
  const auto& [c, screen] = GetParam();
  mh::AppOptions o = game::hooks();
  o.width = screen.w;
  o.height = screen.h;
  mh::HeadlessDriver d{o};
  std::string err;
  // Launched as a player launches (the kept version line and ad card come from the splash).
  ASSERT_TRUE(d.launch(&err)) << err;
  d.frames(2);
  for (const auto& [k, v] : c.keys) d.prefs().setInt(k, v);
  if (std::string(c.scene) != "Splash") {
    ASSERT_TRUE(d.load(c.scene, &err)) << err;
  }
  d.frames(40);  // the level's hint shows half a second in
  for (const Step& s : c.steps) {
    if (s.kind == Step::Call) {
      auto dot = s.ref.find('.');
      ASSERT_TRUE(d.call(s.ref.substr(0, dot), s.ref.substr(dot + 1), nullptr, &err)) << err;
    } else {
      mh::GameObject* obj = d.resolve(s.ref, &err);
      ASSERT_TRUE(obj) << err;
      if (s.kind == Step::Click) {
        ASSERT_TRUE(obj->activeInHierarchy()) << s.ref << " is not on screen";
        obj->getComponent<mh::Button>()->click();
      } else {
        obj->setActive(s.kind == Step::Show);
      }
    }
    d.frames(5);
  }

  mh::Vec2 size{static_cast<float>(screen.w), static_cast<float>(screen.h)};
  mh::UiRect whole{0, 0, size.x, size.y};
  auto ui = mh::collectUi(d.engine(), size);
  auto name = [&](const mh::GameObject* g) {
    std::string path;
    for (const mh::GameObject* p = g; p; p = p->parentObject()) path = "/" + p->name + path;
    return path;
  };
  // What the player sees of an element: its rectangle, cut to its mask.
  auto seen = [](const mh::UiElement& e, mh::UiRect r) { return e.masked ? overlap(r, e.clip) : r; };

  std::vector<Label> labels;
  std::vector<size_t> buttons;
  for (size_t i = 0; i < ui.size(); ++i) {
    const mh::UiElement& e = ui[i];
    if (const auto* b = e.object->getComponent<mh::Button>(); b && b->enabled()) {
      if (seen(e, e.rect).w > 0) buttons.push_back(i);
    }
    const auto* t = e.object->getComponent<mh::Text>();
    if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0.05f) continue;
    const mh::Font& f = *fonts[t->bold ? 1 : 0];
    float px = mh::labelPixelSize(f, t->text, t->fontSize, t->bestFit, t->minFontSize, e.scale, e.rect.w, e.rect.h);
    mh::Vec2 m = f.measure(t->text, px, e.rect.w);
    float x = t->alignment == "left"    ? e.rect.x
              : t->alignment == "right" ? e.rect.x + e.rect.w - m.x
                                        : e.rect.x + (e.rect.w - m.x) * 0.5f;
    mh::UiRect block{x, e.rect.y + (e.rect.h - m.y) * 0.5f, m.x, m.y};
    if (seen(e, block).w <= 0 || seen(e, block).h <= 0) continue;  // scrolled out of its viewport
    labels.push_back({i, &e, t, px, block});
  }
  ASSERT_FALSE(labels.empty());

  // Something opaque enough drawn between two elements, over the place they meet, hides the
  // lower one (a popup's card over the screen behind it).
  auto coveredBetween = [&](size_t a, size_t b, const mh::UiRect& where) {
    for (size_t k = std::min(a, b) + 1; k < std::max(a, b); ++k) {
      const auto* im = ui[k].object->getComponent<mh::Image>();
      if (im && im->enabled() && im->color.a >= 0.5f && inside(where, seen(ui[k], ui[k].rect), 0.5f)) return true;
    }
    return false;
  };
  std::ostringstream faults;
  for (const Label& l : labels) {
    std::string who = name(l.e->object) + " \"" + l.text->text + "\"";
    if (!inside(l.block, l.e->rect, 1)) faults << who << ": overflows its rectangle at " << l.px << " px\n";
    if (!inside(seen(*l.e, l.block), whole, 1)) faults << who << ": runs off the screen\n";
    if (l.px < kMinTextPx - 0.01f) faults << who << ": " << l.px << " px tall\n";
    for (size_t bi : buttons) {
      const mh::UiElement& b = ui[bi];
      if (isAncestor(b.object, l.e->object)) continue;
      mh::UiRect ov = overlap(seen(*l.e, l.block), seen(b, b.rect));
      if (ov.w > 2 && ov.h > 2 && !coveredBetween(bi, l.index, ov))
        faults << who << ": over the button " << name(b.object) << "\n";
    }
    for (const Label& other : labels) {
      if (other.index <= l.index) continue;
      mh::UiRect ov = overlap(seen(*l.e, l.block), seen(*other.e, other.block));
      if (ov.w > 2 && ov.h > 2 && !coveredBetween(l.index, other.index, ov))
        faults << who << ": over the text " << name(other.e->object) << " \"" << other.text->text << "\"\n";
    }
  }
  for (size_t bi : buttons) {
    if (!inside(seen(ui[bi], ui[bi].rect), whole, 1)) faults << name(ui[bi].object) << ": button off the screen\n";
  }

  // What a thumb presses: buttons, sliders, scroll bars, and the gauges of the driving screen
  // (their bezel takes the touch, so a tap there is no tap on the ground).
  std::vector<size_t> controls;
  for (size_t i = 0; i < ui.size(); ++i) {
    const mh::GameObject* o = ui[i].object;
    const auto* b = o->getComponent<mh::Button>();
    const auto* sl = o->getComponent<mh::Slider>();
    const auto* sb = o->getComponent<mh::Scrollbar>();
    bool gauge = o->parentObject() && o->parentObject()->name == "TiltGauges";
    bool control = (b && b->enabled()) || (sl && sl->enabled()) || (sb && sb->enabled()) || gauge;
    if (control && seen(ui[i], ui[i].rect).w > 0 && seen(ui[i], ui[i].rect).h > 0) controls.push_back(i);
  }
  for (size_t n = 0; n < controls.size(); ++n) {
    const mh::UiElement& a = ui[controls[n]];
    mh::UiRect ra = seen(a, a.rect);
    // A control cut by a scrolling viewport is partly out of sight on purpose.
    if (!a.masked && std::min(ra.w, ra.h) < kMinControlPx - 0.5f)
      faults << name(a.object) << ": a control " << ra.w << " x " << ra.h << " px, too small for a finger\n";
    for (size_t m = n + 1; m < controls.size(); ++m) {
      const mh::UiElement& b = ui[controls[m]];
      if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
      mh::UiRect ov = overlap(ra, seen(b, b.rect));
      if (ov.w > 2 && ov.h > 2 && !coveredBetween(controls[n], controls[m], ov))
        faults << name(a.object) << ": a control over the control " << name(b.object) << "\n";
    }
    // The cards drawn under it (opaque, bigger than the control, on its own canvas).
    for (size_t k = 0; k < controls[n]; ++k) {
      const mh::UiElement& c = ui[k];
      const auto* im = c.object->getComponent<mh::Image>();
      if (!im || !im->enabled() || im->color.a < 0.5f || c.canvasOrder != a.canvasOrder) continue;
      if (isAncestor(c.object, a.object) && c.object->getComponent<mh::Button>()) continue;
      mh::UiRect rc = seen(c, c.rect);
      // A screen's own background has no edge to hang off.
      bool screenWide = rc.w >= whole.w - 1 && rc.h >= whole.h - 1;
      if (rc.w <= ra.w || rc.h <= ra.h || screenWide) continue;
      mh::UiRect ov = overlap(ra, rc);
      if (ov.w <= 2 || ov.h <= 2 || coveredBetween(k, controls[n], ov)) continue;
      mh::UiRect in{rc.x + kCardMarginPx, rc.y + kCardMarginPx, rc.w - 2 * kCardMarginPx, rc.h - 2 * kCardMarginPx};
      if (!inside(ra, in, 0.5f))
        faults << name(a.object) << ": a control on the edge of the card " << name(c.object) << "\n";
    }
  }
  EXPECT_EQ(faults.str(), "");
}

std::string caseName(const testing::TestParamInfo<std::tuple<Case, Screen>>& info) {
  const auto& [c, s] = info.param;
  std::string n;
  for (const char* p = c.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, TextFit,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(Screen{1280, 720}, Screen{720, 1280})),
                         caseName);

}  // namespace
}  // namespace game::test
