// The window's controllers through SDL itself, with SDL's virtual controller standing in for a
// real one: plugged in, driving, pausing, and pulled out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/window_app.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace {

// The button events below name this component and its action as the strings "Counter" and "Hit",
// so a rise in clicks shows that a press travelled from the pad through the button to the named
// action.
class Counter : public mh::Component {
 public:
  int clicks = 0;
  void Hit() { ++clicks; }
  static void describe(mh::TypeBuilder<Counter>& t) { t.action("Hit", &Counter::Hit); }
};

// One round of input. Values set on a virtual pad only become events when SDL updates, so pumping
// comes first, then the queue is drained into the hub, and beginFrame comes last so the checks
// after it read this round's state.
void pump(mh::ControllerHub& hub, mh::Engine& engine, mh::Input& in) {
  SDL_Event e;
  SDL_PumpEvents();
  while (SDL_PollEvent(&e)) hub.handle(e, engine);
  in.beginFrame();
}

TEST(ControllerHub, AVirtualControllerDrivesAndIsPulledOut) {
  mh::Engine engine;
  mh::registerUiComponents(engine.registry());
  engine.registry().add<Counter>("Counter");
  mh::Input& in = engine.addSystem<mh::Input>(engine);
  // The winch button as the HUD has it, and a hidden tow button: A presses the first, X
  // finds no shown TOW button and does nothing.
  mh::GameObject& winch = engine.createObject(mh::kPadWinchButton);
  auto* winchCount = winch.addComponent<Counter>();
  winch.addComponent<mh::Button>()->onClick.push_back({&winch, "Counter", "Hit", "", ""});
  // Wired just like the winch button, so a count that stays at 0 comes from the object being
  // inactive and not from a missing handler.
  mh::GameObject& tow = engine.createObject(mh::kPadTowButton);
  auto* towCount = tow.addComponent<Counter>();
  tow.addComponent<mh::Button>()->onClick.push_back({&tow, "Counter", "Hit", "", ""});
  tow.setActive(false);
  mh::ControllerHub hub;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual controllers in this SDL: " << SDL_GetError();
  // Attaching queues a device-added event, and the hub opens the pad while handling it.
  pump(hub, engine, in);
  ASSERT_EQ(hub.open(), 1);
  // The test needs its own handle to set virtual values. SDL counts opens of a joystick, so
  // closing this one later does not close the hub's.
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);

  // Raw axes are signed 16-bit: 32767 is the trigger fully pulled, -32768 the stick fully left.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  pump(hub, engine, in);
  EXPECT_GT(in.axis("Vertical"), 0.9f);
  EXPECT_LT(in.axis("Horizontal"), -0.9f);
  EXPECT_TRUE(in.button("Fire2"));

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);
  pump(hub, engine, in);
  EXPECT_EQ(winchCount->clicks, 1);
  EXPECT_EQ(towCount->clicks, 0);

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  pump(hub, engine, in);
  EXPECT_TRUE(hub.paused());
  EXPECT_EQ(engine.time().timeScale(), 0.0f);

  // The trigger, stick and B were never released, so the zeros below show that unplugging lets go
  // of them.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  pump(hub, engine, in);
  EXPECT_EQ(hub.open(), 0);
  EXPECT_EQ(in.axis("Vertical"), 0.0f);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(in.button("Fire2"));
}

// Switched off, a plugged-in pad drives nothing and lets go of what it held at the next
// refresh (the window's frame), without waiting for the pad's next event.
TEST(ControllerHub, SwitchedOffThePadDrivesNothing) {
  // Static storage lets the captureless lambda read the flag afresh at each call. It is true again
  // by the end, so a repeated run in the same process starts alike.
  static bool on = true;
  mh::Engine engine;
  mh::registerUiComponents(engine.registry());
  mh::Input& in = engine.addSystem<mh::Input>(engine);
  in.setPadSwitch([](mh::Engine&) { return on; });
  mh::ControllerHub hub;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) {
    GTEST_SKIP() << "no virtual controllers in this SDL: " << SDL_GetError();
  }
  pump(hub, engine, in);
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  pump(hub, engine, in);
  EXPECT_GT(in.axis("Vertical"), 0.9f);
  EXPECT_TRUE(in.button("Fire2"));

  on = false;
  hub.refresh(engine);
  // Called directly rather than through pump, so no SDL event reaches the hub between the switch
  // and the checks.
  in.beginFrame();
  EXPECT_EQ(in.axis("Vertical"), 0.0f);
  EXPECT_FALSE(in.button("Fire2"));
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  pump(hub, engine, in);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(hub.paused());

  on = true;
  // The opposite direction from the push made while switched off, so a positive reading can only
  // come from this new event.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pump(hub, engine, in);
  EXPECT_GT(in.axis("Horizontal"), 0.9f);

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  // SDL's event queue is shared by the whole process; draining it here keeps the removal event out
  // of a later test.
  pump(hub, engine, in);
}

}  // namespace
