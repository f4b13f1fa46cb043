// The trigger that starts the winch hint of the first level: the first time a "Player"
// collider drives into it, it asks the winch controls for the "USE WINCH" hint and switches
// itself off; `take` keeps it from firing again. A scene that carries one must also carry
// the winch controls (WinchUI): the scene load says so otherwise.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Tutscript : public mh::Component {
 public:
  bool take = false;
  static Tutscript* ts;  // set in start, cleared in onDestroy

  static void describe(mh::TypeBuilder<Tutscript>& t);
  std::string validate() const override;
  void start() override;
  void onDestroy() override;
  void onTriggerEnter(mh::Collider& other) override;
  void arrived(mh::GameObject& other);
};

}  // namespace game
