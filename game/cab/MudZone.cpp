/*
 * Passes trigger contacts on to a truck's mud script as a named action. onTriggerStay records each
 * script it has served, and fixedUpdate empties that record for the next step.
 */
#include "game/cab/MudZone.h"

#include <algorithm>

#include "engine/physics/colliders.h"
#include "game/cab/mudtextureScript.h"

namespace game {

void MudZone::describe(mh::TypeBuilder<MudZone>& t) { t.field("operation", &MudZone::operation); }

std::string MudZone::validate() const {
  if (operation != "NormaltoMud" && operation != "MudtoNormal")
    return "operation must be NormaltoMud or MudtoNormal, not \"" + operation + "\"";
  return {};
}

void MudZone::fixedUpdate() { calledThisStep_.clear(); }

void MudZone::onTriggerStay(mh::Collider& other) {
  mudtextureScript* mud = other.gameObject().getComponentInParent<mudtextureScript>();
  if (!mud) return;
  // Several colliders of one truck lead to the same script; without this check each would move the
  // mud level again.
  if (std::find(calledThisStep_.begin(), calledThisStep_.end(), mud) != calledThisStep_.end()) return;
  calledThisStep_.push_back(mud);
  engine().callAction(*mud, operation);
}

}  // namespace game
