/*
 * Turns the truck's motion into two kinds of sound. TyreSound works per frame: it sorts the
 * touching wheels by surface, derives one effort value from speed and throttle, and drives one
 * looping voice per surface with the product. ImpactSound works per physics step: it compares the
 * body's velocity and position with those of the step before and plays a single clip when the
 * unexplained change is large enough. Both keep state between calls, so disabling TyreSound drops
 * its voices and enabling ImpactSound discards its old reference step.
 */
#include "game/cab/TruckSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cab/MudZone.h"

namespace game {

void TyreSound::describe(mh::TypeBuilder<TyreSound>& t) {
  t.looksOnly();
  t.field("gravel", &TyreSound::gravel);
  t.field("mud", &TyreSound::mud);
  t.field("water", &TyreSound::water);
  t.field("snow", &TyreSound::snow);
  t.field("volume", &TyreSound::volume);
  t.field("fullSpeed", &TyreSound::fullSpeed);
}

const std::string& TyreSound::clip(Surface s) const {
  switch (s) {
    case Mud:
      return mud;
    case Water:
      return water;
    case Snow:
      return snow;
    default:
      return gravel;
  }
}

TyreSound::Surface TyreSound::surfaceAt(const std::vector<MudZone*>& zones,
                                        const std::vector<mh::Heightfield*>& grounds, mh::Vec3 p) {
  // Water first: a ford lies over ground of any kind.
  for (MudZone* z : zones) {
    // Zones with another operation add nothing here; mud is read from the ground's own kinds
    // below.
    if (z->operation != "MudtoNormal") continue;
    for (const mh::BoxCollider* b : z->gameObject().getComponents<mh::BoxCollider>())
      if (b->isTrigger && b->containsPoint(p)) return Water;
  }
  for (mh::Heightfield* h : grounds) {
    int n = h->resolution;
    // The kinds table must hold n * n entries before kindAt may be asked; a ground without a full
    // table is passed over, not taken as gravel.
    if (n < 2 || h->kinds().size() < static_cast<size_t>(n) * static_cast<size_t>(n)) continue;
    mh::Vec3 o = h->transform().position();
    // Converts the point to sample units, counted from the ground's position as its low corner. On
    // a ground 200 wide with 101 samples, a point 50 along gives 50 / 200 * 100 = 25. Points
    // outside go on to the next ground, and the rest round to the nearest sample.
    float fx = (p.x - o.x) / h->size.x * static_cast<float>(n - 1),
          fz = (p.z - o.z) / h->size.z * static_cast<float>(n - 1);
    if (fx < 0 || fz < 0 || fx > static_cast<float>(n - 1) || fz > static_cast<float>(n - 1)) continue;
    switch (h->kindAt(static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fz)))) {
      case mh::GroundKind::Mud:
        return Mud;
      case mh::GroundKind::Snow:
      case mh::GroundKind::Ice:
        return Snow;
      default:
        return Gravel;
    }
  }
  return Gravel;
}

void TyreSound::update() {
  auto* v = gameObject().getComponentInParent<mh::VehicleController>();
  std::array<float, kSurfaces> share{};
  float speed = 0, work = 0;
  if (v && v->wheelCount() > 0) {
    mh::Engine& e = engine();
    // foundAt_ starts at -kRefind, so the first lookup happens even at frame 0. A changed load
    // count forces one early, since the lists would otherwise describe the previous scene.
    if (e.time().frameCount() - foundAt_ >= kRefind || e.sceneLoads() != foundInScene_) {
      foundAt_ = e.time().frameCount();
      foundInScene_ = e.sceneLoads();
      zones_.clear();
      grounds_.clear();
      for (MudZone* z : e.findObjectsOfType<MudZone>()) zones_.push_back(z);
      for (mh::Heightfield* h : e.findObjectsOfType<mh::Heightfield>()) grounds_.push_back(h);
    }
    // Those still there and switched on, as the lookup itself would find them.
    std::vector<MudZone*> zones;
    std::vector<mh::Heightfield*> grounds;
    for (const auto& z : zones_)
      if (z && z->enabled() && z->gameObject().activeInHierarchy()) zones.push_back(z.get());
    for (const auto& h : grounds_)
      if (h && h->enabled() && h->gameObject().activeInHierarchy()) grounds.push_back(h.get());
    int wheels = v->wheelCount();
    for (int i = 0; i < wheels; ++i) {
      mh::Vec3 point, normal;
      // Wheels in the air add nothing, so the shares may sum to less than 1. With four wheels, two
      // on mud, one on gravel and one lifted, mud gets 0.5 and gravel 0.25.
      if (v->wheelContact(i, point, normal))
        share[static_cast<size_t>(surfaceAt(zones, grounds, point))] += 1.0f / static_cast<float>(wheels);
    }
    speed = std::fabs(v->speed);
    float rolling = std::clamp(speed / std::max(fullSpeed, 1.0f), 0.0f, 1.0f);
    // Full throttle at a crawl: the tread churns the ground it does not move over.
    float spin = std::fabs(v->currentThrottle) * (1 - std::clamp(speed / 15.0f, 0.0f, 1.0f));
    // The square root makes rolling audible early. At 3 km/h with full throttle and fullSpeed 35,
    // rolling gives about 0.26 and spin 0.8 * 0.6 = 0.48, so work is about 0.74.
    work = std::clamp(std::sqrt(rolling) * 0.9f + spin * 0.6f, 0.0f, 1.0f);
    if (speed < 0.3f && spin < 0.05f) work = 0;
  }
  mh::AudioSystem& audio = engine().system<mh::AudioSystem>();
  // Runs from 0.8 at rest through 1.25 at fullSpeed to 1.34 at 1.2 times that speed, where it
  // stops rising.
  float pitch = 0.8f + 0.45f * std::clamp(speed / std::max(fullSpeed, 1.0f), 0.0f, 1.2f);
  for (int s = 0; s < kSurfaces; ++s) {
    auto k = static_cast<size_t>(s);
    float want = std::clamp(volume, 0.0f, 1.0f) * share[k] * work;
    levels_[k] = want;
    int& voice = voices_[k];
    // A surface left behind is muted and keeps its voice, so crossing back and forth does not
    // restart the clip. With no vehicle above, the shares are all zero and every loop ends up
    // here.
    if (want <= 0.001f) {
      if (voice >= 0) audio.setVolume(voice, 0);
      continue;
    }
    // The loop starts at volume 0 and gets its real level just below. A failed start leaves a
    // negative voice, which is tried again next frame.
    if (!audio.playing(voice)) voice = audio.play(clip(static_cast<Surface>(s)), 0, pitch, true);
    if (voice < 0) continue;
    audio.setVolume(voice, want);
    audio.setPitch(voice, pitch);
  }
}

// update no longer runs once disabled, so the loops have to be stopped here or they would play on
// at their last volume.
void TyreSound::onDisable() {
  mh::AudioSystem& audio = engine().system<mh::AudioSystem>();
  for (int& voice : voices_) {
    if (voice >= 0) audio.stop(voice);
    voice = -1;
  }
  levels_ = {};
}

void ImpactSound::describe(mh::TypeBuilder<ImpactSound>& t) {
  t.looksOnly();
  t.field("soft", &ImpactSound::soft);
  t.field("hard", &ImpactSound::hard);
  t.field("volume", &ImpactSound::volume);
  t.field("bump", &ImpactSound::bump);
  t.field("knock", &ImpactSound::knock);
  t.field("quiet", &ImpactSound::quiet);
}

// The first step after enabling only records velocity and position; otherwise whatever changed
// while disabled would count as one hit.
void ImpactSound::onEnable() { primed_ = false; }

void ImpactSound::fixedUpdate() {
  auto* body = gameObject().getComponent<mh::Rigidbody>();
  if (!body) return;
  const float dt = engine().time().fixedDeltaTime();
  mh::Vec3 vel = body->velocity(), pos = body->position();
  sinceLast_ += dt;
  if (!primed_) {
    primed_ = true;
    lastVelocity_ = vel;
    lastPosition_ = pos;
    return;
  }
  // Gravity alone changes the speed by g * dt each step; only a change beyond that is a hit.
  mh::Vec3 change = vel - lastVelocity_ - mh::Vec3{0, -9.81f * dt, 0};
  // In free fall this is near zero. Landing at 3 m/s and stopping dead in a 0.02 s step gives
  // about 3.2, a soft thud at the default thresholds, with loudness 0.3 + 1.6 / 4 = 0.7 before
  // volume.
  float lost = change.length();
  // A body that went further than its speed carries it was put there (a rewind, a placing).
  float moved = mh::distance(pos, lastPosition_);
  bool jumped = moved > (std::max(vel.length(), lastVelocity_.length()) * dt * 2 + 0.3f);
  // Stored before the early return, so each step is compared with the one just before it, even
  // when nothing is played. A hit inside the quiet time is dropped, not postponed.
  lastVelocity_ = vel;
  lastPosition_ = pos;
  if (jumped || lost < bump || sinceLast_ < quiet) return;
  bool heavy = lost >= knock;
  // A heavy knock starts at 0.6 and reaches full loudness 3.2 m/s above the knock threshold; a
  // soft one is capped at 0.7.
  float loud = std::clamp(volume, 0.0f, 1.0f) * (heavy ? std::clamp(0.6f + (lost - knock) / 8, 0.0f, 1.0f)
                                                       : std::clamp(0.3f + (lost - bump) / 4, 0.0f, 0.7f));
  engine().system<mh::AudioSystem>().play(heavy ? hard : soft, loud, 1, false);
  sinceLast_ = 0;
  ++heard;
}

}  // namespace game
