// What a truck sounds like besides its engine (the engine note is the engine layer's
// EngineSound on the same object).
//
// TyreSound: the tyres on what they roll over, every frame: gravel on plain ground and rock,
// mud, water where a wheel is in a washing zone (a MudZone that washes), snow on snow and ice.
// Each surface is a looping clip whose loudness follows the share of the wheels on it and how
// hard they work it (speed, and spin against the ground at a crawl), its pitch the speed; a
// truck at rest is silent.
//
// ImpactSound: a knock when the truck's body is stopped hard (a landing, a rock, a tree), by
// how much its speed changed in one physics step; small bumps a soft thud, big ones a heavy
// knock, louder the harder. A jump of the body that is not a hit (a rewind, a truck placed
// elsewhere) is not heard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {
class Heightfield;
}

namespace mh {
class VehicleController;
}

namespace game {

class MudZone;

class TyreSound : public mh::Component {
 public:
  std::string gravel = "tyre_gravel", mud = "tyre_mud", water = "tyre_water", snow = "tyre_snow";
  float volume = 0.7f;
  float fullSpeed = 35;  // km/h at which the rolling is loudest

  enum Surface { Gravel, Mud, Water, Snow, kSurfaces };
  // The last frame's loudness of each surface's loop, 0..volume.
  float level(Surface s) const { return levels_[static_cast<size_t>(s)]; }

  static void describe(mh::TypeBuilder<TyreSound>& t);
  void update() override;
  void onDisable() override;

  // What a wheel touching the ground at `point` rolls on, among these fords and mud zones and
  // grounds.
  static Surface surfaceAt(const std::vector<MudZone*>& zones, const std::vector<mh::Heightfield*>& grounds,
                           mh::Vec3 point);

 private:
  // The scene's zones and grounds, looked up again every kRefind frames and after a scene
  // load rather than in every wheel's every frame (they are a level's fixed furniture).
  static constexpr long long kRefind = 30;
  std::vector<mh::Handle<MudZone>> zones_;
  std::vector<mh::Handle<mh::Heightfield>> grounds_;
  long long foundAt_ = -kRefind;
  std::uint64_t foundInScene_ = 0;
  std::array<int, kSurfaces> voices_{-1, -1, -1, -1};
  std::array<float, kSurfaces> levels_{};
  const std::string& clip(Surface s) const;
};

class ImpactSound : public mh::Component {
 public:
  std::string soft = "thud", hard = "impact";
  float volume = 0.9f;
  float bump = 1.6f;    // m/s of speed lost in a step from which a bump is heard
  float knock = 3.5f;   // and from which it is a heavy knock
  float quiet = 0.25f;  // seconds after a sound before the next

  int heard = 0;  // sounds played so far

  static void describe(mh::TypeBuilder<ImpactSound>& t);
  void onEnable() override;
  void fixedUpdate() override;

 private:
  bool primed_ = false;
  mh::Vec3 lastVelocity_, lastPosition_;
  float sinceLast_ = 1e9f;
};

}  // namespace game
