// Test drives of the shipped trucks on made-up ground: one truck of the game's scene (its body,
// collider, wheels and vehicle tuning exactly as game.json has them, nothing else of it) on a
// heightfield from a height profile, with surface zones laid across the ground. A fresh
// engine per drive, stepped at the game's 60 steps a second.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/SurfaceZone.h"
#include "tests/common/test_world.h"

namespace drivetest {

inline const nlohmann::json& gameScene() {
  static const nlohmann::json scene = [] {
    std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/game.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
  }();
  return scene;
}

inline int truckCount() {
  for (const auto& o : gameScene()["objects"])
    if (o["name"] == "Trucks") return static_cast<int>(o["children"].size());
  return 0;
}

// Truck `car` of the game's scene: the body, its collider and the vehicle controller (without
// the HUD's pedal buttons), what the garage's progress does to it, and its wheels; everything
// else on it belongs to other tests.
inline nlohmann::json truckObject(int car) {
  for (const auto& o : gameScene()["objects"]) {
    if (o["name"] != "Trucks") continue;
    nlohmann::json t = o["children"].at(static_cast<size_t>(car));
    // The truck's components and children are in its own file.
    std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/" + t["instance"].get<std::string>());
    std::stringstream text;
    text << in.rdbuf();
    t.update(nlohmann::json::parse(text.str()));
    t.erase("instance");
    nlohmann::json comps = nlohmann::json::array();
    for (auto c : t["components"]) {
      std::string type = c["type"];
      if (type == "VehicleController")
        for (const char* f : {"gasPedal", "brakePedal", "leftButton", "rightButton"}) c["fields"].erase(f);
      if (type == "Rigidbody" || type == "BoxCollider" || type == "VehicleController" || type == "TruckPerformance" ||
          type == "TruckTuning")
        comps.push_back(c);
    }
    t["components"] = comps;
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& k : t["children"])
      if (std::string(k["name"]).rfind("Wheel_", 0) == 0) kids.push_back(k);
    t["children"] = kids;
    t["active"] = true;
    return t;
  }
  ADD_FAILURE() << "game.json has no trucks";
  return {};
}

struct Zone {
  float z0, z1;  // across the whole ground from z0 to z1
  std::string kind;
  float depth;
};

struct DriveWorld : mh::test::GameWorld {
  static constexpr float kGroundFrom = -30, kGroundLength = 330, kWidth = 60;
  mh::Heightfield* ground = nullptr;
  mh::VehicleController* truck = nullptr;

  // `height(z)` is the ground's height along the drive (z from kGroundFrom on); the truck
  // stands at z = 0 facing +z. `progress` may write the store before the truck wakes.
  DriveWorld(int car, const std::function<float(float)>& height, const std::vector<Zone>& zones,
             const std::function<void(mh::PrefStore&)>& progress = nullptr) {
    if (progress) progress(mh::prefs(engine));
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Trucks"}, {"children", {truckObject(car)}}});
    engine.beginBuild();
    mh::SceneLoadResult r = mh::buildSceneFromJson(engine, nlohmann::json{{"objects", objects}}.dump(), "drive");
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<mh::GameObject*> roots = r.roots;

    mh::GameObject& g = engine.createObject("Ground");
    g.layer = engine.layers().index("groundlayer");
    g.transform().setPosition({-kWidth / 2, 0, kGroundFrom});
    ground = g.addComponent<mh::Heightfield>();
    ground->resolution = 166;  // 2 m along the drive
    ground->size = {kWidth, 1, kGroundLength};
    ground->roughness = 0.03f;
    ground->featureSize = 3;
    ground->seed = 5;
    for (int k = 0; k < ground->resolution; ++k)
      ground->profile.push_back(
          height(kGroundFrom + kGroundLength * static_cast<float>(k) / static_cast<float>(ground->resolution - 1)));
    roots.push_back(&g);
    for (size_t k = 0; k < zones.size(); ++k) {
      const Zone& zn = zones[k];
      float lo = 1e9f, hi = -1e9f;
      for (float z = zn.z0; z <= zn.z1; z += 1) {
        lo = std::min(lo, height(z));
        hi = std::max(hi, height(z));
      }
      mh::GameObject& o = engine.createObject("Zone" + std::to_string(k));
      o.transform().setPosition({0, (lo + hi) / 2, (zn.z0 + zn.z1) / 2});
      auto* box = o.addComponent<mh::BoxCollider>();
      box->isTrigger = true;
      box->size = {kWidth, hi - lo + 8, zn.z1 - zn.z0};
      auto* s = o.addComponent<game::SurfaceZone>();
      s->kind = zn.kind;
      s->depth = zn.depth;
      roots.push_back(&o);
    }
    mh::GameObject* t = engine.findPath("/Trucks/Truck_" + std::string(car < 10 ? "0" : "") + std::to_string(car));
    EXPECT_TRUE(t);
    truck = t ? t->getComponent<mh::VehicleController>() : nullptr;
    if (t) t->transform().setPosition({0, height(0) + t->transform().position().y, 0});
    engine.endBuild(roots);
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
  }
  mh::Vec3 position() const { return truck->transform().position(); }
};

// Ground flat to z = 20, then rising at `degrees` to the end.
inline std::function<float(float)> slopeFrom20(float degrees) {
  float t = std::tan(degrees * mh::kDeg2Rad);
  return [t](float z) { return z < 20 ? 0.0f : (z - 20) * t; };
}

inline float flat(float) { return 0; }

// Full throttle straight ahead for up to `seconds`: the furthest along z the truck got.
inline float furthestZ(DriveWorld& w, float seconds) {
  w.steps(30);  // settle on the springs
  w.truck->setScriptInput("throttle", 1);
  float best = w.position().z;
  for (int s = 0; s < static_cast<int>(seconds * 60); ++s) {
    w.steps(1);
    best = std::max(best, w.position().z);
  }
  return best;
}

// Seconds of full throttle from the start until the truck's centre passes z, or
// `limit` if it never does.
inline float timeTo(DriveWorld& w, float z, float limit) {
  w.steps(30);
  w.truck->setScriptInput("throttle", 1);
  for (int s = 0; s < static_cast<int>(limit * 60); ++s) {
    if (w.position().z >= z) return static_cast<float>(s) / 60.0f;
    w.steps(1);
  }
  return limit;
}

}  // namespace drivetest
