/*
 * Advances an Animator's normalised time and turns it into a pose. update() and outside callers go
 * through play(), which records the state and time, has the matching AnimationClip on the same
 * object pose its bones and image, and shifts the object from rest_ by poseOffset. awake() takes
 * rest_ from the object's position, so it has to run before the first play() with an offset.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace mh {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states);
  t.field("state", &Animator::state);
  t.field("layer", &Animator::layer);
  t.field("normalizedTime", &Animator::normalizedTime);
  t.field("poseOffset", &Animator::poseOffset);
  t.field("speed", &Animator::speed);
  t.field("loop", &Animator::loop);
  t.field("onEnd", &Animator::onEnd);
}

namespace {

AnimationClip* clipFor(const GameObject& obj, const std::string& stateName) {
  for (AnimationClip* c : obj.getComponents<AnimationClip>())
    if (c->stateName == stateName) return c;
  return nullptr;
}

}  // namespace

// Samples the clip directly instead of calling play(), so no offset is applied and a missing state
// gives no warning.
void Animator::awake() {
  rest_ = transform().localPosition();
  if (!state.empty())
    if (AnimationClip* c = clipFor(gameObject(), state)) c->sample(std::clamp(normalizedTime, 0.0f, 1.0f));
}

void Animator::onEnable() {
  if (speed <= 0 || state.empty()) return;
  ended_ = false;
  play(state, layer, 0);
}

// With speed 0.5 and a frame of 0.1 s, a time of 0.98 becomes 1.03: a loop goes on at 0.03,
// otherwise play() clamps it to 1 and the end is reached.
void Animator::update() {
  if (speed <= 0 || state.empty() || ended_) return;
  float t = normalizedTime + engine().time().deltaTime() * speed;
  if (t >= 1 && loop) t -= std::floor(t);
  play(state, layer, t);
  if (t >= 1 && !loop) {
    // Set before the calls run, so if one of them leads to onEnable() here, the restart is not
    // cancelled afterwards. Only onEnable() clears it; play() does not.
    ended_ = true;
    for (const PersistentCall& c : onEnd) runCall(engine(), c);
  }
}

void Animator::play(const std::string& stateName, int layerIndex, float t) {
  AnimationClip* clip = clipFor(gameObject(), stateName);
  if (!clip && std::find(states.begin(), states.end(), stateName) == states.end()) {
    engine().log().warning("Animator on " + gameObject().path() + " has no state " + stateName);
    return;
  }
  state = stateName;
  layer = layerIndex;
  normalizedTime = std::clamp(t, 0.0f, 1.0f);
  if (clip) clip->sample(normalizedTime);
  // Without an offset the position is left alone, so whatever else moves the object keeps control
  // of it.
  if (poseOffset.x != 0 || poseOffset.y != 0 || poseOffset.z != 0)
    transform().setLocalPosition(rest_ + poseOffset * normalizedTime);
}

void Animator::setRestPose(Vec3 rest) {
  rest_ = rest;
  transform().setLocalPosition(rest_ + poseOffset * normalizedTime);
}

void AnimationClip::describe(TypeBuilder<AnimationClip>& t) {
  t.field("stateName", &AnimationClip::stateName);
  t.field("bones", &AnimationClip::bones);
  t.field("times", &AnimationClip::times);
  t.field("rotations", &AnimationClip::rotations);
  t.field("positions", &AnimationClip::positions);
  t.field("colors", &AnimationClip::colors);
}

std::string AnimationClip::validate() const {
  if (stateName.empty()) return "stateName: a clip needs the name of the state it plays";
  if (times.empty()) return "times: a clip needs at least one key";
  for (size_t k = 0; k < times.size(); ++k) {
    if (!isFinite(times[k])) return "times[" + std::to_string(k) + "] is not a number";
    if (k > 0 && times[k] <= times[k - 1]) return "times must rise: times[" + std::to_string(k) + "]";
  }
  // Two bones and three times need 6 rotations; sample() does nothing with any other number.
  size_t keys = bones.size() * times.size();
  if (rotations.size() != keys)
    return "rotations: " + std::to_string(keys) + " expected (a key per bone and time), " +
           std::to_string(rotations.size()) + " given";
  if (!positions.empty() && positions.size() != keys)
    return "positions: none or " + std::to_string(keys) + " expected, " + std::to_string(positions.size()) + " given";
  for (const std::string& b : bones)
    if (!transform().find(b)) return "bones: no object \"" + b + "\" below " + gameObject().name;
  if (!colors.empty() && colors.size() != times.size())
    return "colors: none or " + std::to_string(times.size()) + " expected (one per key), " +
           std::to_string(colors.size()) + " given";
  if (!colors.empty() && !gameObject().getComponent<Image>()) return "colors: the clip's object has no Image to colour";
  return {};
}

void AnimationClip::sample(float t) {
  size_t n = times.size();
  if (n == 0 || rotations.size() != bones.size() * n) return;
  // The key at or before t, and how far t is towards the next.
  size_t k = 0;
  while (k + 1 < n && times[k + 1] <= t) ++k;
  // Times 0, 0.5 and 1 with t = 0.75 give k = 1 and f = 0.5. Before the first key f stays 0, and
  // at the last key k1 equals k, so the end poses hold.
  float f = 0;
  if (k + 1 < n && t > times[k]) f = (t - times[k]) / (times[k + 1] - times[k]);
  size_t k1 = std::min(k + 1, n - 1);
  if (colors.size() == n)
    if (Image* img = gameObject().getComponent<Image>()) {
      const Color &a = colors[k], &b = colors[k1];
      img->color = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    }
  // rotations is known to have a key per bone and time here, so an equal size makes the same
  // indices valid for positions.
  bool withPositions = positions.size() == rotations.size();
  for (size_t b = 0; b < bones.size(); ++b) {
    // Found by name each time: a few bones, and nothing kept that could outlive them.
    GameObject* bone = transform().find(bones[b]);
    if (!bone) continue;
    size_t i0 = b * n + k, i1 = b * n + k1;
    Quat q = slerp(Quat::fromEuler(rotations[i0]), Quat::fromEuler(rotations[i1]), f);
    bone->transform().setLocalRotation(q);
    if (withPositions) bone->transform().setLocalPosition(lerp(positions[i0], positions[i1], f));
  }
}

void registerAnimatorComponents(Registry& r) {
  r.add<Animator>("Animator");
  r.add<AnimationClip>("AnimationClip");
}

}  // namespace mh
