/*
 * A press is filtered step by step, and each failed test ends it: pointer and controls, camera,
 * ray hit, tag, then ownership of a winch. What passes switches on the winch point's line and its
 * Linerenderscript, which carries on from there.
 */
#include "game/winch/winchSelect.h"

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "game/shell/progress.h"
#include "game/winch/Linerenderscript.h"
#include "game/winch/winchSystem.h"

namespace game {

void winchSelect::describe(mh::TypeBuilder<winchSelect>& /*t*/) {}

void winchSelect::update() {
  auto& in = engine().system<mh::Input>();
  if (!in.mouseButtonDown(0) || in.controlsTaken()) return;
  mh::Camera* cam = mh::Camera::main(engine());
  if (!cam) return;
  mh::Ray ray = cam->screenPointToRay(in.mousePosition(), in.screenSize());
  mh::RaycastHit hit;
  if (!engine().system<mh::PhysicsWorld>().raycast(ray.origin, ray.direction, kRay, hit)) return;
  if (!hit.object || hit.object->tag != "winchtag") return;
  if (engine().sceneName() != "New Tuning") {
    Progress p(engine());
    // Two lookups: the current truck's id selects which CarWinch key to read, and only a value of
    // exactly 1 counts as owning a winch.
    if (p.get(keys::CarWinch(p.get(keys::currentcarid))) != 1) {
      if (winchSystem* w = winchSystem::find(engine())) w->nowinchbrother();
      return;
    }
  }
  mh::GameObject& point = *hit.object;
  if (auto* line = point.getComponent<mh::Polyline>()) line->setEnabled(true);
  auto* script = point.getComponent<Linerenderscript>();
  if (!script) {
    engine().log().warning("winchSelect: winch point \"" + point.name + "\" has no Linerenderscript");
    return;
  }
  script->setEnabled(true);
  // Called on every accepted tap, so tapping a point whose script is already enabled resets its
  // target too.
  script->resettarget();
}

}  // namespace game
