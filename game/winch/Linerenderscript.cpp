/*
 * Keeps a winch point's cable drawn and turns a request to pull into motion of the current truck.
 * Each frame the polyline is redrawn from the point to `destination`, and the length returned is
 * stored in `dist`. A pull is handed over to a MoveTowardsObject on winchSystem's current car,
 * which does the moving from then on, while winchSystem's `logobject` records this point.
 */
#include "game/winch/Linerenderscript.h"

#include "engine/render/polyline.h"
#include "game/winch/LineBetween.h"
#include "game/winch/MoveTowardsObject.h"
#include "game/winch/winchSystem.h"

namespace game {

void Linerenderscript::describe(mh::TypeBuilder<Linerenderscript>& t) {
  t.field("destination", &Linerenderscript::destination);
  t.field("dist", &Linerenderscript::dist);
  t.field("PointAlongline", &Linerenderscript::PointAlongline);
  t.action("resettarget", &Linerenderscript::resettarget);
}

std::string Linerenderscript::validate() const {
  if (!destination) return "destination: the cable's end is not set";
  if (!gameObject().getComponent<mh::Polyline>()) return "the winch point has no Polyline for its cable";
  return {};
}

void Linerenderscript::update() {
  linerenderer = gameObject().getComponent<mh::Polyline>();
  if (!linerenderer || !destination) return;
  dist = drawLineBetween(*linerenderer, gameObject(), PointAlongline, *destination, kWidth);
}

void Linerenderscript::resettarget() {
  winchSystem* w = winchSystem::find(engine());
  if (!w || !w->currentCar) {
    engine().log().warning("Linerenderscript: no winchsystem with a current truck to pull");
    return;
  }
  if (auto* mover = w->currentCar->getComponent<MoveTowardsObject>()) {
    // The mover keeps its own speed: one placed in the scene runs at the speed it was given.
    w->logobject = &gameObject();
    // The mover switches itself off on arrival, so a later pull has to set the new target and
    // switch it on again.
    mover->target = &gameObject();
    mover->setEnabled(true);
    return;
  }
  // A fresh mover has a default speed of 1, so the pull speed of 10 is set here.
  auto* mover = w->currentCar->addComponent<MoveTowardsObject>();
  mover->target = &gameObject();
  mover->speed = kPullSpeed;
  w->logobject = &gameObject();
}

}  // namespace game
