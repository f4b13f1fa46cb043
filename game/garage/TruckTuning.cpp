/*
 * Turns a truck's stored tuning choices into changed driving parameters and colours. When the
 * truck wakes, awake() loads the choices for its car index, leaves if they are all stock, and
 * otherwise applies them to the controller and the look that the object has. load(), store() and
 * apply() pass the choices through sanitised(), so the arithmetic works on sliders within -1..1.
 * apply() changes the parameters in place, relative to what they hold, so a second call on the
 * same truck would stack.
 */
#include "game/garage/TruckTuning.h"

#include <algorithm>
#include <cmath>

#include "engine/render/looks.h"
#include "game/shell/progress.h"

namespace game {

const Paint TruckTuning::kPaints[] = {
    {"STOCK", {0, 0, 0, 0}, {0, 0, 0, 0}},  // unused: paint 0 keeps the truck's own colours
    {"FIRE", {0.85f, 0.16f, 0.12f, 1}, {0.95f, 0.93f, 0.88f, 1}},
    {"FOREST", {0.16f, 0.40f, 0.22f, 1}, {0.12f, 0.12f, 0.12f, 1}},
    {"OCEAN", {0.12f, 0.32f, 0.70f, 1}, {0.90f, 0.90f, 0.92f, 1}},
    {"SAND", {0.86f, 0.72f, 0.45f, 1}, {0.35f, 0.25f, 0.15f, 1}},
    {"NIGHT", {0.10f, 0.10f, 0.12f, 1}, {0.95f, 0.70f, 0.10f, 1}},
    {"LIME", {0.55f, 0.85f, 0.15f, 1}, {0.15f, 0.15f, 0.17f, 1}},
};
const int TruckTuning::kPaintCount = static_cast<int>(std::size(TruckTuning::kPaints));

void TruckTuning::describe(mh::TypeBuilder<TruckTuning>& t) { t.field("car", &TruckTuning::car); }

std::string TruckTuning::validate() const {
  if (car < 0) return "car: a car index is never negative";
  if (!gameObject().getComponent<mh::VehicleController>() && !gameObject().getComponent<mh::TruckLook>())
    return "needs a VehicleController or a TruckLook on the same object";
  return {};
}

namespace {

float slider(float v) {
  // std::clamp would pass a NaN through, because its comparisons are all false; infinities read 0
  // here too instead of going to an end.
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

TuningChoices TruckTuning::sanitised(TuningChoices c) {
  c.rideHeight = slider(c.rideHeight);
  c.stiffness = slider(c.stiffness);
  c.tyrePressure = slider(c.tyrePressure);
  c.gearing = slider(c.gearing);
  if (c.paint < 0 || c.paint >= kPaintCount) c.paint = 0;
  return c;
}

TuningChoices TruckTuning::load(const Progress& p, int car) {
  TuningChoices c;
  c.rideHeight = p.get(keys::tuneRideHeight(car));
  c.stiffness = p.get(keys::tuneStiffness(car));
  c.tyrePressure = p.get(keys::tuneTyrePressure(car));
  c.gearing = p.get(keys::tuneGearing(car));
  c.paint = p.get(keys::tunePaint(car));
  return sanitised(c);
}

void TruckTuning::store(Progress& p, int car, const TuningChoices& given) {
  TuningChoices c = sanitised(given);
  p.set(keys::tuneRideHeight(car), c.rideHeight);
  p.set(keys::tuneStiffness(car), c.stiffness);
  p.set(keys::tuneTyrePressure(car), c.tyrePressure);
  p.set(keys::tuneGearing(car), c.gearing);
  p.set(keys::tunePaint(car), c.paint);
}

void TruckTuning::apply(const TuningChoices& given, mh::VehicleTuning& v) {
  TuningChoices c = sanitised(given);
  // Half a slider, 0.5, adds 0.06 m. The zero tests here and below leave the numbers of an
  // untouched slider exactly as they were.
  if (c.rideHeight != 0) v.suspensionRestLength += c.rideHeight * kRideHeightSpan;
  if (c.stiffness != 0) {
    // Damping follows the square root of the spring rate, so the truck settles as quickly
    // soft as firm instead of bouncing or going wooden.
    float k = std::exp2(c.stiffness * kStiffnessOctaves);
    // At stiffness 1, k is 2^0.5, about 1.41, so the spring is 41% stiffer and both dampings rise
    // by about 19%.
    v.suspensionStiffness *= k;
    v.suspensionCompression *= std::sqrt(k);
    v.suspensionRelaxation *= std::sqrt(k);
  }
  if (c.tyrePressure != 0) {
    // Soft tyres spread their footprint: more grip, more rolling drag.
    v.wheelFriction *= 1 - kGripSpan * c.tyrePressure;
    // At pressure -1 friction is multiplied by 1.15 and rolling resistance by 1.4; at 1 the
    // factors are 0.85 and 0.6.
    v.rollingResistance *= 1 - kRollingSpan * c.tyrePressure;
  }
  if (c.gearing != 0) {
    // At gearing 1 the pull falls to 0.8 and the top speed rises to 1.2 of what they were; -1
    // swaps the two factors.
    v.engineForce *= 1 - kGearSpan * c.gearing;
    v.topSpeedKmh *= 1 + kGearSpan * c.gearing;
  }
}

bool TruckTuning::paintColors(int paint, mh::Color& body, mh::Color& cab) {
  // On false both colours stay untouched, which lets awake() ignore the result and keep the
  // truck's own paint.
  if (paint <= 0 || paint >= kPaintCount) return false;
  body = kPaints[paint].body;
  cab = kPaints[paint].cab;
  return true;
}

void TruckTuning::awake() {
  TuningChoices c = load(Progress(engine()), car);
  if (stock(c)) return;
  if (auto* v = gameObject().getComponent<mh::VehicleController>()) {
    apply(c, *v);
    // The longer spring hangs each wheel lower under its mount: the body stands higher.
    v->moveWheelHubs(-c.rideHeight * kRideHeightSpan);
  }
  if (auto* look = gameObject().getComponent<mh::TruckLook>()) paintColors(c.paint, look->bodyColor, look->cabColor);
}

}  // namespace game
