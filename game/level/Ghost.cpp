#include "game/level/Ghost.h"

#include <algorithm>

#include "engine/core/twin_maker.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/looks.h"
#include "engine/render/polyline.h"
#include "engine/render/shape.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"

namespace game {

namespace {

// The twin's statics in place for as long as it lives.
class TwinStatics {
 public:
  explicit TwinStatics(mh::StaticSet& s) : s_(s) { s_.swap(); }
  ~TwinStatics() { s_.swap(); }
  TwinStatics(const TwinStatics&) = delete;
  TwinStatics& operator=(const TwinStatics&) = delete;

 private:
  mh::StaticSet& s_;
};

template <class T>
T& copyLook(const T& from, mh::GameObject& to) {
  T& c = *to.addComponent<T>();
  for (const mh::FieldInfo& f : c.typeInfo().fields) f.set(c, f.get(from));
  return c;
}

bool levelComplete() {
  InputManager_* im = InputManager_::im;
  return im && im->_Levelcmpt && im->_Levelcmpt->activeInHierarchy();
}

}  // namespace

Ghost::Ghost() = default;
// Normally the twin went with onDestroy; an engine torn down without it still ends the twin
// between the swaps.
Ghost::~Ghost() { stopTwin(); }

void Ghost::describe(mh::TypeBuilder<Ghost>& t) {
  t.field("alpha", &Ghost::alpha);
  t.field("tint", &Ghost::tint);
  t.field("fadeSeconds", &Ghost::fadeSeconds);
  t.field("steps", &Ghost::steps);
  t.field("finishStep", &Ghost::finishStep);
  t.field("running", &Ghost::running);
  t.field("restarts", &Ghost::restarts);
}

void Ghost::start() {
  // A twin's own ghost, or an engine that makes no twins (a bare test engine): nothing to show.
  if (!engine().findSystem<mh::TwinMaker>()) return;
  Progress p(engine());
  int level = p.get(keys::CurLev);
  if (p.get(keys::ghost) == 0 || level < 0) return;
  int stored = p.get(keys::bestSteps(level));
  std::string text = p.get(keys::bestRun(level));
  if (stored <= 0 && text.empty()) return;  // no best run yet
  if (!BestRun::decode(text, tape_) || static_cast<int>(tape_.inputs.size()) != stored) {
    engine().log().warning("Ghost: the best run of level " + std::to_string(level) + " cannot be read; no ghost");
    tape_ = {};
    return;
  }
  rewind_ = engine().findObjectOfType<Rewind>();
  if (!rewind_ || !startTwin()) return;
  buildModel();
  // The level's first steps ran before this first frame call: catch up.
  while (running && !finished_ && steps < rewind_->levelSteps) stepTwin();
  follow();
}

bool Ghost::startTwin() {
  std::string error = "this engine makes no twins";
  auto* maker = engine().findSystem<mh::TwinMaker>();
  std::unique_ptr<mh::Engine> twin = maker ? maker->make(engine(), error) : nullptr;
  if (!twin) {
    engine().log().warning("Ghost: no ghost: " + error);
    return false;
  }
  // The truck the run was driven with, whatever the player drives today.
  mh::PrefStore& store = mh::prefs(*twin);
  for (const mh::PrefRecord& r : tape_.truck) {
    if (const auto* i = std::get_if<std::int32_t>(&r.value)) store.setInt(r.key, *i);
    if (const auto* f = std::get_if<float>(&r.value)) store.setFloat(r.key, *f);
  }
  statics_ = mh::StaticSet(engine().registry());
  twin_ = std::move(twin);
  bool loaded = false;
  {
    TwinStatics in(statics_);
    loaded = twin_->loadSceneNow(engine().sceneName(), &error);
    if (loaded) {
      twinRewind_ = twin_->findObjectOfType<Rewind>();
      auto* truck = twin_->findObjectOfType<mh::VehicleController>();
      twinTruck_ = truck ? &truck->gameObject() : nullptr;
      if (!twinRewind_ || !twinTruck_) error = "the level has no truck or no rewind keeper";
    }
  }
  if (!loaded || !twinRewind_ || !twinTruck_) {
    engine().log().warning("Ghost: the ghost's level did not load (" + error + "); no ghost");
    stopTwin();
    return false;
  }
  replay_ = std::make_unique<TapeReplay>(tape_);
  steps = 0;
  running = true;
  return true;
}

void Ghost::stopTwin() {
  if (twin_) {
    TwinStatics in(statics_);
    twin_.reset();
  }
  replay_.reset();
  running = false;
}

void Ghost::onDestroy() { stopTwin(); }

void Ghost::buildModel() {
  mh::GameObject& root = engine().createObject("GhostTruck", &gameObject());
  model_ = &root;
  if (auto* look = twinTruck_->getComponent<mh::TruckLook>()) copyLook(*look, root);
  wheels_.clear();
  if (auto* v = twinTruck_->getComponent<mh::VehicleController>()) {
    for (const auto& w : v->wheels) {
      if (!w) continue;
      mh::GameObject& copy = engine().createObject(w->name, &root);
      if (auto* tyre = w->getComponent<mh::Shape>()) {
        mh::Shape& s = copyLook(*tyre, copy);
        s.castShadow = false;
      }
      wheels_.push_back({w.get(), &copy});
    }
  }
  // The cable and its stake stand in the world, not on the truck: the ghost's own object holds them.
  if (mh::GameObject* w = twinTruck_->transform().find("winch")) twinWinch_ = w->getComponent<Winch>();
  if (twinWinch_) {
    cable_ = engine().createObject("GhostCable", &gameObject()).addComponent<mh::Polyline>();
    cable_->setWidth(0.04f, 0.04f);
    mh::GameObject& stake = engine().createObject("GhostStake", &gameObject());
    if (mh::GameObject* from = twinWinch_->AnchorObj.get())
      if (auto* post = from->getComponent<mh::Shape>()) copyLook(*post, stake).castShadow = false;
    stake.setActive(false);
    stake_ = &stake;
  }
  if (auto* look = root.getComponent<mh::TruckLook>()) {
    look->bodyColor = tint;
    look->cabColor = {tint.r * 0.8f, tint.g * 0.8f, tint.b * 0.85f, 1};
  }
  for (Wheel& w : wheels_)
    if (auto* s = w.copy->getComponent<mh::Shape>()) s->color = {tint.r * 0.45f, tint.g * 0.5f, tint.b * 0.6f, 1};
  fade_ = 1;
  setOpacity(alpha);
}

void Ghost::setOpacity(float a) {
  if (!model_) return;
  if (auto* look = model_->getComponent<mh::TruckLook>()) look->bodyColor.a = look->cabColor.a = a;
  for (Wheel& w : wheels_)
    if (w.copy)
      if (auto* s = w.copy->getComponent<mh::Shape>()) s->color.a = a;
  if (cable_) cable_->color = {tint.r * 0.5f, tint.g * 0.6f, tint.b * 0.7f, a};
  if (stake_)
    if (auto* s = stake_->getComponent<mh::Shape>()) s->color = {tint.r, tint.g, tint.b, a};
}

void Ghost::follow() {
  if (!model_ || !twinTruck_) return;
  const mh::Transform& from = twinTruck_->transform();
  model_->transform().setPosition(from.position());
  model_->transform().setRotation(from.rotation());
  for (Wheel& w : wheels_) {
    if (!w.source || !w.copy) continue;
    w.copy->transform().setLocalPosition(w.source->transform().localPosition());
    w.copy->transform().setLocalRotation(w.source->transform().localRotation());
  }
  Winch* winch = twinWinch_.get();
  mh::GameObject* anchor = winch && winch->anchored() && model_->activeSelf() ? winch->anchor.get() : nullptr;
  if (cable_) {
    mh::Polyline* line = winch ? winch->lineRenderer.get() : nullptr;
    if (anchor && line && line->enabled())
      cable_->positions = line->positions;
    else
      cable_->positions.clear();
  }
  if (stake_) {
    if (anchor) stake_->transform().setPosition(anchor->transform().position());
    if (stake_->activeSelf() != (anchor != nullptr)) stake_->setActive(anchor != nullptr);
  }
}

bool Ghost::twinFinished() {
  // Read while the twin's statics are in place.
  return levelComplete();
}

void Ghost::stepTwin() {
  int next = steps + 1;
  if (next > replay_->steps()) {
    // The tape ran out before the twin's finish: the level is not what the run was driven on.
    engine().log().warning("Ghost: the best run did not finish in its " + std::to_string(replay_->steps()) +
                           " steps; the ghost stops");
    stopTwin();
    return;
  }
  bool done = false;
  {
    TwinStatics in(statics_);
    replay_->apply(*twin_, next);
    twin_->frame(mh::Time::kFixedDeltaTime);
    steps = twinRewind_ ? twinRewind_->levelSteps : 0;
    done = twinFinished();
  }
  if (steps != next) {
    engine().log().warning("Ghost: the ghost's level stopped at step " + std::to_string(steps) + "; the ghost stops");
    stopTwin();
    return;
  }
  if (done) {
    finished_ = true;
    finishStep = steps;
  }
}

void Ghost::goBack(int step) {
  // The twin's own keyframe is exact unless the cable it had out has gone or been replaced
  // since: a restore cannot bring back a stake (the level's rewind keeps no such run either).
  int from = twinRewind_ ? twinRewind_->keyframeAtOrBefore(step) : -1;
  TapeReplay::WinchAt then = replay_->winchAt(from), now = replay_->winchAt(steps);
  bool cableChanged = std::any_of(tape_.events.begin(), tape_.events.end(), [&](const TapeEvent& e) {
    return e.step > from && e.step <= steps && e.kind != TapeEvent::Kind::Fire2Down &&
           e.kind != TapeEvent::Kind::Fire2Up;
  });
  bool exact = from >= 0 && !(then.anchored && cableChanged);
  if (exact) {
    TwinStatics in(statics_);
    exact = twinRewind_->restoreAtOrBefore(step);
    steps = twinRewind_->levelSteps;
    // "Fire2" is input, not state a keyframe holds: held as it was then.
    if (exact && then.fire2 != now.fire2) twin_->system<mh::Input>().queueButton("Fire2", then.fire2);
  }
  if (exact) {
    replay_->seek(steps + 1);
  } else {
    stopTwin();
    ++restarts;
    if (!startTwin()) return;
    // The model stays; what it follows is the new twin's.
    auto* v = twinTruck_->getComponent<mh::VehicleController>();
    for (size_t i = 0; i < wheels_.size(); ++i)
      wheels_[i].source = v && i < v->wheels.size() ? v->wheels[i].get() : nullptr;
    mh::GameObject* w = twinTruck_->transform().find("winch");
    twinWinch_ = w ? w->getComponent<Winch>() : nullptr;
  }
  finished_ = false;
  finishStep = 0;
  fade_ = 1;
  if (model_) {
    model_->setActive(true);
    setOpacity(alpha);
  }
}

void Ghost::fixedUpdate() {
  Rewind* r = rewind_.get();
  if (!r || !model_) return;
  int target = r->levelSteps;
  // At this step of the level the twin is one behind; at or past it, the level went back.
  if (twin_ && target <= steps) goBack(target - 1);
  while (running && !finished_ && steps < target) stepTwin();
  follow();
}

void Ghost::update() {
  if (!model_) return;
  if (levelComplete()) {
    hide();
    return;
  }
  if (!finished_ && running) return;
  // Parked at its finish (or stopped): fade out where it stands.
  fade_ = std::max(0.0f, fade_ - engine().time().deltaTime() / std::max(0.01f, fadeSeconds));
  setOpacity(alpha * fade_);
  if (fade_ <= 0) hide();
}

void Ghost::hide() {
  if (model_ && model_->activeSelf()) model_->setActive(false);
  if (stake_ && stake_->activeSelf()) stake_->setActive(false);
  if (cable_) cable_->positions.clear();
}

}  // namespace game
