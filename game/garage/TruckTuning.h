// The player's own modifications of a truck, made on the tuning screen (TuningScreen) and kept
// per truck in the store: ride height, suspension stiffness, tyre pressure, gearing and paint.
// Each slider runs from -1 to 1 with 0 the truck as it comes, so a truck nobody tuned drives
// exactly as before (stock choices change no number at all).
//
// The TruckTuning component sits on every driveable truck after its VehicleController and its
// TruckPerformance: when the truck wakes (a level or the training ground switches it on) it
// lays the stored choices of its car index over the parameters the truck's data and its
// upgrades made (the choices are relative to those), and paints its TruckLook. On a truck that
// is looks only (the garage's turntable) it only paints.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

class Progress;

struct TuningChoices {
  float rideHeight = 0;    // -1 lowest .. 1 highest
  float stiffness = 0;     // -1 softest .. 1 firmest
  float tyrePressure = 0;  // -1 low (more grip, more rolling drag) .. 1 high
  float gearing = 0;       // -1 pulling (short gears) .. 1 fast (long gears)
  int paint = 0;           // 0 the truck's own colours, else an entry of kPaints
  bool operator==(const TuningChoices&) const = default;
};

struct Paint {
  const char* name;
  mh::Color body, cab;
};

class TruckTuning : public mh::Component {
 public:
  int car = 0;  // the car index whose choices this truck takes

  // How far the sliders' ends move the truck.
  static constexpr float kRideHeightSpan = 0.12f;   // metres of suspension rest length either way
  static constexpr float kStiffnessOctaves = 0.5f;  // the spring rate halves or doubles this many times
  static constexpr float kGripSpan = 0.15f;         // share of tyre friction gained at low pressure
  static constexpr float kRollingSpan = 0.4f;       // share of rolling resistance gained at low pressure
  static constexpr float kGearSpan = 0.2f;          // share of pull traded for top speed

  static const Paint kPaints[];
  static const int kPaintCount;

  static void describe(mh::TypeBuilder<TruckTuning>& t);
  std::string validate() const override;
  void awake() override;

  // The stored choices of a truck. A slider value outside -1..1 is held at the nearest end,
  // one that is not a number reads 0, and a paint that is no entry of the list reads 0, so a
  // damaged save drives a sane truck; the store keeps what it holds.
  static TuningChoices load(const Progress& store, int car);
  static void store(Progress& store, int car, const TuningChoices& c);
  static TuningChoices sanitised(TuningChoices c);
  static bool stock(const TuningChoices& c) { return c == TuningChoices{}; }
  // The parameters of a truck with these choices laid over `base`.
  static void apply(const TuningChoices& c, mh::VehicleTuning& base);
  // The paint's body and cab colours; false for the truck's own (paint 0).
  static bool paintColors(int paint, mh::Color& body, mh::Color& cab);
};

}  // namespace game
