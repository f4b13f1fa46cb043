// What the winch shows besides its own tutorial. The WINCH button reads armed at a glance: lit,
// with a hook ring beside "WINCH ON", while the winch is engaged. And once the cable has pulled
// the truck up short against its anchor (a stump, a tree), where it stays pinned with the wheels
// turning until the winch is let go, a prompt says how: "Tap WINCH to let go". Past level 0,
// arming the winch also puts away the "USE WINCH" pointer a winch level's first face showed.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Image;
class Text;
}  // namespace mh

namespace game {

class WinchPrompts : public mh::Component {
 public:
  mh::Handle<mh::GameObject> button;  // the WINCH button: its Image is lit while armed
  mh::Handle<mh::GameObject> icon;    // shown while armed
  mh::Handle<mh::Text> label;         // "WINCH" / "WINCH ON"
  mh::Handle<mh::GameObject> letGo;   // the let-go prompt, hidden in the scene
  mh::Color armedColor{1.0f, 0.78f, 0.15f, 1};
  mh::Color armedTextColor{0.08f, 0.08f, 0.1f, 1};  // dark on the lit button
  float shortCable = 3.0f;                          // metres from the winch to its anchor that count as pulled up short

  static void describe(mh::TypeBuilder<WinchPrompts>& t);
  void start() override;
  void update() override;

  bool armed() const;
  bool pulledShort() const;

 private:
  mh::Color idle_, idleText_;
  bool haveIdle_ = false;
};

}  // namespace game
