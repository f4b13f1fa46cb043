// The player's own touch layout: its stored form, the controls it places in "Game" and the
// training ground (on screen in both orientations, mirrored with the arrows in order, the
// winch button's tap exclusion moving with it), and the settings editor's drags, pinches,
// size buttons and reset, played through the shipped scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_driver.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/shell/TouchLayout.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {
namespace {

mh::AppOptions options(int w = 1280, int h = 720) {
  mh::AppOptions o(hooks());
  o.width = w;
  o.height = h;
  return o;
}

mh::Vec2 screenOf(mh::HeadlessDriver& d) { return d.engine().system<mh::Input>().screenSize(); }

mh::UiRect rectOf(mh::HeadlessDriver& d, const std::string& path) {
  mh::GameObject* o = d.engine().findPath(path);
  EXPECT_NE(o, nullptr) << path;
  mh::UiRect r;
  if (o) {
    EXPECT_TRUE(mh::screenRect(*o, screenOf(d), r)) << path;
  }
  return r;
}

bool onScreen(const mh::UiRect& r, mh::Vec2 s) {
  return r.x >= -0.01f && r.y >= -0.01f && r.x + r.w <= s.x + 0.01f && r.y + r.h <= s.y + 0.01f;
}

void touch(mh::HeadlessDriver& d, int finger, mh::TouchPhase phase, mh::Vec2 at) {
  d.engine().system<mh::Input>().queueTouch(finger, phase, at);
  d.frames(1);
}

TEST(TouchLayoutData, StoredFormRoundTripsAndDamagedEntriesAreSkipped) {
  TouchLayoutData d;
  d.moved[static_cast<int>(TouchControl::Gas)] = TouchPlacement{{1, 0}, {-312.5f, 140.25f}, 1.25f};
  d.moved[static_cast<int>(TouchControl::Tow)] = TouchPlacement{{0, 0.5f}, {90, -12}, 0.6f};
  std::string error;
  TouchLayoutData back = TouchLayoutData::parse(d.text(), &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.moved, d.moved);
  EXPECT_TRUE(TouchLayoutData::parse("", &error).isDefault());

  struct Case {
    const char* text;
    bool gasKept;  // the good Gas entry beside the damaged one still applies
  } cases[] = {
      {"Gas 1 0 -100 110 1;Wheel 0 0 1 1 1", true},
      {"Gas 1 0 -100 110 1;Brake 1 0 -270 110", true},
      {"Gas 1 0 -100 110 1;Brake 1 0 -270 110 1 7", true},
      {"Gas 1 0 -100 110 1;Brake 1 0 nan 110 1", true},
      {"Gas 1 0 -100 110 1;Brake 1 0 -270 110 9", true},
      {"Gas 1 0 -100 110 1;Brake 2 0 -270 110 1", true},
      {"Gas 1 0 -100 110 1;Brake 1 0 1e30 110 1", true},
      {"Brake 1 0 -270 110 inf;Gas 1 0 -100 110 1", true},
      {"Gas one 0 -100 110 1", false},
      {";;;Gas", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string err;
    TouchLayoutData p = TouchLayoutData::parse(c.text, &err);
    EXPECT_NE(err, "");
    EXPECT_EQ(p.moved[static_cast<int>(TouchControl::Gas)].has_value(), c.gasKept);
    EXPECT_FALSE(p.moved[static_cast<int>(TouchControl::Brake)].has_value());
  }
}

// Nothing stored: "Game" is exactly as built. A damaged store plays with the scene's layout
// too (and says so in the log), never with a control off the screen.
TEST(TouchLayout, NothingStoredLeavesTheSceneAsBuilt) {
  for (const char* stored : {"", "Gas 1 0 nan 110 1;Tow x"}) {
    SCOPED_TRACE(stored);
    mh::HeadlessDriver d(options());
    if (*stored) Progress(d.prefs()).set(keys::touchLayout, stored);
    std::string error;
    ASSERT_TRUE(d.load("Game", &error)) << error;
    d.frames(3);
    mh::GameObject* gas = d.engine().findPath("/HUD/Controls/Gas");
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->transform().localPosition(), (mh::Vec3{-100, 110, 0}));
    EXPECT_EQ(gas->transform().localScale(), (mh::Vec3{1, 1, 1}));
    EXPECT_EQ(gas->getComponent<mh::RectTransform>()->anchorMin, (mh::Vec3{1, 0, 0}));
    EXPECT_EQ(d.engine().findPath("/HUD/AccelPedal")->transform().localPosition(), (mh::Vec3{-100, 128, 0}));
    EXPECT_EQ(d.engine().findPath("/HUD/WinchTgl")->transform().localPosition(), (mh::Vec3{110, 0, 0}));
  }
}

// Every control and its followers on the screen, landscape and portrait, for layouts that put
// them far off in the other orientation; the pedal's plate stays on its pedal.
TEST(TouchLayout, ControlsStayOnTheScreenInBothOrientations) {
  struct Layout {
    const char* name;
    const char* text;
    int mirror;
  } layouts[] = {
      {"mirrored", "", 1},
      {"gas far to the left of its corner", "Gas 1 0 -1150 110 1.8", 0},
      {"brake above the top, winch past the right edge", "Brake 1 1 -300 200 1;Winch 0 0.5 1400 0 1.5", 0},
      {"everything small and mirrored", "Gas 1 0 -60 60 0.6;Left 0 0 60 60 0.6;Tow 1 0 -600 30 0.6", 1},
      // Its gauge would stand over the moved pedal's top, beside the brake's gauge.
      {"gas moved up, bigger, mirrored", "Gas 1 0 -130 330 1.3225", 1},
      {"gas at the top", "Gas 1 1 -100 -90 1", 0},
  };
  const char* parts[] = {"/HUD/Controls/Gas", "/HUD/Controls/Brake", "/HUD/Controls/Left", "/HUD/Controls/Right",
                         "/HUD/WinchTgl",     "/HUD/AccelPedal",     "/HUD/BrakePedal"};
  for (mh::Vec2 size : {mh::Vec2{1280, 720}, mh::Vec2{720, 1280}}) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(std::string(l.name) + (size.x > size.y ? " landscape" : " portrait"));
      mh::HeadlessDriver d(options(static_cast<int>(size.x), static_cast<int>(size.y)));
      Progress(d.prefs()).set(keys::touchLayout, l.text);
      Progress(d.prefs()).set(keys::touchMirror, l.mirror);
      std::string error;
      ASSERT_TRUE(d.load("Game", &error)) << error;
      d.frames(3);
      auto check = [&](mh::Vec2 screen) {
        for (const char* p : parts) EXPECT_TRUE(onScreen(rectOf(d, p), screen)) << p;
        mh::UiRect gas = rectOf(d, "/HUD/Controls/Gas"), plate = rectOf(d, "/HUD/AccelPedal");
        EXPECT_TRUE(gas.contains(plate.center()));
        mh::UiRect brake = rectOf(d, "/HUD/Controls/Brake");
        EXPECT_TRUE(brake.contains(rectOf(d, "/HUD/BrakePedal").center()));
        // The tilt gauges keep their size and stand clear of every button of the HUD.
        std::vector<std::string> buttons = {"/HUD/PauseRestart", "/HUD/PauseHome", "/HUD/RewindButton"};
        for (const char* p : parts)
          if (std::string(p).find("Pedal") == std::string::npos) buttons.push_back(p);
        for (const char* g : {"/HUD/TiltGauges/Roll", "/HUD/TiltGauges/Pitch"}) {
          mh::UiRect r = rectOf(d, g);
          EXPECT_TRUE(onScreen(r, screen)) << g;
          EXPECT_NEAR(r.w, 150, 0.5f) << g;
          for (const std::string& b : buttons) {
            mh::UiRect o = rectOf(d, b);
            bool apart = r.x + r.w <= o.x + 0.5f || o.x + o.w <= r.x + 0.5f || r.y + r.h <= o.y + 0.5f ||
                         o.y + o.h <= r.y + 0.5f;
            EXPECT_TRUE(apart) << g << " over " << b;
          }
        }
        mh::UiRect roll = rectOf(d, "/HUD/TiltGauges/Roll"), pitch = rectOf(d, "/HUD/TiltGauges/Pitch");
        EXPECT_FALSE(roll.contains(pitch.center()) || pitch.contains(roll.center()));
      };
      check(size);
      // The phone turned during play: placed again for the other shape.
      mh::Vec2 turned{size.y, size.x};
      d.engine().system<mh::Input>().setScreenSize(turned);
      d.frames(2);
      SCOPED_TRACE("turned");
      check(turned);
    }
  }
}

TEST(TouchLayout, MirroredTheLayoutFlipsWithTheArrowsInOrder) {
  mh::HeadlessDriver plain(options()), flipped(options());
  Progress(flipped.prefs()).set(keys::touchMirror, 1);
  std::string error;
  ASSERT_TRUE(plain.load("Game", &error)) << error;
  ASSERT_TRUE(flipped.load("Game", &error)) << error;
  plain.frames(3);
  flipped.frames(3);
  auto mirrorX = [](const mh::UiRect& r) { return 1280 - r.center().x; };
  const float eps = 0.01f;
  // Pedals and winch: the mirror image of where they were.
  // The tilt gauges go with their pedals: left at the right edge, the winch button covered one.
  for (const char* p : {"/HUD/Controls/Gas", "/HUD/Controls/Brake", "/HUD/WinchTgl", "/HUD/AccelPedal",
                        "/HUD/TiltGauges/Roll", "/HUD/TiltGauges/Pitch"}) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(rectOf(flipped, p).center().x, mirrorX(rectOf(plain, p)), eps);
    EXPECT_NEAR(rectOf(flipped, p).center().y, rectOf(plain, p).center().y, eps);
  }
  // The steering pair moves to the right, left still left of right.
  EXPECT_NEAR(rectOf(flipped, "/HUD/Controls/Left").center().x, mirrorX(rectOf(plain, "/HUD/Controls/Right")), eps);
  EXPECT_NEAR(rectOf(flipped, "/HUD/Controls/Right").center().x, mirrorX(rectOf(plain, "/HUD/Controls/Left")), eps);
  EXPECT_LT(rectOf(flipped, "/HUD/Controls/Left").center().x, rectOf(flipped, "/HUD/Controls/Right").center().x);
  EXPECT_GT(rectOf(flipped, "/HUD/Controls/Left").center().x, 640);
  // The winch hint stands on the button's other side now, pointing back at it.
  mh::GameObject* hand = flipped.engine().findPath("/HUD/WinchHints/WinchHand");
  EXPECT_EQ(hand->getComponent<mh::Image>()->sprite, "arrow_right");
  EXPECT_LT(rectOf(flipped, "/HUD/WinchHints/WinchHand").center().x, rectOf(flipped, "/HUD/WinchTgl").center().x);
}

// The winch takes no tap where its button now is, and takes one where the button used to be.
TEST(TouchLayout, TheWinchButtonsExclusionFollowsTheMovedButton) {
  mh::HeadlessDriver d(options());
  // Low on the right: off the middle line, where the button's mirror image is elsewhere.
  Progress(d.prefs()).set(keys::touchLayout, "Winch 1 0 -150 200 1.2");
  std::string error;
  ASSERT_TRUE(d.load("Game", &error)) << error;
  d.frames(3);
  mh::UiRect button = rectOf(d, "/HUD/WinchTgl");
  EXPECT_NEAR(button.center().x, 1280 - 150, 0.01f);
  EXPECT_NEAR(button.center().y, 200, 0.01f);
  EXPECT_NEAR(button.w, 160 * 1.2f, 0.01f);
  auto* winch = d.engine().findObjectOfType<Winch>();
  ASSERT_NE(winch, nullptr);
  float left = 0, bottom = 0, width = 0, height = 0;
  ASSERT_TRUE(winch->toggleRect(left, bottom, width, height));
  EXPECT_NEAR(left + width / 2, button.center().x, 0.01f);
  EXPECT_NEAR(width, button.w, 0.01f);

  WinchUI::wu->winchcheck();
  ASSERT_TRUE(WinchUI::wu->check);
  // Inside the moved button, near its edge: the button takes it (the winch is switched off
  // again) and the winch does not take it for an anchor.
  mh::Vec2 inButton{button.x + button.w - 4, button.y + 4};
  touch(d, 0, mh::TouchPhase::Began, inButton);
  EXPECT_EQ(winch->touchPosition, (mh::Vec2{0, 0}));
  touch(d, 0, mh::TouchPhase::Ended, inButton);
  EXPECT_FALSE(WinchUI::wu->check);
  EXPECT_EQ(winch->touchPosition, (mh::Vec2{0, 0}));
  // Where the button was built (110 from the left edge, mid-height): taken.
  WinchUI::wu->winchcheck();
  ASSERT_TRUE(WinchUI::wu->check);
  mh::Vec2 oldPlace{110, 360};
  touch(d, 0, mh::TouchPhase::Began, oldPlace);
  EXPECT_EQ(winch->touchPosition, oldPlace);
  touch(d, 0, mh::TouchPhase::Ended, oldPlace);
}

mh::Vec2 centre(mh::HeadlessDriver& d, const std::string& path) { return rectOf(d, path).center(); }

// The editor, through the shipped settings screen: a drag drops the gas pedal, a pinch and
// the size buttons resize it, the stored layout puts it there in "Game" and in the training
// ground; reset brings back the scenes' own layout exactly.
TEST(TouchLayoutEditor, DraggedPinchedAndResetThroughTheSettingsScreen) {
  const std::string ed = "/Menu/Settings/TouchLayoutEditor";
  mh::HeadlessDriver d(options());
  std::string error;
  ASSERT_TRUE(d.load("Main", &error)) << error;
  d.frames(3);
  mh::GameObject* settings = d.engine().findPath("/Menu/Settings");
  ASSERT_NE(settings, nullptr);
  settings->setActive(true);
  d.engine().findPath("/Menu/Settings/TouchLayoutButton")->getComponent<mh::Button>()->click();
  d.frames(1);
  auto* editor = d.engine().findObjectOfType<TouchLayoutEditor>();
  ASSERT_NE(editor, nullptr);
  mh::GameObject* gas = d.engine().findPath(ed + "/Controls/Gas");
  const mh::Vec3 built = gas->transform().localPosition();

  // Drag: the stand-in follows the finger, and the drop is stored.
  mh::Vec2 from = centre(d, ed + "/Controls/Gas"), to = from + mh::Vec2{-420, 150};
  touch(d, 0, mh::TouchPhase::Began, from);
  touch(d, 0, mh::TouchPhase::Moved, from + mh::Vec2{-200, 60});
  touch(d, 0, mh::TouchPhase::Moved, to);
  EXPECT_NEAR(centre(d, ed + "/Controls/Gas").x, to.x, 0.01f);
  touch(d, 0, mh::TouchPhase::Ended, to);
  EXPECT_NEAR(centre(d, ed + "/Controls/Gas").x, to.x, 0.01f);
  EXPECT_NEAR(centre(d, ed + "/Controls/Gas").y, to.y, 0.01f);
  TouchLayoutData stored = TouchLayoutData::parse(Progress(d.prefs()).get(keys::touchLayout), nullptr);
  ASSERT_TRUE(stored.moved[0].has_value());
  EXPECT_FALSE(stored.moved[1].has_value());  // the brake was not touched

  // Pinch: a second finger twice as far from the first doubles it, up to the largest size.
  mh::Vec2 second = to + mh::Vec2{60, 0};
  touch(d, 0, mh::TouchPhase::Began, to);
  touch(d, 1, mh::TouchPhase::Began, second);
  touch(d, 1, mh::TouchPhase::Moved, to + mh::Vec2{90, 0});
  EXPECT_NEAR(gas->transform().localScale().x, 1.5f, 1e-4f);
  touch(d, 1, mh::TouchPhase::Moved, to + mh::Vec2{600, 0});
  EXPECT_NEAR(gas->transform().localScale().x, TouchLayoutData::kMaxScale, 1e-4f);
  touch(d, 1, mh::TouchPhase::Ended, to + mh::Vec2{600, 0});
  touch(d, 0, mh::TouchPhase::Ended, to);
  editor->smaller();
  editor->smaller();
  const float scale = TouchLayoutData::kMaxScale / TouchLayoutEditor::kSizeStep / TouchLayoutEditor::kSizeStep;
  EXPECT_NEAR(gas->transform().localScale().x, scale, 1e-4f);
  EXPECT_EQ(editor->sizeLabel->text, "GAS " + std::to_string(static_cast<int>(std::lround(scale * 100))) + "%");
  const mh::Vec2 dropped = centre(d, ed + "/Controls/Gas");

  // In play, the pedal is where it was dropped, as big, with its plate on it, and it drives.
  for (const char* scene : {"Game", "New Tuning"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(d.load(scene, &error)) << error;
    d.frames(3);
    mh::UiRect pedal = rectOf(d, "/HUD/Controls/Gas");
    EXPECT_NEAR(pedal.center().x, dropped.x, 0.01f);
    EXPECT_NEAR(pedal.center().y, dropped.y, 0.01f);
    EXPECT_NEAR(pedal.w, 150 * scale, 0.01f);
  }
  ASSERT_TRUE(d.load("Game", &error)) << error;
  d.frames(3);
  EXPECT_TRUE(rectOf(d, "/HUD/Controls/Gas").contains(centre(d, "/HUD/AccelPedal")));
  auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
  ASSERT_NE(truck, nullptr);
  mh::Vec3 start = truck->transform().position();
  mh::Vec3 plateRest = d.engine().findPath("/HUD/AccelPedal")->transform().localPosition();
  touch(d, 0, mh::TouchPhase::Began, dropped);
  d.seconds(2);
  EXPECT_GT(mh::distance(truck->transform().position(), start), 2.0f);
  // The plate sinks from where it rests now, not from where the scene built it.
  EXPECT_LT(d.engine().findPath("/HUD/AccelPedal")->transform().localPosition().y, plateRest.y);
  EXPECT_GT(d.engine().findPath("/HUD/AccelPedal")->transform().localPosition().y, plateRest.y - 20);
  touch(d, 0, mh::TouchPhase::Ended, dropped);

  // Reset: nothing custom stored, and the editor's stand-ins back exactly as built.
  ASSERT_TRUE(d.load("Main", &error)) << error;
  d.frames(3);
  d.engine().findPath("/Menu/Settings")->setActive(true);
  d.engine().findPath(ed)->setActive(true);
  d.frames(1);
  editor = d.engine().findObjectOfType<TouchLayoutEditor>();
  editor->mirror();
  EXPECT_EQ(Progress(d.prefs()).get(keys::touchMirror), 1);
  editor->reset();
  EXPECT_EQ(Progress(d.prefs()).get(keys::touchLayout), "");
  EXPECT_EQ(Progress(d.prefs()).get(keys::touchMirror), 0);
  gas = d.engine().findPath(ed + "/Controls/Gas");
  EXPECT_EQ(gas->transform().localPosition(), built);
  EXPECT_EQ(gas->transform().localScale(), (mh::Vec3{1, 1, 1}));
}

// Mirrored in the editor, a drop is stored unmirrored: switching the mirror off shows the
// mirror image of the drop, and the dragged left arrow stored as the right one's place.
TEST(TouchLayoutEditor, ADropWhileMirroredIsStoredAsItsMirrorImage) {
  const std::string ed = "/Menu/Settings/TouchLayoutEditor";
  mh::HeadlessDriver d(options());
  Progress(d.prefs()).set(keys::touchMirror, 1);
  std::string error;
  ASSERT_TRUE(d.load("Main", &error)) << error;
  d.frames(3);
  d.engine().findPath("/Menu/Settings")->setActive(true);
  d.engine().findPath(ed)->setActive(true);
  d.frames(1);
  auto* editor = d.engine().findObjectOfType<TouchLayoutEditor>();
  mh::Vec2 from = centre(d, ed + "/Controls/Left"), to{900, 300};
  EXPECT_GT(from.x, 640);  // mirrored: the steering sits on the right
  touch(d, 0, mh::TouchPhase::Began, from);
  touch(d, 0, mh::TouchPhase::Moved, to);
  touch(d, 0, mh::TouchPhase::Ended, to);
  TouchLayoutData stored = TouchLayoutData::parse(Progress(d.prefs()).get(keys::touchLayout), nullptr);
  EXPECT_FALSE(stored.moved[static_cast<int>(TouchControl::Left)].has_value());
  ASSERT_TRUE(stored.moved[static_cast<int>(TouchControl::Right)].has_value());
  editor->mirror();
  EXPECT_NEAR(centre(d, ed + "/Controls/Right").x, 1280 - to.x, 0.01f);
  EXPECT_NEAR(centre(d, ed + "/Controls/Right").y, to.y, 0.01f);
}

bool crowded(const mh::UiRect& a, const mh::UiRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct OpenEditor {
  const std::string ed = "/Menu/Settings/TouchLayoutEditor";
  mh::HeadlessDriver d{options()};
  TouchLayoutEditor* editor = nullptr;
  OpenEditor() {
    std::string error;
    EXPECT_TRUE(d.load("Main", &error)) << error;
    d.frames(3);
    d.engine().findPath("/Menu/Settings")->setActive(true);
    d.engine().findPath("/Menu/Settings/TouchLayoutButton")->getComponent<mh::Button>()->click();
    d.frames(1);
    editor = d.engine().findObjectOfType<TouchLayoutEditor>();
  }
  std::string standIn(const char* name) const { return ed + "/Controls/" + name; }
  void drag(const char* name, mh::Vec2 to) {
    mh::Vec2 from = centre(d, standIn(name));
    touch(d, 0, mh::TouchPhase::Began, from);
    for (int k = 1; k <= 4; ++k) touch(d, 0, mh::TouchPhase::Moved, from + (to - from) * (static_cast<float>(k) / 4));
    touch(d, 0, mh::TouchPhase::Ended, to);
  }
  // No two stand-ins overlap.
  void expectApart() {
    const char* names[] = {"Gas", "Brake", "Left", "Right", "Winch", "Tow", "Rewind"};
    for (const char* a : names)
      for (const char* b : names)
        if (std::string(a) < b) {
          EXPECT_FALSE(crowded(rectOf(d, standIn(a)), rectOf(d, standIn(b)))) << a << " on " << b;
        }
  }
};

// Dropped on another control, a control lands beside it instead; grown, it stops short of its
// neighbour. Before, GAS could be dropped on BRAKE and a finger on the pair pressed one of them
// at random in play.
TEST(TouchLayoutEditor, AControlIsNeverDroppedOnAnotherNorGrownIntoOne) {
  OpenEditor e;
  mh::Vec2 brake = centre(e.d, e.standIn("Brake"));
  e.drag("Gas", brake);
  e.expectApart();
  EXPECT_LT((centre(e.d, e.standIn("Gas")) - brake).length(), 200.0f);  // beside it, not back home
  e.drag("Winch", centre(e.d, e.standIn("Left")) + mh::Vec2{30, 20});
  e.expectApart();
  // Grown step by step towards the gas pedal now beside it.
  touch(e.d, 0, mh::TouchPhase::Began, brake);
  touch(e.d, 0, mh::TouchPhase::Ended, brake);
  for (int k = 0; k < 6; ++k) e.editor->bigger();
  e.expectApart();
  // And what is stored is what shows: in play, no two controls overlap either.
  std::string error;
  ASSERT_TRUE(e.d.load("Game", &error)) << error;
  e.d.frames(3);
  const char* hud[] = {"/HUD/Controls/Gas",   "/HUD/Controls/Brake", "/HUD/Controls/Left",
                       "/HUD/Controls/Right", "/HUD/WinchTgl",       "/HUD/RewindButton"};
  for (const char* a : hud)
    for (const char* b : hud)
      if (std::string(a) < b) {
        EXPECT_FALSE(crowded(rectOf(e.d, a), rectOf(e.d, b))) << a << " on " << b;
      }
}

// The editor shows a level behind its stand-ins (its own camera over the garage's, the settings
// screen's panel and buttons out of the way) and gives them all back on DONE; REWIND is one of
// the controls, and the level's REWIND button is placed where it was dropped.
TEST(TouchLayoutEditor, ShowsALevelBehindTheControlsAndPlacesRewind) {
  OpenEditor e;
  mh::GameObject* backdrop = e.d.engine().findPath("/LayoutBackdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->activeInHierarchy());
  mh::Camera* cam = mh::Camera::main(e.d.engine());
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject().parentObject(), backdrop);
  EXPECT_FALSE(e.d.engine().findPath("/Menu/Settings/Background")->activeSelf());
  EXPECT_FALSE(e.d.engine().findPath("/Menu/Settings/BackButton")->activeSelf());
  mh::Vec2 to{640, 520};
  e.drag("Rewind", to);
  TouchLayoutData stored = TouchLayoutData::parse(Progress(e.d.prefs()).get(keys::touchLayout), nullptr);
  EXPECT_TRUE(stored.moved[static_cast<int>(TouchControl::Rewind)].has_value());
  mh::Vec2 dropped = centre(e.d, e.standIn("Rewind"));
  EXPECT_NEAR(dropped.x, to.x, 0.01f);
  e.d.engine().findPath(e.ed + "/DoneButton")->getComponent<mh::Button>()->click();
  e.d.frames(1);
  EXPECT_FALSE(backdrop->activeInHierarchy());
  EXPECT_TRUE(e.d.engine().findPath("/Menu/Settings/Background")->activeInHierarchy());
  EXPECT_TRUE(e.d.engine().findPath("/Menu/Settings/BackButton")->activeInHierarchy());
  EXPECT_EQ(mh::Camera::main(e.d.engine())->gameObject().name, "GarageCam");
  std::string error;
  ASSERT_TRUE(e.d.load("Game", &error)) << error;
  e.d.frames(3);
  mh::UiRect rewind = rectOf(e.d, "/HUD/RewindButton");
  EXPECT_NEAR(rewind.center().x, dropped.x, 0.01f);
  EXPECT_NEAR(rewind.center().y, dropped.y, 0.01f);
}

}  // namespace
}  // namespace game
