#include "game/cab/mudtextureScript.h"

#include <algorithm>
#include <cmath>

#include "engine/render/looks.h"
#include "engine/render/shape.h"

namespace game {

void mudtextureScript::describe(mh::TypeBuilder<mudtextureScript>& t) {
  t.field("mudtextures", &mudtextureScript::mudtextures);
  t.field("mudvalue", &mudtextureScript::mudvalue);
  t.field("body", &mudtextureScript::body).optional();
  t.field("tyres", &mudtextureScript::tyres);
  t.action("NormaltoMud", &mudtextureScript::NormaltoMud);
  t.action("MudtoNormal", &mudtextureScript::MudtoNormal);
  t.action("ResetMudvalue", &mudtextureScript::ResetMudvalue);
  t.action("assignTexture", &mudtextureScript::assignTexture);
}

int mudtextureScript::textureStep(float level) {
  float s = std::round(level / 25.0f);
  if (!(s >= 0)) return 0;  // NaN too
  return s > 4 ? 4 : static_cast<int>(s);
}

void mudtextureScript::start() {
  mudvalue = 0;
  invoke("assignTexture", 1.0f);
}

void mudtextureScript::NormaltoMud() {
  if (mudvalue < 100) mudvalue += (100 - mudvalue) * (engine().time().deltaTime() / 10.0f);
  assignTexture();
}

void mudtextureScript::MudtoNormal() {
  if (mudvalue > 0) mudvalue -= mudvalue * (engine().time().deltaTime() / 10.0f);
  assignTexture();
}

void mudtextureScript::ResetMudvalue() {
  mudvalue = 0;
  invoke("assignTexture", 1.0f);
}

void mudtextureScript::assignTexture() {
  int step = textureStep(mudvalue);
  if (step == shown_) return;
  shown_ = step;
  // The tyres' caked mud: none when clean, thickening with each step.
  for (const auto& tyre : tyres) {
    if (!tyre) continue;
    tyre->setActive(step > 0);
    if (mh::Shape* s = tyre->getComponent<mh::Shape>())
      s->color.a = step >= 4 ? 1.0f : 0.3f + 0.2f * static_cast<float>(step);
  }
  if (!body) return;
  if (!mudtextures.empty()) {
    size_t k = std::min(static_cast<size_t>(step), mudtextures.size() - 1);
    if (mh::Shape* s = body->getComponent<mh::Shape>()) s->texture = mudtextures[k];
  }
  // A body drawn from data has no texture to swap: its paint goes the colour of dried mud, the
  // lower body far more than the cab, a quarter of the way more at each step.
  if (mh::TruckLook* look = body->getComponent<mh::TruckLook>()) {
    if (!paintKept_) {
      cleanBody_ = look->bodyColor;
      cleanCab_ = look->cabColor;
      paintKept_ = true;
    }
    float f = static_cast<float>(step) / 4.0f;
    auto toMud = [](mh::Color c, float k) {
      return mh::Color{c.r + (kMud.r - c.r) * k, c.g + (kMud.g - c.g) * k, c.b + (kMud.b - c.b) * k, c.a};
    };
    look->bodyColor = toMud(cleanBody_, 0.8f * f);
    look->cabColor = toMud(cleanCab_, 0.45f * f);
  }
}

}  // namespace game
