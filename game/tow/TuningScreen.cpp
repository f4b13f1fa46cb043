/*
 * Puts one truck on a turning stand and lets its handling and paint be changed. onEnable() picks
 * the truck and show() records its colours, heights and child positions, loads its choices and
 * sets the sliders to match. From then on update() polls the sliders, and an edit from them,
 * choosePaint() or stockTuning() is stored and drawn by dress(), which works from the recorded
 * values. The bars come from a copy of the driveable truck's numbers with the choices applied.
 * show() must run before dress(), which relies on what it recorded.
 */
#include "game/tow/TuningScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/looks.h"
#include "engine/ui/ui.h"
#include "game/garage/ShowroomFraming.h"
#include "game/shell/progress.h"

namespace game {

void TuningScreen::describe(mh::TypeBuilder<TuningScreen>& t) {
  t.field("displays", &TuningScreen::displays);
  t.field("trucks", &TuningScreen::trucks);
  t.field("stand", &TuningScreen::stand);
  t.field("turntable", &TuningScreen::turntable);
  t.field("camera", &TuningScreen::camera).optional();
  t.field("framedSize", &TuningScreen::framedSize);
  t.field("turnSpeed", &TuningScreen::turnSpeed);
  t.field("rideHeight", &TuningScreen::rideHeight);
  t.field("stiffness", &TuningScreen::stiffness);
  t.field("tyrePressure", &TuningScreen::tyrePressure);
  t.field("gearing", &TuningScreen::gearing);
  t.field("pullBar", &TuningScreen::pullBar);
  t.field("speedBar", &TuningScreen::speedBar);
  t.field("gripBar", &TuningScreen::gripBar);
  t.field("clearanceBar", &TuningScreen::clearanceBar);
  t.field("firmnessBar", &TuningScreen::firmnessBar);
  t.field("truckName", &TuningScreen::truckName).optional();
  t.field("paintName", &TuningScreen::paintName).optional();
  t.field("carnames", &TuningScreen::carnames);
  t.field("covers", &TuningScreen::covers);
  t.field("car", &TuningScreen::car);
  t.action("choosePaint", &TuningScreen::choosePaint);
  t.action("stockTuning", &TuningScreen::stockTuning);
}

std::string TuningScreen::validate() const {
  if (displays.empty()) return "displays: at least one truck is needed";
  if (trucks.size() != displays.size()) return "trucks: one driveable truck for each display truck";
  for (size_t k = 0; k < displays.size(); ++k) {
    if (!displays[k]) return "displays[" + std::to_string(k) + "] is not set";
    if (!displays[k]->getComponent<mh::TruckLook>()) return "displays[" + std::to_string(k) + "]: no TruckLook";
    if (!trucks[k] || !trucks[k]->getComponent<mh::VehicleController>())
      return "trucks[" + std::to_string(k) + "]: not a truck with a VehicleController";
  }
  // Gathers the remaining references as name and state, so one loop can report the first unset one
  // by name.
  const std::pair<const char*, bool> required[] = {
      {"stand", static_cast<bool>(stand)},
      {"turntable", static_cast<bool>(turntable)},
      {"rideHeight", static_cast<bool>(rideHeight)},
      {"stiffness", static_cast<bool>(stiffness)},
      {"tyrePressure", static_cast<bool>(tyrePressure)},
      {"gearing", static_cast<bool>(gearing)},
      {"pullBar", static_cast<bool>(pullBar)},
      {"speedBar", static_cast<bool>(speedBar)},
      {"gripBar", static_cast<bool>(gripBar)},
      {"clearanceBar", static_cast<bool>(clearanceBar)},
      {"firmnessBar", static_cast<bool>(firmnessBar)},
  };
  for (const auto& [name, set] : required)
    if (!set) return std::string(name) + " is not set";
  return {};
}

mh::Image* TuningScreen::bar(int k) const {
  // This order has to match the out[] indices filled by barValues(); k is not checked and must be
  // 0 to 4.
  mh::Image* bars[5] = {pullBar.get(), speedBar.get(), gripBar.get(), clearanceBar.get(), firmnessBar.get()};
  return bars[k];
}

void TuningScreen::barValues(const mh::VehicleTuning& v, float out[5]) {
  // Each bar spans what the trucks with their sliders at either end can reach, so a stock
  // truck sits near the middle and every slider visibly moves its bar.
  auto span = [](float x, float lo, float hi) { return std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f); };
  // The floor of 1 on mass avoids dividing by zero. A mass of 2000 weighs 19620, so a force of
  // 11772 gives a ratio of 0.6 and, on the span 0.2 to 1.0, a half-full bar.
  float weight = std::max(1.0f, v.mass) * 9.81f;
  out[0] = span(v.engineForce / weight, 0.2f, 1.0f);
  out[1] = span(v.topSpeedKmh, 20, 80);
  out[2] = span(v.wheelFriction, 0.8f, 2.2f);
  // Rest length 0.5 plus wheel radius 0.4 makes 0.9, which lies halfway between 0.4 and 1.4.
  out[3] = span(v.suspensionRestLength + v.wheelRadius, 0.4f, 1.4f);
  out[4] = span(v.suspensionStiffness, 0, 60);
}

void TuningScreen::onEnable() {
  stand->setActive(true);
  for (const auto& c : covers)
    if (c) c->setActive(false);
  int stored = Progress(engine()).get(keys::currentcarid);
  int count = static_cast<int>(displays.size());
  // A damaged save or a shorter list: the first truck, which every player owns.
  show(stored >= 0 && stored < count ? stored : 0);
}

void TuningScreen::onDisable() {
  if (stand) stand->setActive(false);
}

// Expects k to be a valid index into displays and trucks; onEnable() checks it against the list
// before calling.
void TuningScreen::show(int k) {
  for (const auto& d : displays) d->setActive(false);
  car = k;
  shown_ = displays[static_cast<size_t>(k)].get();
  shown_->setActive(true);
  auto* look = shown_->getComponent<mh::TruckLook>();
  // These values are read before dress() below changes them. Because dress() starts from them and
  // not from the current pose, repeated slider moves do not add up.
  ownBody_ = look->bodyColor;
  ownCab_ = look->cabColor;
  baseY_ = shown_->transform().localPosition().y;
  baseHub_ = look->hubHeight;
  wheelY_.clear();
  mh::Transform& tr = shown_->transform();
  // Every child is recorded, wheel or not, so that dress() can use the same child index for both
  // lists.
  for (int i = 0; i < tr.childCount(); ++i) wheelY_.push_back(tr.child(i).transform().localPosition().y);
  choices = TruckTuning::load(Progress(engine()), car);
  // The sliders must agree with the loaded choices before the next update(), or readSliders()
  // would take their old positions for an edit and store them under this truck.
  setSliders();
  if (truckName && k < static_cast<int>(carnames.size())) truckName->text = carnames[static_cast<size_t>(k)];
  dress();
  frameCamera();
  // The bars start from the truck as it is and settle as the sliders move.
  float v[5];
  // A copy, so that applying the choices for the bars leaves the driveable truck itself alone.
  mh::VehicleTuning t = *trucks[static_cast<size_t>(k)]->getComponent<mh::VehicleController>();
  TruckTuning::apply(choices, t);
  barValues(t, v);
  for (int b = 0; b < 5; ++b) bar(b)->fillAmount = v[b];
}

void TuningScreen::frameCamera() {
  if (!camera || !(framedSize > 0)) return;
  mh::Transform& cam = camera->transform();
  // Measured once only, because this method then moves the camera and later calls must still start
  // from the scene's placing.
  if (!cameraKnown_) {
    // The view's crossing with the turntable's upright axis, from the camera as placed.
    mh::Vec3 p = cam.position(), f = cam.forward();
    mh::Vec3 axis = turntable->transform().position();
    float across = std::sqrt(f.x * f.x + f.z * f.z);
    float dx = axis.x - p.x, dz = axis.z - p.z;
    // Dividing the level distance by the view's level share gives the distance along the view: 4 m
    // across at a share of 0.8 is 5 m. A nearly vertical view has no useful crossing, gives 0, and
    // leaves the camera where it is.
    cameraDistance_ = across > 1e-4f ? std::sqrt(dx * dx + dz * dz) / across : 0;
    cameraAim_ = p + f * cameraDistance_;
    cameraKnown_ = cameraDistance_ > 0;
    if (!cameraKnown_) return;
  }
  float size = ShowroomFraming::halfDiagonal(*shown_);
  // A truck of size 3.24 against 2.7 is 1.2 times as big, so 5 m becomes 6 m. The floor of 1 keeps
  // the camera from moving closer for smaller trucks.
  float d = cameraDistance_ * std::max(1.0f, size / framedSize);
  cam.setPosition(cameraAim_ - cam.forward() * d);
}

void TuningScreen::setSliders() {
  rideHeight->setValue(choices.rideHeight);
  stiffness->setValue(choices.stiffness);
  tyrePressure->setValue(choices.tyrePressure);
  gearing->setValue(choices.gearing);
}

void TuningScreen::readSliders() {
  // Starting from the current choices carries the paint over, as no slider holds it.
  TuningChoices c = choices;
  c.rideHeight = rideHeight->value;
  c.stiffness = stiffness->value;
  c.tyrePressure = tyrePressure->value;
  c.gearing = gearing->value;
  c = TruckTuning::sanitised(c);
  // Called every frame, so this return keeps unmoved sliders from writing to the store and redoing
  // the truck each time.
  if (c == choices) return;
  choices = c;
  Progress p(engine());
  TruckTuning::store(p, car, choices);
  dress();
}

void TuningScreen::dress() {
  // The paint, and the ride height as the body standing higher over wheels that stay on the
  // stand.
  auto* look = shown_->getComponent<mh::TruckLook>();
  // When the paint supplies no colours of its own, the recorded ones go back on, undoing any paint
  // applied earlier.
  if (!TruckTuning::paintColors(choices.paint, look->bodyColor, look->cabColor)) {
    look->bodyColor = ownBody_;
    look->cabColor = ownCab_;
  }
  float lift = choices.rideHeight * TruckTuning::kRideHeightSpan;
  mh::Vec3 p = shown_->transform().localPosition();
  shown_->transform().setLocalPosition({p.x, baseY_ + lift, p.z});
  // Hub height and wheels go down by as much as the truck goes up. With a lift of 0.1 the truck
  // rises 0.1 and its wheel children drop 0.1 within it, so they stay put.
  look->hubHeight = baseHub_ - lift;
  mh::Transform& tr = shown_->transform();
  for (int i = 0; i < tr.childCount() && i < static_cast<int>(wheelY_.size()); ++i) {
    mh::GameObject& ch = tr.child(i);
    // Tests for names beginning with "Wheel"; other children are skipped and rise with the body.
    if (ch.name.rfind("Wheel", 0) != 0) continue;
    mh::Vec3 w = ch.transform().localPosition();
    ch.transform().setLocalPosition({w.x, wheelY_[static_cast<size_t>(i)] - lift, w.z});
  }
  if (paintName) paintName->text = std::string("PAINT: ") + TruckTuning::kPaints[choices.paint].name;
}

void TuningScreen::update() {
  if (!shown_) return;
  readSliders();
  float dt = engine().time().deltaTime();
  // Wrapping at 360 keeps the angle small, so float precision does not fade while the screen stays
  // open. At 18 degrees per second a full turn takes 20 seconds.
  angle_ = std::fmod(angle_ + turnSpeed * dt, 360.0f);
  turntable->transform().setLocalRotation(mh::Quat::fromEuler({0, angle_, 0}));
  mh::VehicleTuning t = *trucks[static_cast<size_t>(car)]->getComponent<mh::VehicleController>();
  TruckTuning::apply(choices, t);
  float v[5];
  barValues(t, v);
  // At 60 frames per second this closes a tenth of the remaining gap each frame. The cap makes a
  // frame longer than a sixth of a second land on the target instead of overshooting it.
  float f = std::min(1.0f, dt * 6);
  for (int b = 0; b < 5; ++b) bar(b)->fillAmount = mh::lerp(bar(b)->fillAmount, v[b], f);
}

void TuningScreen::choosePaint(int paint) {
  // car stays -1 until show() has run, and before that there is no truck to store for or to paint.
  if (car < 0) return;
  TuningChoices c = choices;
  c.paint = paint;
  c = TruckTuning::sanitised(c);
  // A difference here means sanitised() replaced the requested paint; the replacement is what gets
  // compared and stored below.
  if (c.paint != paint) engine().log().warning("TuningScreen: no paint " + std::to_string(paint));
  if (c == choices) return;
  choices = c;
  Progress p(engine());
  TruckTuning::store(p, car, choices);
  dress();
}

void TuningScreen::stockTuning() {
  if (car < 0) return;
  // Defaults replace every choice, the paint included. This comes before setSliders(), which
  // copies from choices, so the next readSliders() sees no edit.
  choices = TuningChoices{};
  Progress p(engine());
  TruckTuning::store(p, car, choices);
  setSliders();
  dress();
}

}  // namespace game
