#include "game/shell/CardsTakeControls.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

void CardsTakeControls::describe(mh::TypeBuilder<CardsTakeControls>& t) { t.field("cards", &CardsTakeControls::cards); }

bool CardsTakeControls::covered() const {
  return std::any_of(cards.begin(), cards.end(),
                     [](const mh::Handle<mh::GameObject>& c) { return c && c->activeInHierarchy(); });
}

void CardsTakeControls::refresh() {
  bool take = covered();
  if (take == took_) return;
  took_ = take;
  engine().system<mh::Input>().takeControls(take);
}

void CardsTakeControls::fixedUpdate() {
  refresh();
  if (!took_) return;
  // This step's controls were sampled before the card may have opened: cut them here too.
  // The handbrake works on every wheel and holds on a slope; the brake pedal would reverse a
  // truck that has stopped.
  if (auto* truck = engine().findObjectOfType<mh::VehicleController>()) {
    truck->throttleInput = 0;
    truck->brakeInput = 0;
    truck->steerInput = 0;
    truck->handbrakeInput = 1;
  }
}

void CardsTakeControls::lateUpdate() { refresh(); }

void CardsTakeControls::onDisable() {
  if (!took_) return;
  took_ = false;
  engine().system<mh::Input>().takeControls(false);
}

}  // namespace game
