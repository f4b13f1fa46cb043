/*
 * Runs a timed towing exercise, one frame at a time. start() fills the clock; update() counts it
 * down, then tests in order for time run out, a car under tow, a hitch inside the zone, and
 * otherwise the prompts shown away from it. The zone's towcar flag is the hinge: towpressed() sets
 * it once the tow has taken hold, and update() then checks the drop-off instead of the parking
 * distance. finished stops all of this through active() until a different truck starts a new
 * attempt.
 */
#include "game/tow/TowDrill.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/ui.h"
#include "game/shell/progress.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeEnable.h"
#include "game/tow/TrainingTruck.h"
#include "game/winch/winchSystem.h"

namespace game {

void TowDrill::describe(mh::TypeBuilder<TowDrill>& t) {
  t.field("zone", &TowDrill::zone);
  t.field("hitchPoint", &TowDrill::hitchPoint);
  t.field("tolerance", &TowDrill::tolerance);
  t.field("dropoff", &TowDrill::dropoff);
  t.field("dropoffRadius", &TowDrill::dropoffRadius);
  t.field("completeDelay", &TowDrill::completeDelay);
  t.field("reachTime", &TowDrill::reachTime);
  t.field("clock", &TowDrill::clock).optional();
  t.field("outOfTimeText", &TowDrill::outOfTimeText);
  t.field("timeLeft", &TowDrill::timeLeft);
  t.field("finished", &TowDrill::finished);
  t.field("entered", &TowDrill::entered);
  t.action("towpressed", &TowDrill::towpressed);
  t.action("complete", &TowDrill::complete);
}

std::string TowDrill::validate() const {
  if (!zone) return "zone: the hitch zone (ToeEnable) is not set";
  if (!hitchPoint) return "hitchPoint is not set";
  if (!dropoff) return "dropoff is not set";
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(tolerance > 0) || !(dropoffRadius > 0) || !(reachTime > 0))
    return "tolerance, dropoffRadius and reachTime must be positive";
  return {};
}

void TowDrill::start() {
  timeLeft = reachTime;
  showClock();
  // Kept because running out of time overwrites this same text; update() puts it back for a new
  // attempt.
  if (InputManagerTraining* imt = InputManagerTraining::imt)
    if (auto* t = imt->reachtimetxt->getComponentInChildren<mh::Text>(true)) reachText_ = t->text;
}

bool TowDrill::active() const {
  // update() dereferences imt right after this test, so the null check has to stay here.
  return !finished && InputManagerTraining::imt && Progress(engine()).get(keys::Tuning) != 1;
}

mh::GameObject* TowDrill::hitch() const {
  winchSystem* w = winchSystem::find(engine());
  if (!w || !w->currentCar) return nullptr;
  return w->currentCar->transform().find("COLL");
}

float TowDrill::hitchOffset() const {
  mh::GameObject* h = hitch();
  if (!h) return 0;
  mh::Transform& p = hitchPoint->transform();
  // Only the part of the offset along forward counts, with its sign: 1 m ahead of the point gives
  // 1, 1 m behind gives -1, and a purely sideways offset gives 0.
  return mh::dot(h->transform().position() - p.position(), p.forward());
}

void TowDrill::showClock() {
  if (!clock) return;
  // Rounding up keeps 0:00 for when time is really gone: 0.2 s left shows 0:01, and 124.3 s
  // becomes 125, shown as 2:05.
  int s = static_cast<int>(std::ceil(std::max(0.0f, timeLeft)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  clock->text = buf;
}

void TowDrill::towpressed() {
  if (!active() || !zone->towcarenable || zone->towcar) return;
  zone->DoTow();
  // DoTow() refuses (with a log line) when there is no truck to tow with.
  if (zone->massTaken()) zone->towcar = true;
}

void TowDrill::complete() {
  if (InputManagerTraining::imt) InputManagerTraining::imt->TrainingCompleteUIenable();
}

void TowDrill::update() {
  // Another truck chosen from the list is a new go at the drill, unless it is done already.
  if (auto* tt =
          InputManagerTraining::imt ? InputManagerTraining::imt->gameObject().getComponent<TrainingTruck>() : nullptr) {
    // The first look (-2) only records the truck. Finished with time left means the car was
    // delivered, so a switch changes nothing; finished with timeLeft at or below zero was a
    // timeout and may restart.
    if (drivenCar_ != -2 && tt->driven != drivenCar_ && !(finished && timeLeft > 0)) {
      timeLeft = reachTime;
      finished = false;
      entered = false;
      if (auto* t = InputManagerTraining::imt->reachtimetxt->getComponentInChildren<mh::Text>(true))
        if (!reachText_.empty()) t->text = reachText_;
      showClock();
    }
    drivenCar_ = tt->driven;
  }
  // Must come after the truck check, since a timed-out drill is inactive and could otherwise never
  // restart.
  if (!active()) return;
  InputManagerTraining& imt = *InputManagerTraining::imt;
  // Choosing a truck (the list over the screen) stops the clock.
  if (!imt.wheellostUI->activeInHierarchy() && imt.DrivingUI->activeInHierarchy())
    timeLeft -= engine().time().deltaTime();
  showClock();
  ToeEnable& z = *zone;

  // Tested before the drop-off, so a car arriving in the very frame the time runs out is too late.
  if (timeLeft <= 0) {
    finished = true;
    if (z.towcar) {
      z.towcar = false;
      z.DestoryTow();
    }
    if (auto* t = imt.reachtimetxt->getComponentInChildren<mh::Text>(true)) t->text = outOfTimeText;
    imt.reachtimetxtdisplay();
    return;
  }

  if (z.towcar) {
    mh::Vec3 car = z.TargetCar->transform().position();
    mh::Vec3 goal = dropoff->transform().position();
    float dx = car.x - goal.x, dz = car.z - goal.z;
    // Squares are compared, which needs no root: with radius 4, offsets of 3 and 2 give 13 against
    // 16, inside.
    if (dx * dx + dz * dz <= dropoffRadius * dropoffRadius) {
      finished = true;
      z.towcar = false;
      z.DestoryTow();
      imt.Towfinishtxtdisplay();
      invoke("complete", completeDelay);
    }
    return;
  }

  if (z.towcarenable) {
    entered = true;
    float d = hitchOffset();
    // With tolerance 0.7, an offset of 1.0 is too far, -1.0 too close, and 0.5 right.
    if (d > tolerance)
      imt.toofartxtdisplay();
    else if (d < -tolerance)
      imt.tooclosetxtdisplay();
    else
      imt.towtxtdisplay();
    return;
  }

  // Away from the zone: no "tow now" and no button; before the first visit, the time to beat.
  if (imt.towtxt->activeSelf()) {
    imt.towtxt->setActive(false);
    imt.towbuttondisable();
  }
  if (!entered && !imt.reachtimetxt->activeSelf()) imt.reachtimetxtdisplay();
}

}  // namespace game
