// Particles: emitters are scene data; the pool and its simulation belong to the renderer,
// so a game without one (headless play, tests) spends nothing on them and the scene never
// changes because of them.
//
// An emitter's `drive` says what makes it emit:
//   ""         steadily, `rate` a second while it is switched on
//   "burst"    `burst` at once each time it is switched on (finish fireworks, confetti)
//   "wheels"   from each wheel of the VehicleController on its object or above it that
//              touches the ground, more the harder the wheel spins against how fast the
//              truck goes; mud, dirt or dust by the ground under it
//   "exhaust"  from its own place, thicker and darker with the engine's load
//   "splash"   from each wheel of any truck inside the emitter's `area` (a box around it)
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"

namespace mh {

class ParticleEmitter : public Component {
 public:
  std::string drive;
  float rate = 20;          // a second, at full drive
  int burst = 0;            // at each switch-on, for "burst"
  float lifetime = 1.2f;    // seconds
  float speed = 3;          // m/s at launch
  float spread = 0.5f;      // 0 straight along `direction`, 1 any way in its half
  Vec3 direction{0, 1, 0};  // local to the emitter's object
  float size = 0.3f;        // metres across at launch
  float endSize = 0.6f;     // at the end of its life
  float gravity = 1;        // times the world's pull
  float drag = 0.5f;        // of its speed lost a second
  Color color{0.5f, 0.4f, 0.3f, 0.9f};
  Color endColor{0.5f, 0.4f, 0.3f, 0};
  float glow = 0;      // 0 a soft puff, 1 a glowing spark, 2 a solid chip
  Vec3 area{4, 2, 4};  // for "splash": the box, centred on the object, wheels splash in

  static void describe(TypeBuilder<ParticleEmitter>& t);
  std::string validate() const override;
};

struct Particle {
  Vec3 position, velocity;
  float age = 0, life = 1;
  float size0 = 0.2f, size1 = 0.4f;
  float spin = 0, spinRate = 0;
  float gravity = 1, drag = 0;
  Color c0, c1;
  float glow = 0;
  uint64_t owner = 0;  // the emitting object's id
};

// A fixed number of particles at most: beyond it new ones are dropped, never stored.
class ParticlePool {
 public:
  static constexpr size_t kDefaultLimit = 6000;
  explicit ParticlePool(size_t limit = kDefaultLimit);
  bool emit(const Particle& p);  // false when full
  void update(float dt);
  void freeOwner(uint64_t owner);
  void clear();
  size_t size() const { return live_.size(); }
  size_t limit() const { return limit_; }
  size_t capacity() const { return live_.capacity(); }
  const std::vector<Particle>& particles() const { return live_; }
  void appendDraws(std::vector<DrawParticle>& out) const;

 private:
  size_t limit_;
  std::vector<Particle> live_;
};

// Emits from the scene's emitters into a pool and moves what is there.
class ParticleSystem {
 public:
  explicit ParticleSystem(size_t limit = ParticlePool::kDefaultLimit) : pool_(limit) {}
  void update(Engine& engine, float dt);
  void objectDestroyed(const GameObject& obj);
  // The share, 0 to 1, of what every emitter would throw that it throws (fractions carry over
  // to the next frame, so 0.3 is three in ten over time).
  void setShare(float share) { share_ = clamp01(share); }
  float share() const { return share_; }
  ParticlePool& pool() { return pool_; }
  const ParticlePool& pool() const { return pool_; }

 private:
  ParticlePool pool_;
  std::unordered_set<uint64_t> emitters_;      // objects that have emitted
  std::unordered_set<uint64_t> wasOn_;         // burst emitters that were switched on last frame
  std::unordered_map<uint64_t, float> carry_;  // fractions of a particle owed to each emitter
  uint32_t rng_ = 0x9e3779b9u;
  float share_ = 1;
  float rand01();
  Vec3 jitter(Vec3 dir, float spread);
  void spawn(const ParticleEmitter& e, Vec3 at, Vec3 dir, float speedScale, Color tint, float sizeScale, int n);
};

void registerParticleComponents(Registry& r);

}  // namespace mh
