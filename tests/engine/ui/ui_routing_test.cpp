// Which button a touch reaches and what it hears: press on the first touch, release when
// the finger lifts, click only when it lifts over the same button; hidden, disabled and
// covered buttons; several fingers; the pointer that doubles as finger 0.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui_test_support.h"

namespace mh {
namespace {

using test::UiWorld;

// Writes "<object>.<event>" to the engine log when a button's list calls it.
class Probe : public Component {
 public:
  void onPress() { say("press"); }
  void onRelease() { say("release"); }
  void onClick() { say("click"); }
  // Hides the button while one of its own event lists is running, so a test can see which later
  // events still arrive.
  void hide() { gameObject().setActive(false); }
  // The button entries find these methods by their registered strings, so a renamed string here
  // must also change in the entries that name it.
  static void describe(TypeBuilder<Probe>& t) {
    t.action("onPress", &Probe::onPress);
    t.action("onRelease", &Probe::onRelease);
    t.action("onClick", &Probe::onClick);
    t.action("hide", &Probe::hide);
  }

 private:
  // Logged at Info because heard() keeps that level alone; the text must match the expected lists
  // letter for letter.
  void say(const char* what) { engine().log().info(gameObject().name + "." + what); }
};

struct Board : UiWorld {
  Board() : UiWorld() { engine.registry().add<Probe>("Probe"); }

  // Each entry targets the button's own object, so the name in front of the logged event tells
  // which button was called. A caller that wants further actions appends them after these, and
  // they then run once the event is logged.
  GameObject& button(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = rect(name, pos, size, parent);
    o.addComponent<Image>();
    o.addComponent<Probe>();
    auto* b = o.addComponent<Button>();
    b->onPress.push_back({&o, "Probe", "onPress", "", ""});
    b->onRelease.push_back({&o, "Probe", "onRelease", "", ""});
    b->onClick.push_back({&o, "Probe", "onClick", "", ""});
    return o;
  }

  // The log is not cleared between calls to play, so this returns what was heard since the board
  // was made, in order.
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const auto& l : engine.log().lines())
      if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
  }
};

// Screen points of the board below (1280x720, the canvas at reference size).
constexpr Vec2 kA{340, 360};      // button A, left
// B is centred 300 right of the middle, 640 + 300 = 940, and covers x 840..1040, y 300..420.
constexpr Vec2 kB{940, 360};      // button B, right
constexpr Vec2 kEmpty{640, 100};  // nothing there
// The label is centred 20 above A's middle and is 30 tall, so it covers y 365..395. This point is
// on it, while kA at y 360 passes just under it and hits A itself.
constexpr Vec2 kChild{340, 380};  // A's label child

// One frame's worth of input: touch events (id, phase, point) and pointer changes.
struct Ev {
  // Only Touch reads id and phase; the pointer kinds use the point alone, and Frame uses none of
  // the other fields.
  enum Kind { Touch, PointerDown, PointerUp, Frame } kind;
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 at;
};
Ev began(int id, Vec2 p) { return {Ev::Touch, id, TouchPhase::Began, p}; }
Ev moved(int id, Vec2 p) { return {Ev::Touch, id, TouchPhase::Moved, p}; }
Ev ended(int id, Vec2 p) { return {Ev::Touch, id, TouchPhase::Ended, p}; }
Ev canceled(int id, Vec2 p) { return {Ev::Touch, id, TouchPhase::Canceled, p}; }
Ev pdown(Vec2 p) { return {Ev::PointerDown, 0, TouchPhase::Began, p}; }
Ev pup(Vec2 p) { return {Ev::PointerUp, 0, TouchPhase::Began, p}; }
const Ev frame{Ev::Frame, 0, TouchPhase::Began, {}};

struct RouteCase {
  const char* name;
  std::function<void(Board&)> setup;  // changes to the board before the touches
  std::vector<Ev> events;             // `frame` runs a frame; one more runs at the end
  std::vector<std::string> expected;
};

// Events are only queued here and take effect when a frame runs, so those between two `frame`
// entries arrive together. A finger not lifted by the end stays down for the next call on the same
// board.
void play(Board& b, const std::vector<Ev>& events) {
  for (const Ev& e : events) {
    switch (e.kind) {
      case Ev::Touch:
        b.input->queueTouch(e.id, e.phase, e.at);
        break;
      case Ev::PointerDown:
        b.input->queuePointer(0, true, e.at);
        break;
      case Ev::PointerUp:
        b.input->queuePointer(0, false, e.at);
        break;
      case Ev::Frame:
        b.engine.frame(1.0f / 60);
        break;
    }
  }
  // Delivers whatever was queued after the last `frame`, usually the lift.
  b.engine.frame(1.0f / 60);
}

// The path must exist, since findPath gives null for an unknown one. Inactive objects are found
// too: the cases reach Cover while it is hidden.
GameObject& obj(Board& b, const char* path) { return *b.engine.findPath(path); }

TEST(UiRouting, TouchesReachTheTopmostUsableButton) {
  using V = std::vector<std::string>;
  const RouteCase cases[] = {
      {"tap on a button", {}, {began(0, kA), frame, ended(0, kA)}, V{"A.press", "A.release", "A.click"}},
      {"tap on empty screen", {}, {began(0, kEmpty), frame, ended(0, kEmpty)}, V{}},
      {"tap within one frame", {}, {began(0, kB), ended(0, kB)}, V{"B.press", "B.release", "B.click"}},
      {"slide off before lifting: no click",
       {},
       {began(0, kA), frame, moved(0, kEmpty), frame, ended(0, kEmpty)},
       V{"A.press", "A.release"}},
      {"slide off and back: click",
       {},
       {began(0, kA), frame, moved(0, kEmpty), frame, moved(0, kA), frame, ended(0, kA)},
       V{"A.press", "A.release", "A.click"}},
      {"lift over another button: only the first hears",
       {},
       {began(0, kA), frame, moved(0, kB), frame, ended(0, kB)},
       V{"A.press", "A.release"}},
      {"begin on nothing, lift over a button: nothing",
       {},
       {began(0, kEmpty), frame, moved(0, kA), frame, ended(0, kA)},
       V{}},
      {"canceled touch releases without a click",
       {},
       {began(0, kA), frame, canceled(0, kA)},
       V{"A.press", "A.release"}},
      {"a child image passes the touch to its button",
       {},
       {began(0, kChild), frame, ended(0, kChild)},
       V{"A.press", "A.release", "A.click"}},
      {"hidden button takes nothing",
       [](Board& b) { obj(b, "/Canvas/A").setActive(false); },
       {began(0, kA), frame, ended(0, kA)},
       V{}},
      {"hidden panel over a button does not shield it",
       [](Board& b) { obj(b, "/Canvas/Cover").setActive(false); },
       {began(0, kB), frame, ended(0, kB)},
       V{"B.press", "B.release", "B.click"}},
      {"shown panel over a button shields it",
       [](Board& b) { obj(b, "/Canvas/Cover").setActive(true); },
       {began(0, kB), frame, ended(0, kB)},
       V{}},
      {"a panel that is no raycast target lets the touch through",
       [](Board& b) {
         // Cover starts hidden, so it has to be shown first; otherwise B would hear the tap
         // whatever raycastTarget says.
         obj(b, "/Canvas/Cover").setActive(true);
         obj(b, "/Canvas/Cover").getComponent<Image>()->raycastTarget = false;
       },
       {began(0, kB), frame, ended(0, kB)},
       V{"B.press", "B.release", "B.click"}},
      {"not interactable: nothing, and nothing beneath",
       [](Board& b) { obj(b, "/Canvas/A").getComponent<Button>()->interactable = false; },
       {began(0, kA), frame, ended(0, kA)},
       V{}},
      {"disabled button component: its image still shields",
       [](Board& b) { obj(b, "/Canvas/A").getComponent<Button>()->setEnabled(false); },
       {began(0, kA), frame, ended(0, kA)},
       V{}},
      {"the later sibling is on top",
       [](Board& b) {
         // Covers x 290..390, y 310..410, so kA is inside both buttons. Being made after A it is
         // the later sibling, and A must hear nothing.
         b.button("A2", {-300, 0}, {100, 100});
       },
       {began(0, kA), frame, ended(0, kA)},
       V{"A2.press", "A2.release", "A2.click"}},
      {"two fingers, two buttons",
       {},
       {began(0, kA), began(1, kB), frame, ended(1, kB), frame, ended(0, kA)},
       V{"A.press", "B.press", "B.release", "B.click", "A.release", "A.click"}},
      {"pointer alone works as a finger", {}, {pdown(kA), frame, pup(kA)}, V{"A.press", "A.release", "A.click"}},
      {"finger 0 and pointer together count once",
       {},
       {began(0, kA), pdown(kA), frame, ended(0, kA), pup(kA)},
       V{"A.press", "A.release", "A.click"}},
      {"a press that hides its button: no release or click",
       [](Board& b) {
         GameObject& a = obj(b, "/Canvas/A");
         // Added behind the logging entry, so "A.press" is written before the button disappears.
         a.getComponent<Button>()->onPress.push_back({&a, "Probe", "hide", "", ""});
       },
       {began(0, kA), frame, ended(0, kA)},
       V{"A.press"}},
      {"a release that hides its button: no click",
       [](Board& b) {
         GameObject& a = obj(b, "/Canvas/A");
         // The hide runs during the release list, so this row also pins the order: release is
         // called first, and the click is decided after it.
         a.getComponent<Button>()->onRelease.push_back({&a, "Probe", "hide", "", ""});
       },
       {began(0, kA), frame, ended(0, kA)},
       V{"A.press", "A.release"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new board for each row keeps held fingers and logged events from leaking into the next.
    Board b;
    b.button("A", {-300, 0}, {200, 120});
    GameObject& label = b.rect("Label", {0, 20}, {80, 30}, b.engine.findPath("/Canvas/A"));
    label.addComponent<Image>();
    b.button("B", {300, 0}, {200, 120});
    // Made after B, so it lies on top when shown. It covers x 740..1140, y 160..560: kB is beneath
    // it, kA and kEmpty are not.
    GameObject& cover = b.rect("Cover", {300, 0}, {400, 400});
    cover.addComponent<Image>()->color = {0, 0, 0, 0.5f};
    cover.setActive(false);
    // Runs once the whole board exists, so it can look objects up by path. Rows with {} hold an
    // empty function, which would throw if called.
    if (k.setup) k.setup(b);
    play(b, k.events);
    EXPECT_EQ(b.heard(), k.expected);
  }
}

TEST(UiRouting, PortraitScreenMovesTheButtonsWithTheLayout) {
  // Anchored to the bottom-right corner, as the pedals are.
  Board b;
  // Set before any frame runs. On a 1280 wide screen the pedal would sit at the far right, and the
  // touch at x 620 would miss it.
  b.input->setScreenSize({720, 1280});
  GameObject& pedal = b.rect("Pedal", {-20, 20}, {150, 150}, nullptr, {1, 0, 0}, {1, 0, 0}, {1, 0, 0});
  pedal.addComponent<Image>();
  pedal.addComponent<Probe>();
  pedal.addComponent<Button>()->onPress.push_back({&pedal, "Probe", "onPress", "", ""});
  // At a canvas scale of 1 the pedal covers x 550..700, y 20..170, so this point is inside it and
  // the one at x 200 is outside.
  play(b, {began(0, {620, 100})});
  play(b, {began(1, {200, 100})});
  EXPECT_EQ(b.heard(), (std::vector<std::string>{"Pedal.press"}));
  // Neither finger has been lifted, so the pedal is still held by finger 0, while finger 1, which
  // landed on nothing, holds nothing.
  EXPECT_EQ(b.engine.system<UiSystem>().heldBy(0), pedal.getComponent<Button>());
  EXPECT_EQ(b.engine.system<UiSystem>().heldBy(1), nullptr);
}

TEST(UiRouting, DestroyingAHeldButtonForgetsIt) {
  Board b;
  GameObject& a = b.button("A", {-300, 0}, {200, 120});
  play(b, {began(0, kA)});
  // The frame at the end of play has already delivered the press, so the button is held when it
  // goes. The reference must not be used from here on.
  b.engine.destroy(a);
  play(b, {ended(0, kA)});
  EXPECT_EQ(b.heard(), (std::vector<std::string>{"A.press"}));
  EXPECT_EQ(b.engine.system<UiSystem>().heldBy(0), nullptr);
}

TEST(UiRouting, SlidersFollowTheFingerThatGrabbedThem) {
  Board b;
  GameObject& s = b.rect("Volume", {0, 0}, {400, 40});  // x 440..840
  // The bar has no Image of its own, yet the first touch at x 540, left of the handle's 625..655,
  // still grabs it.
  auto* slider = s.addComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 2;
  GameObject& handle = b.rect("Handle", {0, 0}, {30, 40}, &s);
  handle.addComponent<Image>();
  play(b, {began(0, {540, 360})});
  // The value follows the finger's place along the bar: (540 - 440) / 400 = 0.25 of the range
  // 0..2, which is 0.5.
  EXPECT_NEAR(slider->value, 0.5f, 1e-4);
  play(b, {moved(0, {740, 300})});  // off the bar vertically: still dragging
  EXPECT_NEAR(slider->value, 1.5f, 1e-4);
  play(b, {moved(0, {2000, 300})});
  // Far past the right end the value stops at maxValue, and the lift below leaves it there.
  EXPECT_NEAR(slider->value, 2.0f, 1e-4);
  play(b, {ended(0, {2000, 300})});
  EXPECT_NEAR(slider->value, 2.0f, 1e-4);
  // Grabbing by the handle (a child image) drags the slider too.
  play(b, {began(1, {640, 360})});
  // Halfway along the bar, 200 / 400 of 2. A different finger can grab once the first has lifted.
  EXPECT_NEAR(slider->value, 1.0f, 1e-4);
}

}  // namespace
}  // namespace mh
