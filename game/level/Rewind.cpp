#include "game/level/Rewind.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/physics_snapshot.h"
#include "game/level/InputManager_.h"
#include "game/level/Timer_Script.h"
#include "game/level/Timer_Script1.h"
#include "game/level/TruckRecovery.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {

namespace {

struct ClockState {
  mh::Handle<mh::Component> clock;
  float minutes = 0, seconds = 0, steps = 0;
  bool stopped = false, enabled = true;
};

template <class Clock>
ClockState clockState(Clock& c) {
  return {&c, c.Minutes, c.Sec_, c.Milli_, c.TimerOn, c.enabled()};
}

template <class Clock>
void putBack(const ClockState& s) {
  if (!s.clock) return;
  auto& c = *static_cast<Clock*>(s.clock.get());
  c.Minutes = s.minutes;
  c.Sec_ = s.seconds;
  c.Milli_ = s.steps;
  c.TimerOn = s.stopped;
  c.setEnabled(s.enabled);
  if (c.Timerdisplay) c.Timerdisplay->text = clockText(s.minutes, s.seconds, s.steps);
}

struct WinchState {
  mh::Handle<Winch> winch;
  Winch::State state;  // the winch's own list of what it puts back
};

}  // namespace

struct Rewind::Keyframe {
  mh::PhysicsSnapshot physics;
  int levelSteps = 0;
  int winchArmed = -1;  // the WINCH button, on (1) or off (0); -1 without winch controls
  std::vector<ClockState> countdowns, stopwatches;
  std::vector<WinchState> winches;
  size_t bytes() const {
    size_t n = sizeof(*this) + physics.bytes() + (countdowns.capacity() + stopwatches.capacity()) * sizeof(ClockState) +
               winches.capacity() * sizeof(WinchState);
    for (const WinchState& w : winches) n += w.state.bytes() - sizeof(w.state);
    return n;
  }
};

Rewind::Rewind() = default;
Rewind::~Rewind() = default;

void Rewind::describe(mh::TypeBuilder<Rewind>& t) {
  t.field("keyframeSteps", &Rewind::keyframeSteps);
  t.field("historySeconds", &Rewind::historySeconds);
  t.field("backSeconds", &Rewind::backSeconds);
  t.field("hudButton", &Rewind::hudButton).optional();
  t.field("failedButton", &Rewind::failedButton).optional();
  t.field("levelSteps", &Rewind::levelSteps);
  t.field("rewinds", &Rewind::rewinds);
  t.action("RewindBack", &Rewind::RewindBack);
  t.action("RewindFromFailed", &Rewind::RewindFromFailed);
}

std::string Rewind::validate() const {
  if (keyframeSteps < 1 || keyframeSteps > 600) return "keyframeSteps: must be 1 to 600";
  if (!(historySeconds > 0 && historySeconds <= 120)) return "historySeconds: must be above 0 and at most 120";
  if (!(backSeconds > 0 && backSeconds <= historySeconds))
    return "backSeconds: must be above 0 and at most historySeconds";
  return {};
}

bool Rewind::on() const { return Progress(const_cast<Rewind*>(this)->engine()).get(keys::rewind) != 0; }

int Rewind::capacity() const {
  // The newest keyframe plus enough behind it to reach historySeconds back.
  return static_cast<int>(historySeconds * 60.0f / static_cast<float>(keyframeSteps)) + 1;
}

void Rewind::onEnable() {
  if (!registered_) {
    engine().system<mh::PhysicsWorld>().addParticipant(this);
    registered_ = true;
  }
  showButtons();
}

void Rewind::onDisable() {
  if (registered_) engine().system<mh::PhysicsWorld>().removeParticipant(this);
  registered_ = false;
}

void Rewind::showButtons() {
  bool shown = on();
  // The HUD button stays out of the way until there is something to go back to.
  if (hudButton && hudButton->activeSelf() != (shown && count_ > 0)) hudButton->setActive(shown && count_ > 0);
  if (failedButton && failedButton->activeSelf() != shown) failedButton->setActive(shown);
}

void Rewind::update() { showButtons(); }

size_t Rewind::bytes() const {
  size_t n = ring_.capacity() * sizeof(ring_[0]);
  for (const auto& k : ring_)
    if (k) n += k->bytes();
  return n;
}

Rewind::Keyframe& Rewind::slot(int newest) const {
  int cap = static_cast<int>(ring_.size());
  return *ring_[static_cast<size_t>(((head_ - 1 - newest) % cap + cap) % cap)];
}

void Rewind::capture(Keyframe& k) {
  mh::captureSnapshot(engine().system<mh::PhysicsWorld>(), k.physics);
  // Taken as a step begins: the steps before it are done, this one is still to run.
  k.levelSteps = std::max(0, levelSteps - 1);
  k.countdowns.clear();
  k.stopwatches.clear();
  k.winches.clear();
  k.winchArmed = WinchUI::wu ? (WinchUI::wu->check ? 1 : 0) : -1;
  if (!found_) {
    // The level's clocks and winches are there from its start: look for them once.
    found_ = true;
    for (const auto& root : engine().roots()) {
      if (!root->activeInHierarchy()) continue;
      for (Timer_Script* c : root->getComponentsInChildren<Timer_Script>(false)) countdowns_.emplace_back(c);
      for (Timer_Script1* c : root->getComponentsInChildren<Timer_Script1>(false)) stopwatches_.emplace_back(c);
      for (Winch* w : root->getComponentsInChildren<Winch>(false)) winches_.emplace_back(w);
    }
  }
  for (const auto& c : countdowns_)
    if (c) k.countdowns.push_back(clockState(*c.get()));
  for (const auto& c : stopwatches_)
    if (c) k.stopwatches.push_back(clockState(*c.get()));
  for (const auto& handle : winches_) {
    if (!handle) continue;
    WinchState& s = k.winches.emplace_back();
    s.winch = handle;
    handle->saveState(s.state);
  }
}

void Rewind::restore(const Keyframe& k) {
  mh::restoreSnapshot(engine().system<mh::PhysicsWorld>(), k.physics);
  levelSteps = k.levelSteps;
  // The button as it was: its winch's motor and cable are put back below, so the button alone.
  if (WinchUI::wu && k.winchArmed >= 0) WinchUI::wu->check = k.winchArmed == 1;
  for (const ClockState& s : k.countdowns) putBack<Timer_Script>(s);
  for (const ClockState& s : k.stopwatches) putBack<Timer_Script1>(s);
  for (const WinchState& s : k.winches)
    if (s.winch) s.winch->restoreState(s.state);
}

void Rewind::takeKeyframeNow() {
  int cap = capacity();
  if (static_cast<int>(ring_.size()) != cap) {
    ring_.clear();
    ring_.resize(static_cast<size_t>(cap));
    head_ = 0;
    count_ = 0;
  }
  auto& k = ring_[static_cast<size_t>(head_)];
  if (!k) k = std::make_unique<Keyframe>();
  capture(*k);
  head_ = (head_ + 1) % cap;
  count_ = std::min(count_ + 1, cap);
  sinceMark_ = 0;
}

int Rewind::newestAtOrBefore(int step) const {
  for (int i = 0; i < count_; ++i)
    if (slot(i).levelSteps <= step) return i;
  return -1;
}

void Rewind::restoreSlot(int pick) {
  restore(slot(pick));
  // What came after the keyframe is gone; the keyframe itself stays for the next press.
  int cap = static_cast<int>(ring_.size());
  head_ = ((head_ - pick) % cap + cap) % cap;
  count_ -= pick;
  sinceMark_ = 0;
  heldAt_ = -1;
  ++rewinds;
  engine().log().info("Rewind: back to step " + std::to_string(levelSteps));
}

void Rewind::restoreNow() {
  pending_ = false;
  if (count_ == 0) return;
  // The newest keyframe at least backSeconds older than the drive's end (now, or when a card
  // took the controls), else the oldest there is.
  int now = heldAt_ >= 0 ? heldAt_ : levelSteps;
  int pick = newestAtOrBefore(now - static_cast<int>(backSeconds * 60.0f));
  restoreSlot(pick < 0 ? count_ - 1 : pick);
}

int Rewind::keyframeAtOrBefore(int step) const {
  int pick = newestAtOrBefore(step);
  return pick < 0 ? -1 : slot(pick).levelSteps;
}

bool Rewind::restoreAtOrBefore(int step) {
  int pick = newestAtOrBefore(step);
  if (pick < 0) return false;
  pending_ = false;
  restoreSlot(pick);
  return true;
}

void Rewind::stepBegin() {
  if (!isActiveAndEnabled()) return;
  if (pending_) restoreNow();
  ++levelSteps;
  if (!on()) return;
  if (engine().system<mh::Input>().controlsTaken()) {
    if (heldAt_ < 0) heldAt_ = levelSteps - 1;
    return;
  }
  heldAt_ = -1;
  ++sinceMark_;
  if (sinceMark_ < keyframeSteps) return;
  // Wait for a complete state, but never more than one more interval.
  if (sinceMark_ < 2 * keyframeSteps && !mh::worldContactFree(engine().system<mh::PhysicsWorld>())) return;
  takeKeyframeNow();
}

void Rewind::rewindNow() {
  if (on()) restoreNow();
}

void Rewind::RewindBack() {
  if (!on() || count_ == 0) return;
  pending_ = true;
}

void Rewind::RewindFromFailed() {
  if (!on() || count_ == 0) return;
  if (InputManager_::im && InputManager_::im->_Levelfailed) InputManager_::im->_Levelfailed->setActive(false);
  if (TruckRecovery::tr) TruckRecovery::tr->forget();
  pending_ = true;
}

}  // namespace game
