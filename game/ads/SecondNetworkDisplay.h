// What the two components of the second network's object (tag "vantaads") share: arming a
// grant, the routine that waits for the network to be ready and shows one placement, and the
// network's start-up. Each subclass names its placement and decides which results grant.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/services/ad_networks.h"

namespace game {

class SecondNetworkDisplay : public mh::Component {
 public:
  // The grant is armed: set by freecoins before the video shows, cleared by the first result
  // that grants. One flag for all the routines of the component: two freecoins before a
  // result can show two videos but grant once.
  bool addisp = false;

  // Initialises the network if it is not, arms the grant, starts the wait-and-show routine.
  void freecoins();
  // The wait-and-show routine without arming: its result grants nothing.
  void Loadads();
  // A new wait-and-show routine for the engine to run; it is not started here.
  mh::Routine ShowAdWhenReady();
  virtual void HandleAdResult(mh::ShowResult result) = 0;

 protected:
  virtual const char* placement() const = 0;
  void initializeNetwork();
  // The result callback bound to this component: nothing happens once it is destroyed.
  std::function<void(mh::ShowResult)> resultHandler();
};

}  // namespace game
