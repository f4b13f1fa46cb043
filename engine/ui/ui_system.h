// Routes touches to the UI. Runs in the input phase, right after the Input system (add it
// second), so a button's press, release and click handlers run before any component's
// frame code and see the same frame's input.
//
// A touch that begins over the topmost usable button presses it; when that finger ends the
// button is released, and clicked too when the finger is still over it. Sliders and scroll
// bars follow the finger that grabbed them. Hidden objects are not in the layout, so they
// take no touches; an image over a button shields it. The pointer (button 0) is routed the
// same way only while no touch is down, because the window and the headless driver send a
// mouse press as both finger 0 and pointer button 0.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/ui/layout.h"

namespace mh {

class Input;

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}
  void beginFrame() override;
  void objectDestroyed(GameObject& obj) override;

  // The button a finger (or kPointer) holds down, or null.
  Button* heldBy(int fingerId) const;
  static constexpr int kPointer = -1;

  // Clicks so far on buttons that do something when clicked (not pedals, which act on press
  // and release): what a tap sound follows.
  std::uint64_t clicks() const { return clicks_; }
  void noteClick() { ++clicks_; }

 private:
  struct Hold {
    Handle<Component> control;  // a Button, Slider or Scrollbar
    UiRect rect;                // the slider's or scroll bar's rectangle when grabbed
  };
  Engine& engine_;
  std::map<int, Hold> holds_;
  std::uint64_t clicks_ = 0;

  void began(Input& in, int finger, Vec2 pos);
  void moved(int finger, Vec2 pos);
  void ended(Input& in, int finger, Vec2 pos, bool canceled);
};

// Sets a slider's or scroll bar's value from a point inside its rectangle.
void dragTo(Component& control, const UiRect& rect, Vec2 point);

}  // namespace mh
