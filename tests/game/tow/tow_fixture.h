// A small towing world: flat ground, the winch registry with the player's truck (a box body
// with its hitch collider "COLL" at the back), a towable car with its joint tied to a dummy
// body, its guide line and hitch zone, and optionally the training controller with its
// screens and messages. The scene is built by the engine's scene builder, so the scene name
// ("New Tuning" or "Game") is the one the components test. A fresh engine per case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/animator.h"
#include "engine/render/polyline.h"
#include "engine/ui/ui.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeCarScript.h"
#include "game/tow/ToeEnable.h"
#include "game/tow/TowDrill.h"
#include "game/winch/winchSystem.h"
#include "tests/common/test_world.h"

namespace towtest {

struct TowWorld : mh::test::GameWorld {
  struct Options {
    std::string scene = "New Tuning";
    bool training = true;  // the training controller and its screens
    int zones = 1;
    int tuning = 0, freeRoam = 0;  // stored before the scene loads
    bool drill = false;            // the yard's drill on the first zone, its drop-off far away
  };

  Options opt;
  mh::GameObject* truck = nullptr;
  mh::Rigidbody* truckBody = nullptr;
  mh::GameObject* coll = nullptr;
  mh::GameObject* empty = nullptr;
  std::vector<mh::GameObject*> cars, zoneObjs, holograms;
  std::vector<game::ToeEnable*> zones;
  game::InputManagerTraining* imt = nullptr;
  game::winchSystem* registry = nullptr;
  game::TowDrill* drillComp = nullptr;
  mh::GameObject* dropoff = nullptr;

  static constexpr float kTruckMass = 2000;
  static constexpr float kZoneZ = 0;  // zone centres along z; the truck starts far from them

  TowWorld() : TowWorld(Options{}) {}
  explicit TowWorld(Options o) : opt(std::move(o)) {
    mh::prefs(engine).setInt("Tuning", opt.tuning);
    mh::prefs(engine).setInt("FreeRoam", opt.freeRoam);
    engine.setSceneBuilder([this](mh::Engine& e, const std::string& name, std::string&) {
      if (name != "Main") build(e);  // the menu is an empty scene here
      return true;
    });
    std::string error;
    EXPECT_TRUE(engine.loadSceneNow(opt.scene, &error)) << error;
    frames(1);
  }

  void build(mh::Engine& e) {
    cars.clear();
    zoneObjs.clear();
    holograms.clear();
    zones.clear();
    auto& ground = make("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<mh::BoxCollider>()->size = {400, 1, 400};

    truck = &make("Truck");
    truck->transform().setPosition({0, 0.6f, 30});
    truck->addComponent<mh::BoxCollider>()->size = {2, 1, 4};
    truckBody = truck->addComponent<mh::Rigidbody>();
    truckBody->mass = kTruckMass;
    truckBody->friction = 0.05f;  // slides like a truck on its wheels
    coll = &make("COLL", truck);
    coll->transform().setLocalPosition({0, 0, -2.2f});
    coll->addComponent<mh::BoxCollider>()->size = {0.5f, 0.4f, 0.5f};

    auto& reg = make("WinchSystem");
    reg.tag = "winchsystem";
    registry = reg.addComponent<game::winchSystem>();
    registry->currentCar = truck;

    empty = &make("TowDummy");
    empty->transform().setPosition({0, -5, -50});
    empty->addComponent<mh::Rigidbody>()->isKinematic = true;

    auto& guideEnd = make("GuideEnd");
    guideEnd.transform().setPosition({0, 0, 60});
    for (int k = 0; k < opt.zones; ++k) {
      float x = k * 20.0f;
      auto& car = make("Car" + std::to_string(k));
      car.transform().setPosition({x, 0.6f, kZoneZ - 5});
      car.addComponent<mh::BoxCollider>()->size = {1.8f, 1, 4};
      auto* body = car.addComponent<mh::Rigidbody>();
      body->mass = 1200;
      body->isKinematic = true;
      body->friction = 0.05f;
      auto* joint = car.addComponent<mh::ConfigurableJoint>();
      joint->anchor = {0, 0, 2.5f};
      joint->connectedBody = empty->getComponent<mh::Rigidbody>();
      joint->xMotion = joint->yMotion = joint->zMotion = "Limited";
      joint->linearLimit = 0.3f;
      joint->positionSpring = 40000;
      joint->positionDamper = 6000;
      auto* line = car.addComponent<mh::Polyline>();
      line->setEnabled(false);
      auto* guide = car.addComponent<game::ToeCarScript>();
      guide->destination = &guideEnd;
      guide->setEnabled(false);
      cars.push_back(&car);

      auto& holo = make("Hologram" + std::to_string(k));
      holograms.push_back(&holo);
      auto& z = make("HitchZone" + std::to_string(k));
      z.transform().setPosition({x, 1, kZoneZ});
      auto* box = z.addComponent<mh::BoxCollider>();
      box->isTrigger = true;
      box->size = {3, 2, 3};
      auto* te = z.addComponent<game::ToeEnable>();
      te->TargetCar = &car;
      te->hologram = &holo;
      te->emptyobject = empty;
      zones.push_back(te);
      zoneObjs.push_back(&z);
    }

    if (opt.training) {
      auto& ctl = make("Training");
      ctl.tag = "TrainingInput";
      auto child = [&](const char* n) { return &make(n, &ctl); };
      // Added first and filled before creation, as a scene file does.
      imt = ctl.addComponent<game::InputManagerTraining>();
      imt->DrivingUI = child("DrivingUI");
      imt->TuningUI = child("TuningUI");
      imt->TrainingCompleteUI = child("TrainingCompleteUI");
      imt->wheellostUI = child("WheelLostUI");
      imt->wheellostUI->setActive(false);
      imt->TowButton = child("TowButton");
      imt->Anim_Accel = child("AccelPedal");
      imt->Anim_Accel->addComponent<mh::Animator>();
      imt->Anim_Brake = child("BrakePedal");
      imt->Anim_Brake->addComponent<mh::Animator>();
      for (auto* m : {&imt->towtxt, &imt->toofartxt, &imt->tooclosetxt, &imt->youlostawheel, &imt->Towfinishtxt,
                      &imt->TakeReversetxt, &imt->reachtimetxt}) {
        *m = child("Message");
        (*m)->addComponent<mh::Text>();
        (*m)->setActive(false);
      }
      imt->ground1 = &make("Ground1");
      imt->ground2 = &make("Ground2");
      auto& bar = make("Bar", &ctl);
      auto* sb = bar.addComponent<mh::Scrollbar>();
      sb->value = 0.3f;
      imt->slider = sb;
    }

    if (opt.drill) {
      auto& point = make("HitchPoint");
      point.transform().setPosition(zoneObjs[0]->transform().position());  // its forward points away from the car
      dropoff = &make("DropOff");
      dropoff->transform().setPosition({60, 0, 60});
      auto& yard = make("Yard");
      drillComp = yard.addComponent<game::TowDrill>();
      drillComp->zone = zones[0];
      drillComp->hitchPoint = &point;
      drillComp->dropoff = dropoff;
    }
    (void)e;
  }

  game::ToeEnable& zone(int k = 0) { return *zones[static_cast<size_t>(k)]; }
  mh::ConfigurableJoint& joint(int k = 0) {
    return *cars[static_cast<size_t>(k)]->getComponent<mh::ConfigurableJoint>();
  }
  mh::Rigidbody& carBody(int k = 0) { return *cars[static_cast<size_t>(k)]->getComponent<mh::Rigidbody>(); }
  // Puts the truck, at rest, with its hitch collider inside zone k (or far away) and lets
  // the trigger contacts catch up.
  void parkIn(int k) {
    mh::Vec3 at = k < 0 ? mh::Vec3{0, 0.6f, 30}
                        : zoneObjs[static_cast<size_t>(k)]->transform().position() + mh::Vec3{0, -0.4f, 2.2f};
    truckBody->moveTo(at, mh::Quat{});
    frames(3);
  }
  // A tow started as the training yard starts it: parked in the zone, DoTow() once, towcar on.
  void startTow(int k = 0) {
    parkIn(k);
    zone(k).DoTow();
    zone(k).towcar = true;
    frames(2);
  }
  void press() {
    game::ToeEnable::myclicked = true;
    frames(1);
  }
  int logCount(const std::string& text) {
    int n = 0;
    for (const auto& l : engine.log().lines()) n += l.text == text;
    return n;
  }
};

}  // namespace towtest
