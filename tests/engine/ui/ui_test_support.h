// A fresh engine with input and UI routing, and helpers to build a canvas of rectangles.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace mh::test {

struct UiWorld {
  Engine engine;
  Input* input;
  GameObject* canvas;

  explicit UiWorld(Vec2 screen = {1280, 720}, Vec2 reference = {1280, 720}, float match = 0.5f) {
    registerUiComponents(engine.registry());
    input = &engine.addSystem<Input>(engine);
    engine.addSystem<UiSystem>(engine);
    input->setScreenSize(screen);
    canvas = &engine.createObject("Canvas");
    auto* c = canvas->addComponent<Canvas>();
    c->referenceWidth = reference.x;
    c->referenceHeight = reference.y;
    c->matchWidthOrHeight = match;
  }

  // A rectangle anchored at the parent's centre unless anchors are given.
  GameObject& rect(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr,
                   Vec3 anchorMin = {0.5f, 0.5f, 0}, Vec3 anchorMax = {0.5f, 0.5f, 0}, Vec3 pivot = {0.5f, 0.5f, 0}) {
    GameObject& o = engine.createObject(name, parent ? parent : canvas);
    auto* rt = o.addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = {size.x, size.y, 0};
    o.transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
  }

  UiRect rectOf(const GameObject& o) const {
    UiRect r;
    screenRect(o, input->screenSize(), r);
    return r;
  }
};

}  // namespace mh::test
