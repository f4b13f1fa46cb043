/*
 * Copies two angles of the player's rotation onto two HUD gauges each frame. start and the
 * checkgame action both set the flag that update waits for, and nothing here clears it.
 */
#include "game/cab/InclinometerScript.h"

namespace game {

void InclinometerScript::describe(mh::TypeBuilder<InclinometerScript>& t) {
  t.field("player", &InclinometerScript::player).optional();
  t.field("siderectTransform", &InclinometerScript::siderectTransform);
  t.field("frontrecttransform", &InclinometerScript::frontrecttransform);
  t.field("incline", &InclinometerScript::incline);
  t.action("checkgame", &InclinometerScript::checkgame);
}

void InclinometerScript::checkgame() { incline = true; }

void InclinometerScript::start() { incline = true; }

void InclinometerScript::update() {
  // With no player assigned, both gauges keep their last rotation.
  if (!player || !incline) return;
  mh::Vec3 e = player->transform().eulerAngles();
  siderectTransform->transform().setRotation(mh::Quat::angleAxis(e.z, mh::Vec3::forward()));
  // Pitch is an x angle, yet it turns the gauge about forward, the axis a flat dial spins on.
  frontrecttransform->transform().setRotation(mh::Quat::angleAxis(e.x, mh::Vec3::forward()));
}

}  // namespace game
