/*
 * Simulates short-lived particles and turns the scene's emitters into new ones each frame.
 * ParticleSystem::update first ages and moves what the pool holds, then walks the emitters, works
 * out from each one's drive how many particles it owes, and has spawn randomise that many and
 * store them in the pool; appendDraws reads the pool into a draw list. What must last between
 * frames is keyed by id: fractions of particles in carry_, bursts already fired in wasOn_, and the
 * emitters seen in emitters_, which objectDestroyed relies on.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/colliders.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.field("drive", &ParticleEmitter::drive);
  t.field("rate", &ParticleEmitter::rate);
  t.field("burst", &ParticleEmitter::burst);
  t.field("lifetime", &ParticleEmitter::lifetime);
  t.field("speed", &ParticleEmitter::speed);
  t.field("spread", &ParticleEmitter::spread);
  t.field("direction", &ParticleEmitter::direction);
  t.field("size", &ParticleEmitter::size);
  t.field("endSize", &ParticleEmitter::endSize);
  t.field("gravity", &ParticleEmitter::gravity);
  t.field("drag", &ParticleEmitter::drag);
  t.field("color", &ParticleEmitter::color);
  t.field("endColor", &ParticleEmitter::endColor);
  t.field("glow", &ParticleEmitter::glow);
  t.field("area", &ParticleEmitter::area);
}

// Reports the first problem found. Float ranges are tested as !(in range) because comparisons with
// NaN are false: a NaN fails here, while `x < 0 || x > max` would let it through.
std::string ParticleEmitter::validate() const {
  if (!drive.empty() && drive != "burst" && drive != "wheels" && drive != "exhaust" && drive != "splash")
    return "drive must be \"\", \"burst\", \"wheels\", \"exhaust\" or \"splash\", not \"" + drive + "\"";
  if (!(rate >= 0 && rate <= 10000)) return "rate must be 0 to 10000 a second";
  if (burst < 0 || burst > 10000) return "burst must be 0 to 10000";
  // A life of 0 must not get through: appendDraws divides age by life.
  if (!(lifetime > 0 && lifetime <= 60)) return "lifetime must be above 0 and at most 60 seconds";
  if (!(size >= 0 && endSize >= 0 && size < 100 && endSize < 100)) return "sizes must be 0 to 100 metres";
  if (!(speed >= 0 && speed < 1000) || !isFinite(gravity) || !(drag >= 0 && drag < 100) || !direction.finite())
    return "speed, gravity, drag and direction must be finite (speed and drag not negative)";
  if (!(area.x >= 0 && area.y >= 0 && area.z >= 0) || !area.finite()) return "area must not be negative";
  return {};
}

void registerParticleComponents(Registry& r) { r.add<ParticleEmitter>("ParticleEmitter"); }

// ---------------------------------------------------------------- the pool

ParticlePool::ParticlePool(size_t limit) : limit_(limit) {}

bool ParticlePool::emit(const Particle& p) {
  if (live_.size() >= limit_) return false;
  if (live_.capacity() == 0) live_.reserve(limit_);  // once: the pool never grows past it
  live_.push_back(p);
  return true;
}

void ParticlePool::update(float dt) {
  for (Particle& p : live_) {
    p.age += dt;
    p.velocity.y -= 9.81f * p.gravity * dt;
    // The floor of 0 keeps strong drag on a long frame from reversing the motion: drag 50 at dt
    // 0.1 would give a factor of -4, where drag 0.5 gives 0.95.
    p.velocity *= std::max(0.0f, 1 - p.drag * dt);
    p.position += p.velocity * dt;
    p.spin += p.spinRate * dt;
  }
  std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
}

// The reserved memory goes back only when this empties the pool; the next emit then reserves it
// again.
void ParticlePool::freeOwner(uint64_t owner) {
  std::erase_if(live_, [owner](const Particle& p) { return p.owner == owner; });
  if (live_.empty()) clear();
}

void ParticlePool::clear() {
  live_.clear();
  live_.shrink_to_fit();
}

void ParticlePool::appendDraws(std::vector<DrawParticle>& out) const {
  out.reserve(out.size() + live_.size());
  for (const Particle& p : live_) {
    float t = clamp01(p.age / p.life);
    Color c{lerp(p.c0.r, p.c1.r, t), lerp(p.c0.g, p.c1.g, t), lerp(p.c0.b, p.c1.b, t), lerp(p.c0.a, p.c1.a, t)};
    out.push_back({p.position, lerp(p.size0, p.size1, t), c, p.spin, p.glow});
  }
}

// ---------------------------------------------------------------- emitting

float ParticleSystem::rand01() {
  // xorshift: the game's own random numbers stay untouched by what is only drawn.
  rng_ ^= rng_ << 13;
  // rng_ must not become 0, or it would stay 0 for good; from a non-zero seed these steps never
  // reach it.
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // A float holds 24 bits exactly. Both 0 and 1 can come out, so an index made from this must
  // allow for 1.
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

// `dir` must be a unit vector, as the mirroring below relies on it.
Vec3 ParticleSystem::jitter(Vec3 dir, float spread) {
  Vec3 r{rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1};
  Vec3 d = dir + r * (spread * 1.5f);
  // Mirrors a direction that points backwards into the half around `dir`: with dir (0, 1, 0),
  // (0.3, -0.4, 0) becomes (0.3, 0.4, 0).
  if (dot(d, dir) < 0) d -= dir * (2 * dot(d, dir));
  return d.sqrLength() > 1e-6f ? d.normalized() : dir;
}

void ParticleSystem::spawn(const ParticleEmitter& e, Vec3 at, Vec3 dir, float speedScale, Color tint, float sizeScale,
                           int n) {
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.position = at + Vec3{rand01() - 0.5f, rand01() - 0.5f, rand01() - 0.5f} * (e.size * 0.5f);
    p.velocity = jitter(dir, e.spread) * (e.speed * speedScale * (0.6f + 0.8f * rand01()));
    // Varies each life by 30 percent either way, so a batch does not vanish in one frame: a
    // lifetime of 1.2 gives 0.84 to 1.56 seconds.
    p.life = e.lifetime * (0.7f + 0.6f * rand01());
    p.size0 = e.size * sizeScale * (0.7f + 0.6f * rand01());
    p.size1 = e.endSize * sizeScale * (0.7f + 0.6f * rand01());
    p.spin = rand01() * 6.283f;
    p.spinRate = (rand01() - 0.5f) * 8;
    p.gravity = e.gravity;
    p.drag = e.drag;
    p.c0 = {e.color.r * tint.r, e.color.g * tint.g, e.color.b * tint.b, e.color.a * tint.a};
    p.c1 = {e.endColor.r * tint.r, e.endColor.g * tint.g, e.endColor.b * tint.b, e.endColor.a * tint.a};
    if (e.glow >= 1.5f && e.glow < 2.5f) {  // confetti: each chip its own bright colour
      const Color chips[] = {
          {1, 0.25f, 0.2f}, {1, 0.85f, 0.15f}, {0.2f, 0.75f, 1}, {0.35f, 0.95f, 0.3f}, {1, 0.5f, 0.9f}};
      // 4.99 rather than 5 keeps the index at 4, the last chip, when rand01 returns 1.
      Color c = chips[static_cast<int>(rand01() * 4.99f)];
      // Overwrites the tinted colours: a chip ignores the tint and keeps its hue, and only its
      // alpha changes with age.
      p.c0 = {c.r, c.g, c.b, e.color.a};
      p.c1 = {c.r, c.g, c.b, e.endColor.a};
    }
    p.glow = e.glow;
    p.owner = e.gameObject().id();
    // The pool is full, so the rest of the batch is lost; callers have already taken it off
    // carry_, so it is not owed later.
    if (!pool_.emit(p)) return;
  }
}

namespace {

// Finds the nearest enabled vehicle, starting at the object itself; a disabled one is passed over
// and the climb goes on.
VehicleController* vehicleAbove(GameObject& obj) {
  for (GameObject* o = &obj; o; o = o->parentObject())
    if (auto* v = o->getComponent<VehicleController>(); v && v->enabled()) return v;
  return nullptr;
}

// The look of what a wheel throws, by the ground it is on: a tint of the emitter's colour, or
// (own set) a colour of its own, where the ground is not earth at all (snow, ice).
Color groundTint(Engine& engine, Vec3 p, float& heavy, bool& own) {
  heavy = 0;
  own = false;
  for (Heightfield* h : engine.findObjectsOfType<Heightfield>()) {
    int n = h->resolution;
    if (n < 2) continue;
    Vec3 o = h->transform().position();
    // Converts world x and z to sample indices, with the field's position as its low corner: at
    // resolution 101 and size 200, a point 50 m in is at 25. Height and rotation play no part.
    float fx = (p.x - o.x) / h->size.x * static_cast<float>(n - 1),
          fz = (p.z - o.z) / h->size.z * static_cast<float>(n - 1);
    if (fx < 0 || fz < 0 || fx > static_cast<float>(n - 1) || fz > static_cast<float>(n - 1)) continue;
    GroundKind k = h->kindAt(static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fz)));
    if (k == GroundKind::Mud) {
      heavy = 1;
      return {0.62f, 0.62f, 0.6f, 1};  // dark wet clods
    }
    if (k == GroundKind::Rock) return {1.25f, 1.25f, 1.3f, 0.7f};  // pale dust
    if (k == GroundKind::Snow || k == GroundKind::Ice) {
      own = true;
      heavy = k == GroundKind::Snow ? 0.5f : 0;
      return k == GroundKind::Snow ? Color{0.93f, 0.95f, 0.98f, 1} : Color{0.78f, 0.88f, 0.96f, 0.9f};
    }
    return {1.0f, 1.0f, 0.95f, 1};
  }
  return {1, 1, 1, 1};
}

}  // namespace

void ParticleSystem::update(Engine& engine, float dt) {
  // A paused frame changes nothing, so wasOn_ survives it and bursts do not fire again on
  // resuming.
  if (dt <= 0) return;
  // Runs before emission, so expired particles make room and new ones are first drawn where they
  // were launched.
  pool_.update(dt);
  std::unordered_set<uint64_t> on;
  for (ParticleEmitter* e : engine.findObjectsOfType<ParticleEmitter>()) {
    GameObject& obj = e->gameObject();
    if (!obj.activeInHierarchy() || !e->enabled()) continue;
    uint64_t id = obj.id();
    emitters_.insert(id);
    const Transform& t = obj.transform();
    auto owed = [&](float perSecond) {
      float& c = carry_[id];
      // Whole particles are paid out and the fraction is kept: rate 20 at dt 0.02 and full share
      // adds 0.4 a frame, so the third frame reaches 1.2, throws one and keeps 0.2.
      c += perSecond * share_ * dt;
      int n = static_cast<int>(c);
      c -= static_cast<float>(n);
      return n;
    };
    if (e->drive == "burst") {
      on.insert(id);
      // Fires only if the emitter was not on in the last update; one update spent switched off
      // arms it again.
      if (!wasOn_.count(id))
        spawn(*e, t.position(), t.transformDirection(e->direction).normalized(), 1, {1, 1, 1, 1}, 1,
              static_cast<int>(std::lround(static_cast<float>(e->burst) * share_)));
      continue;
    }
    if (e->drive.empty()) {
      spawn(*e, t.position(), t.transformDirection(e->direction).normalized(), 1, {1, 1, 1, 1}, 1, owed(e->rate));
      continue;
    }
    if (e->drive == "exhaust") {
      VehicleController* v = vehicleAbove(obj);
      float load = v ? std::fabs(v->currentThrottle) : 0;
      // Idling, or with no vehicle above, it smokes at a quarter of `rate`; full throttle gives
      // 1.25 times.
      float k = 0.25f + load;
      Color tint{lerp(1.0f, 0.35f, load), lerp(1.0f, 0.35f, load), lerp(1.0f, 0.37f, load), lerp(0.5f, 1.0f, load)};
      spawn(*e, t.position(), t.transformDirection(e->direction).normalized(), 0.6f + load, tint, 0.8f + load * 0.6f,
            owed(e->rate * k));
      continue;
    }
    if (e->drive == "wheels") {
      VehicleController* v = vehicleAbove(obj);
      if (!v) continue;
      float throttle = std::fabs(v->currentThrottle), speed = std::fabs(v->speed);
      // Spin against the ground: full throttle at a crawl throws the most.
      float spin = throttle * (0.3f + 0.7f * (1 - clamp01(speed / 25)));
      float dust = clamp01(speed / 45) * 0.35f;
      // Points against the travel, so reversing throws the spray towards the truck's front.
      Vec3 back = -v->transform().forward() * (v->speed >= 0 ? 1.0f : -1.0f);
      for (int i = 0; i < static_cast<int>(v->wheels.size()); ++i) {
        Vec3 point, normal;
        if (!v->wheelContact(i, point, normal)) continue;
        float heavy = 0;
        bool own = false;
        Color tint = groundTint(engine, point, heavy, own);
        // spawn multiplies the tint by the emitter's colour, so dividing first leaves the ground's
        // own: snow's 0.93 over 0.5 is 1.86, and times 0.5 is 0.93 again. The 0.01 floor avoids
        // dividing by zero.
        if (own)
          tint = {tint.r / std::max(e->color.r, 0.01f), tint.g / std::max(e->color.g, 0.01f),
                  tint.b / std::max(e->color.b, 0.01f), tint.a};
        // Heavy ground trades dust for clods: mud (1) doubles the spin part and drops the dust.
        float amount = spin * (1 + heavy) + dust * (1 - heavy);
        // i + 1 keeps the first wheel off the emitter's own key.
        float& c = carry_[id ^ (0x5bd1e995ull * static_cast<uint64_t>(i + 1))];  // owed per wheel
        c += e->rate * amount * share_ * dt;
        int n = static_cast<int>(c);
        c -= static_cast<float>(n);
        if (n <= 0) continue;
        // On level ground this launches about 39 degrees up, and about 50 on mud.
        Vec3 dir = (back * 1.0f + normal * (0.8f + 0.4f * heavy)).normalized();
        spawn(*e, point + normal * 0.1f, dir, 0.6f + spin, tint, 1 + heavy * 0.5f, n);
      }
      continue;
    }
    if (e->drive == "splash") {
      // The box follows the world axes whatever the object's rotation; `h` is half its size.
      Vec3 c = t.position(), h = e->area * 0.5f;
      for (VehicleController* v : engine.findObjectsOfType<VehicleController>()) {
        float speed = std::fabs(v->speed);
        for (const auto& w : v->wheels) {
          if (!w) continue;
          Vec3 p = w->transform().position();
          if (std::fabs(p.x - c.x) > h.x || std::fabs(p.y - c.y) > h.y || std::fabs(p.z - c.z) > h.z) continue;
          float& k = carry_[id ^ w->id()];
          // A standing wheel still splashes at a fifth of `rate`; from speed 15 up it is 1.2
          // times.
          k += e->rate * (0.2f + clamp01(speed / 15)) * share_ * dt;
          int n = static_cast<int>(k);
          k -= static_cast<float>(n);
          spawn(*e, {p.x, c.y + 0.05f, p.z}, t.transformDirection(e->direction).normalized(),
                0.5f + clamp01(speed / 15), {1, 1, 1, 1}, 1, n);
        }
      }
    }
  }
  // Replaced rather than added to, so emitters that were off this time drop out.
  wasOn_ = std::move(on);
}

void ParticleSystem::objectDestroyed(const GameObject& obj) {
  // Its components may be gone already: the emitters seen are known by their object's id.
  if (!emitters_.erase(obj.id())) return;
  pool_.freeOwner(obj.id());
  wasOn_.erase(obj.id());
  carry_.erase(obj.id());
}

}  // namespace mh
