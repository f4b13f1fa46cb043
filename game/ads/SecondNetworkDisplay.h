// What the two components of the second network's object (tag "vantaads") share: arming a
// grant, the routine that waits for the network to be ready and shows one placement, and the
// network's start-up. Each subclass names its placement and decides which results grant.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/ad_networks.h"

namespace game {

class SecondNetworkDisplay : public mh::Component, public mh::AdShowListener {
 public:
  // The grant is armed: set by freecoins before the video shows, cleared by the first result
  // that grants. One flag serves the component's one video at a time: a freecoins while a
  // video is waiting for the network or on screen arms that video and starts no second one,
  // since the flag could pay only one of them (three taps on a button while the network was
  // not ready played three videos for one reward).
  bool addisp = false;

  // Initialises the network if it is not, arms the grant, starts the wait-and-show routine
  // unless one is pending.
  void freecoins();
  // The wait-and-show routine without arming: its result grants nothing.
  void Loadads();
  // A new wait-and-show routine for the engine to run; it is not started here.
  mh::Routine ShowAdWhenReady();
  virtual void HandleAdResult(mh::ShowResult result) = 0;

  // A video of this component is waiting for the network to be ready (the buttons that asked
  // for it look waiting), or is on screen until its result arrives.
  bool waitingForNetwork() const { return *waiting_ > 0; }
  bool pending() const { return *waiting_ > 0 || showing_; }

  void onEnable() override;
  void onDisable() override;
  void adShowStarted(const mh::AdShow&) override {}
  void adShowEnded(const mh::AdShow& show, bool abandoned) override;

 protected:
  virtual const char* placement() const = 0;
  void initializeNetwork();
  // The result callback bound to this component: nothing happens once it is destroyed.
  std::function<void(mh::ShowResult)> resultHandler();

 private:
  // Wait-and-show routines alive (0 or 1); shared with them, since a routine's frame may go
  // after its component.
  std::shared_ptr<int> waiting_ = std::make_shared<int>(0);
  bool showing_ = false;  // shown, and its result has not arrived
  void startShowing();
};

}  // namespace game
