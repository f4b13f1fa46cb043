// Trucks for the vehicle tests: a chassis box on a rigid body with 4 or 6 wheel objects,
// on ground made from a few numbers. A fresh engine per case.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh::test {

inline std::unique_ptr<Engine> makeVehicleEngine() {
  auto e = std::make_unique<Engine>();
  e->addSystem<Input>(*e);
  e->addSystem<PhysicsWorld>(*e);
  registerPhysicsComponents(e->registry());
  registerVehicleComponents(e->registry());
  return e;
}

inline VehicleController& addTruck(Engine& e, const std::string& name, Vec3 pos, int wheels = 4, float yaw = 0) {
  GameObject& t = e.createObject(name);
  t.transform().setPosition(pos);
  t.transform().setEulerAngles({0, yaw, 0});
  GameObject& body = e.createObject("Body", &t);
  body.transform().setLocalPosition({0, 0.35f, 0});
  body.addComponent<BoxCollider>()->size = {2.2f, 1.0f, wheels == 6 ? 6.0f : 4.6f};
  auto* rb = t.addComponent<Rigidbody>();
  (void)rb;
  auto* vc = t.addComponent<VehicleController>();
  float zs4[] = {1.5f, -1.5f};
  float zs6[] = {2.2f, -0.8f, -2.2f};
  int axles = wheels == 6 ? 3 : 2;
  for (int a = 0; a < axles; ++a)
    for (int side = 0; side < 2; ++side) {
      GameObject& w = e.createObject("Wheel" + std::to_string(a * 2 + side), &t);
      w.transform().setLocalPosition({side ? 1.05f : -1.05f, -0.2f, wheels == 6 ? zs6[a] : zs4[a]});
      vc->wheels.push_back(&w);
    }
  vc->awake();  // the wheel list came after the component woke: take the wheels' rest pose now
  return *vc;
}

// Flat start, then a climb of `degrees` from z = 30 to z = 90, flat again on top; a
// little rough everywhere.
inline Heightfield& addSlope(Engine& e, float degrees, float roughness = 0.12f) {
  GameObject& g = e.createObject("Ground");
  g.layer = e.layers().index("groundlayer");
  g.transform().setPosition({-30, 0, -30});
  auto* h = g.addComponent<Heightfield>();
  h->resolution = 121;
  h->size = {60, 1, 150};
  h->roughness = roughness;
  h->featureSize = 2.5f;
  h->seed = 11;
  float rise = std::tan(degrees * kDeg2Rad) * 60;
  // Profile points every 15 m from world z = -30: the climb is from z = 30 to z = 90.
  h->profile = {0, 0, 0, 0, rise * 0.25f, rise * 0.5f, rise * 0.75f, rise, rise, rise, rise};
  h->build();
  return *h;
}

}  // namespace mh::test
