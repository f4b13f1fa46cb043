// A small winch world: flat ground on "groundlayer", a chase camera, the winch button in a
// canvas, the winch controls with their label and hands, and a truck (a chassis on a rigid
// body with four wheels and the vehicle controller) whose child "winch" carries the Winch,
// its polyline and its motor sound. Everything is made inside the engine's build bracket,
// so creation and first-frame order are those of a scene load. A fresh engine per case.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/winch/CablePreview.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"
#include "tests/common/test_world.h"

namespace winchtest {

struct WinchWorld : mh::test::GameWorld {
  mh::GameObject* ground = nullptr;
  mh::Heightfield* terrain = nullptr;  // with Options::slope
  mh::GameObject* truck = nullptr;
  mh::Rigidbody* body = nullptr;
  mh::VehicleController* vehicle = nullptr;
  mh::GameObject* winchObj = nullptr;
  game::Winch* winch = nullptr;
  mh::Polyline* line = nullptr;
  mh::AudioSource* motor = nullptr;
  game::CablePreview* preview = nullptr;  // with Options::preview
  mh::Polyline* previewLine = nullptr;
  game::WinchUI* ui = nullptr;
  mh::Text* text = nullptr;
  mh::GameObject* toggle = nullptr;
  mh::GameObject* templ = nullptr;
  mh::Camera* camera = nullptr;
  mh::GameObject *hand = nullptr, *tap0 = nullptr, *tap1 = nullptr, *tap2 = nullptr, *accel = nullptr,
                 *trigger = nullptr;

  struct Options {
    int curLev = 0;
    bool withTruck = true;
    bool vehicle = true;         // a driveable truck, else a plain box body
    mh::Vec2 togglePos{110, 0};  // from the toggle's anchor point on the left edge
    float toggleAnchorY = 0.5f;  // that point's height, a fraction of the screen
    float slope = -1;            // degrees: a heightfield climbing from z = 15 instead of flat ground
    bool gameTruck = false;      // the first truck of the shipped game's tuning, not the engine's
    bool preview = false;        // the cable preview on a child of the winch, as the game has it
  };

  WinchWorld() : WinchWorld(Options{}) {}
  explicit WinchWorld(const Options& o) {
    mh::prefs(engine).setInt("CurLev", o.curLev);
    engine.beginBuild();
    std::vector<mh::GameObject*> roots;

    ground = &engine.createObject("Ground");
    ground->layer = engine.layers().index("groundlayer");
    if (o.slope >= 0) {
      // Flat to z = 15, then a steady climb to z = 75, flat on top.
      ground->transform().setPosition({-30, 0, -30});
      auto* h = terrain = ground->addComponent<mh::Heightfield>();
      h->resolution = 121;
      h->size = {60, 1, 150};
      h->roughness = 0.03f;
      h->featureSize = 2.5f;
      h->seed = 7;
      float rise = std::tan(o.slope * mh::kDeg2Rad) * 60;
      h->profile = {0, 0, 0, 0, rise * 0.25f, rise * 0.5f, rise * 0.75f, rise, rise, rise, rise};
      h->build();
    } else {
      auto* gb = ground->addComponent<mh::BoxCollider>();
      gb->size = {200, 1, 200};
      ground->transform().setPosition({0, -0.5f, 50});
    }
    roots.push_back(ground);

    auto& cam = engine.createObject("Camera");
    cam.transform().setPosition({0, 6, -12});
    cam.transform().setEulerAngles({20, 0, 0});
    camera = cam.addComponent<mh::Camera>();
    camera->isMain = true;
    roots.push_back(&cam);

    auto& templates = engine.createObject("Templates");
    templates.setActive(false);
    templ = &engine.createObject("Anchor", &templates);
    templ->tag = "anchor";
    templ->addComponent<mh::BoxCollider>()->size = {0.3f, 1.0f, 0.3f};
    roots.push_back(&templates);

    auto& hud = engine.createObject("HUD");
    hud.addComponent<mh::Canvas>();
    toggle = &engine.createObject("WinchTgl", &hud);
    auto* rt = toggle->addComponent<mh::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, o.toggleAnchorY, 0};
    rt->sizeDelta = {160, 110, 0};
    toggle->transform().setLocalPosition({o.togglePos.x, o.togglePos.y, 0});
    auto& label = engine.createObject("Tutorial", &hud);
    label.addComponent<mh::RectTransform>();
    text = label.addComponent<mh::Text>();
    auto hidden = [&](const char* name) {
      auto& h = engine.createObject(name, &hud);
      h.setActive(false);
      return &h;
    };
    hand = hidden("Hand");
    tap0 = hidden("Tap0");
    tap1 = hidden("Tap1");
    tap2 = hidden("Tap2");
    accel = hidden("Accel");
    trigger = &engine.createObject("TutorialTrigger", &hud);
    roots.push_back(&hud);

    auto& controls = engine.createObject("WinchControls");
    ui = controls.addComponent<game::WinchUI>();
    ui->HandObject = hand;
    ui->hand3d = tap0;
    ui->hand3dv2 = tap1;
    ui->hand3dv3 = tap2;
    ui->accelratehand = accel;
    ui->tutrltrigger = trigger;
    ui->tutorialtext = text;
    roots.push_back(&controls);

    if (o.withTruck) {
      truck = &engine.createObject("Truck");
      truck->tag = "Player";
      truck->transform().setPosition({0, 0.9f, 0});
      auto& chassis = engine.createObject("Body", truck);
      chassis.transform().setLocalPosition({0, 0.35f, 0});
      chassis.addComponent<mh::BoxCollider>()->size = {2.0f, 1.0f, 4.4f};
      body = truck->addComponent<mh::Rigidbody>();
      body->mass = 2400;
      if (o.vehicle) {
        vehicle = truck->addComponent<mh::VehicleController>();
        if (o.gameTruck) {  // as scripts/scenes/game.py tunes truck 0
          body->mass = vehicle->mass = 2336;
          vehicle->engineForce = 14016;
          vehicle->topSpeedKmh = 42;
          vehicle->brakeForce = 21024;
        }
        float zs[] = {1.4f, -1.4f};
        for (int a = 0; a < 2; ++a)
          for (int side = 0; side < 2; ++side) {
            auto& w = engine.createObject("Wheel" + std::to_string(a * 2 + side), truck);
            w.transform().setLocalPosition({side ? 0.95f : -0.95f, -0.2f, zs[a]});
            vehicle->wheels.push_back(&w);
          }
      }
      winchObj = &engine.createObject("winch", truck);
      winchObj->transform().setLocalPosition({0, 0.35f, 2.0f});  // inside the chassis, at the front
      line = winchObj->addComponent<mh::Polyline>();
      line->setEnabled(false);
      motor = winchObj->addComponent<mh::AudioSource>();
      motor->clip = "winch";
      motor->loop = true;
      motor->setEnabled(false);
      winch = winchObj->addComponent<game::Winch>();
      winch->AnchorObj = templ;
      if (o.preview) {
        auto& p = engine.createObject("CablePreview", winchObj);
        previewLine = p.addComponent<mh::Polyline>();
        previewLine->setEnabled(false);
        preview = p.addComponent<game::CablePreview>();
      }
      roots.push_back(truck);
    }
    engine.endBuild(roots);
    frames(1);
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
  }
  mh::PhysicsWorld& physics() { return engine.system<mh::PhysicsWorld>(); }
  mh::Vec2 screenOf(mh::Vec3 world) {
    mh::Vec3 p = camera->worldToScreenPoint(world, input().screenSize());
    return {p.x, p.y};
  }
  // A one-finger tap (down this frame, up the next) at a screen point.
  void tap(mh::Vec2 p, int finger = 0) {
    input().queueTouch(finger, mh::TouchPhase::Began, p);
    frames(1);
    input().queueTouch(finger, mh::TouchPhase::Ended, p);
    frames(1);
  }
  void tapWorld(mh::Vec3 w) { tap(screenOf(w)); }
  std::vector<mh::GameObject*> anchors() { return engine.findObjectsWithTag("anchor"); }
  // Engages the winch with its button and anchors the cable at a ground point.
  void anchorAt(mh::Vec3 w) {
    ui->winchcheck();
    tapWorld(w);
  }
  mh::GameObject& box(const std::string& name, mh::Vec3 pos, mh::Vec3 size, const char* tag = nullptr) {
    auto& o = engine.createObject(name);
    o.transform().setPosition(pos);
    if (tag) o.tag = tag;
    o.layer = engine.layers().index("groundlayer");
    o.addComponent<mh::BoxCollider>()->size = size;
    return o;
  }
  mh::Vec3 winchPos() const { return winchObj->transform().position(); }
};

}  // namespace winchtest
