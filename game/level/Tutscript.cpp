/*
 * Sends the first "Player" collider entering the trigger on to the winch controls, once, then
 * turns its own object off. The static pointer follows the component's life from start to
 * onDestroy.
 */
#include "game/level/Tutscript.h"

#include "engine/physics/colliders.h"
#include "game/winch/WinchUI.h"

namespace game {

Tutscript* Tutscript::ts = nullptr;

void Tutscript::describe(mh::TypeBuilder<Tutscript>& t) {
  t.staticInstance("ts", &Tutscript::ts);
  t.field("take", &Tutscript::take);
}

std::string Tutscript::validate() const {
  // The hint it asks for lives on the winch controls; without them the trigger would fire
  // into nothing.
  bool found = false;
  // The visit runs over the whole scene, so `found` only spares further lookups after the first
  // match.
  engine().forEachObject([&](mh::GameObject& o) {
    if (!found && !o.destroyed() && o.getComponent<WinchUI>()) found = true;
  });
  if (!found) return "the scene has no winch controls (WinchUI) for its hint";
  return {};
}

void Tutscript::start() { ts = this; }

void Tutscript::onDestroy() {
  // A later instance may have taken `ts` over; its pointer must survive this one's end.
  if (ts == this) ts = nullptr;
}

void Tutscript::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }

void Tutscript::arrived(mh::GameObject& other) {
  if (other.tag != "Player" || take) return;
  // Set before the hint is asked for, so a second collider of the truck is turned back above.
  take = true;
  if (WinchUI::wu)
    WinchUI::wu->handobjectenable();
  else
    engine().log().warning("Tutscript: no winch controls are running");
  gameObject().setActive(false);
}

}  // namespace game
