// The tap-to-pull winch's registry, on the scene object tagged "winchsystem": the player's
// truck (`currentCar`, also the towing truck of the tow hitch), the winch point of the
// current or last pull (`logobject`) and the no-winch notice. Every frame the key V puts
// the current winch point 15 units ahead of the truck (a designer's shortcut).
#pragma once

#include "engine/core/engine.h"

namespace game {

class winchSystem : public mh::Component {
 public:
  static constexpr float kAhead = 15.0f;
  static constexpr float kNoticeSeconds = 2.0f;

  mh::Handle<mh::GameObject> currentCar;
  mh::Handle<mh::GameObject> logobject;
  mh::Handle<mh::GameObject> nowinchtext;  // may be absent
  mh::Vec3 pos;

  static void describe(mh::TypeBuilder<winchSystem>& t);
  std::string validate() const override;

  void update() override;

  void DoWinch();
  void pulldone();
  void nowinchbrother();
  void deactivenowinch();

  // The registry of the loaded scene (the object tagged "winchsystem"), or null.
  static winchSystem* find(mh::Engine& e);
};

}  // namespace game
