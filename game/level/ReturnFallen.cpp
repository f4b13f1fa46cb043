#include "game/level/ReturnFallen.h"

#include <algorithm>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/level/Set_fallPos.h"

namespace game {

void ReturnFallen::describe(mh::TypeBuilder<ReturnFallen>&) {}

void ReturnFallen::onTriggerEnter(mh::Collider& other) {
  mh::GameObject& o = other.gameObject();
  // The object that carries the pose: the collider's own, or the body it is part of.
  Set_fallPos* pose = o.getComponentInParent<Set_fallPos>();
  if (!pose) return;
  mh::Handle<mh::GameObject> h(&pose->gameObject());
  if (std::find(fallen_.begin(), fallen_.end(), h) == fallen_.end()) fallen_.push_back(h);
}

void ReturnFallen::fixedUpdate() {
  if (fallen_.empty()) return;
  auto fallen = std::move(fallen_);
  fallen_.clear();
  for (const auto& h : fallen) {
    mh::GameObject* o = h.get();
    if (!o || !o->activeInHierarchy()) continue;
    o->setActive(false);
    o->setActive(true);  // Set_fallPos restores the first pose here
    auto* pose = o->getComponent<Set_fallPos>();
    if (auto* body = o->getComponent<mh::Rigidbody>(); body && pose) body->moveTo(pose->Prev_pos, pose->Prev_rot);
    engine().log().info(o->name + " back where it first lay");
  }
}

}  // namespace game
