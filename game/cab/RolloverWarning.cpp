#include "game/cab/RolloverWarning.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.h"

namespace game {

void RolloverWarning::describe(mh::TypeBuilder<RolloverWarning>& t) {
  t.field("tipAngle", &RolloverWarning::tipAngle);
  t.field("amberMargin", &RolloverWarning::amberMargin);
  t.field("redMargin", &RolloverWarning::redMargin);
  t.field("lookAhead", &RolloverWarning::lookAhead);
  t.field("settle", &RolloverWarning::settle);
  t.field("hold", &RolloverWarning::hold);
  t.field("rims", &RolloverWarning::rims);
  t.field("faces", &RolloverWarning::faces).optional();
  t.field("alarm", &RolloverWarning::alarm).optional();
  t.field("clip", &RolloverWarning::clip);
  t.field("amberColor", &RolloverWarning::amberColor);
  t.field("redColor", &RolloverWarning::redColor);
  t.field("level", &RolloverWarning::level);
  t.field("warnings", &RolloverWarning::warnings);
  t.field("roll", &RolloverWarning::roll);
  t.field("predictedRoll", &RolloverWarning::predictedRoll);
}

std::string RolloverWarning::validate() const {
  if (!gameObject().getComponent<mh::Rigidbody>()) return "the truck has no Rigidbody to read the spin of";
  if (!(tipAngle > 0 && tipAngle <= 90)) return "tipAngle: a tipping angle lies above 0 and at most 90 degrees";
  if (!(redMargin >= 0 && amberMargin >= redMargin)) return "amberMargin: must be at least redMargin, both 0 or more";
  return {};
}

float RolloverWarning::rollOf(mh::Quat rotation) {
  float z = rotation.euler().z;
  // Maps 350 to -10, so a lean to either side has a small magnitude.
  return z > 180 ? z - 360 : z;
}

mh::Quat RolloverWarning::spun(mh::Quat rotation, mh::Vec3 w, float seconds) {
  float rate = w.length();
  // A body almost at rest has no usable axis, and dividing by a zero rate is avoided.
  if (!(rate * seconds > 1e-6f)) return rotation;
  // The turn multiplies from the left because the spin is given in world axes.
  return (mh::Quat::angleAxis(rate * seconds * mh::kRad2Deg, w * (1.0f / rate)) * rotation).normalized();
}

float RolloverWarning::ahead(float roll, float spunRoll, float settle, float seconds) {
  float swing = spunRoll - roll;
  // Takes the short way round: from 170 to -170 the difference is -340, which becomes a swing of
  // 20.
  if (swing > 180) swing -= 360;
  if (swing < -180) swing += 360;
  // With settle 100 and 0.45 seconds this is 10.125 degrees.
  float pull = 0.5f * std::max(settle, 0.0f) * seconds * seconds;
  // The pull shrinks the swing but never reverses it: 15 leaves 4.875, and 8 leaves 0.
  swing = swing > 0 ? std::max(0.0f, swing - pull) : std::min(0.0f, swing + pull);
  return roll + swing;
}

int RolloverWarning::levelFor(float roll, float predicted, float tip, float amber, float red) {
  // A truck that has already gone past the tip of its roll (on its side, on its roof) shows red.
  float worst = std::max(std::fabs(roll), std::fabs(predicted));
  // With a tip of 45 and margins of 9 and 3, amber begins at 36 and red at 42.
  if (!(worst < tip - red)) return 2;  // NaN too
  return worst >= tip - amber ? 1 : 0;
}

void RolloverWarning::start() {
  rimColors_.clear();
  faceColors_.clear();
  // An empty handle still stores a colour, so index i matches between the lists when show reads
  // them back.
  for (const auto& r : rims) rimColors_.push_back(r ? r->color : mh::Color{});
  for (const auto& f : faces) faceColors_.push_back(f ? f->color : mh::Color{});
  kept_ = true;
}

void RolloverWarning::onDisable() {
  // The gauges are the HUD's, shared by every truck: the next truck finds them as they were.
  if (kept_) show(0);
  level = 0;
  quietFor_ = 0;
}

void RolloverWarning::show(int newLevel) {
  auto shade = [](mh::Color c) { return mh::Color{c.r * 0.38f, c.g * 0.38f, c.b * 0.38f, 0.9f}; };
  for (size_t i = 0; i < rims.size(); ++i)
    if (rims[i]) rims[i]->color = newLevel == 0 ? rimColors_[i] : newLevel == 1 ? amberColor : redColor;
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i]) faces[i]->color = newLevel == 0 ? faceColors_[i] : shade(newLevel == 1 ? amberColor : redColor);
}

void RolloverWarning::fixedUpdate() {
  mh::Rigidbody* body = gameObject().getComponent<mh::Rigidbody>();
  mh::Quat q = transform().rotation();
  roll = rollOf(q);
  // Only the spin about the truck's own length carries the roll on: a truck pitching nose up
  // fast (winched up a cliff) would otherwise be carried past the vertical in the look ahead,
  // where the same pose reads as rolled onto its roof.
  mh::Vec3 along = q * mh::Vec3::forward();
  mh::Vec3 spin = along * mh::dot(body->angularVelocity(), along);
  predictedRoll = ahead(roll, rollOf(spun(q, spin, lookAhead)), settle, lookAhead);
  int wanted = levelFor(roll, predictedRoll, tipAngle, amberMargin, redMargin);
  int next = level;
  if (wanted >= level) {
    next = wanted;
    quietFor_ = 0;
  } else {
    quietFor_ += engine().time().fixedDeltaTime();
    if (quietFor_ >= hold) {
      next = wanted;
      quietFor_ = 0;
    }
  }
  if (next == level) return;
  if (next > level) {
    if (level == 0) {
      ++warnings;
      engine().log().info("Rollover warning");
    }
    if (alarm && !clip.empty()) alarm->playOneShot(clip);
  }
  level = next;
  show(level);
}

}  // namespace game
