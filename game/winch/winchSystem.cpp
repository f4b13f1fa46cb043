/*
 * Keeps the truck, the winch point and the notice that other winch code reaches through find().
 * DoWinch moves the point, pulldone switches off its line and script, and nowinchbrother shows the
 * notice and schedules its hiding. validate demands only the truck, so the other handles are
 * tested before each use.
 */
#include "game/winch/winchSystem.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/polyline.h"
#include "game/winch/Linerenderscript.h"

namespace game {

void winchSystem::describe(mh::TypeBuilder<winchSystem>& t) {
  t.field("currentCar", &winchSystem::currentCar);
  t.field("logobject", &winchSystem::logobject).optional();
  t.field("nowinchtext", &winchSystem::nowinchtext).optional();
  t.field("pos", &winchSystem::pos);
  t.action("DoWinch", &winchSystem::DoWinch);
  t.action("pulldone", &winchSystem::pulldone);
  t.action("nowinchbrother", &winchSystem::nowinchbrother);
  t.action("deactivenowinch", &winchSystem::deactivenowinch);
}

std::string winchSystem::validate() const {
  // Pulls and tows move this truck; a scene without it cannot work at all.
  if (!currentCar) return "currentCar: the player's truck is not set";
  if (!currentCar->getComponent<mh::Rigidbody>()) return "currentCar: the truck has no Rigidbody";
  return {};
}

winchSystem* winchSystem::find(mh::Engine& e) {
  mh::GameObject* o = e.findWithTag("winchsystem");
  return o ? o->getComponent<winchSystem>() : nullptr;
}

void winchSystem::update() {
  if (engine().system<mh::Input>().keyDown("v")) DoWinch();
}

void winchSystem::DoWinch() {
  if (!currentCar) return;
  mh::Transform& car = currentCar->transform();
  // A truck at x = 10 facing along x gives pos.x = 25; pos is stored even when there is no point
  // to move.
  pos = car.position() + car.forward() * kAhead;
  if (logobject) logobject->transform().setPosition(pos);
}

void winchSystem::pulldone() {
  if (!logobject) return;
  if (auto* line = logobject->getComponent<mh::Polyline>()) line->setEnabled(false);
  if (auto* script = logobject->getComponent<Linerenderscript>()) script->setEnabled(false);
}

void winchSystem::nowinchbrother() {
  if (!nowinchtext) return;
  nowinchtext->setActive(true);
  // The delayed call goes by name, the one bound to the method in describe, so the two strings
  // must match.
  invoke("deactivenowinch", kNoticeSeconds);
}

void winchSystem::deactivenowinch() {
  if (nowinchtext) nowinchtext->setActive(false);
}

}  // namespace game
