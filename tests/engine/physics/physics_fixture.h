// A fresh engine with the physics world for each case, and builders for the bodies the
// cases need. Each frame of 1/60 s runs exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace mh::test {

// Writes every trigger call it hears as "enter B", "stay B", "exit B" (B: the other
// collider's object name) into a shared list, prefixed with its own object's name.
class TriggerLog : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  std::string onlyTag;  // when set, calls from colliders with another tag are ignored
  void onTriggerEnter(Collider& c) override { add("enter", c); }
  void onTriggerStay(Collider& c) override { add("stay", c); }
  void onTriggerExit(Collider& c) override { add("exit", c); }

 private:
  void add(const char* what, Collider& c) {
    if (!onlyTag.empty() && c.gameObject().tag != onlyTag) return;
    if (out) out->push_back(gameObject().name + " " + what + " " + c.gameObject().name);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = makeEngine();

  static std::unique_ptr<Engine> makeEngine() {
    auto e = std::make_unique<Engine>();
    e->addSystem<Input>(*e);
    e->addSystem<PhysicsWorld>(*e);
    registerPhysicsComponents(e->registry());
    return e;
  }
  PhysicsWorld& world() { return engine->system<PhysicsWorld>(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
  }

  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0, bool trigger = false,
                  GameObject* parent = nullptr) {
    GameObject& o = engine->createObject(name, parent);
    o.transform().setPosition(pos);
    auto* c = o.addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    if (mass > 0) o.addComponent<Rigidbody>()->mass = mass;
    return o;
  }
  GameObject& flatGround(float y = 0, float extent = 40) {
    GameObject& g = engine->createObject("Ground");
    g.transform().setPosition({-extent * 0.5f, y, -extent * 0.5f});
    auto* h = g.addComponent<Heightfield>();
    h->resolution = 9;
    h->size = {extent, 1, extent};
    h->roughness = 0;
    h->build();
    return g;
  }
};

}  // namespace mh::test
