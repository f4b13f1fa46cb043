// A trigger that counts who comes and goes: level designers put it on a trigger volume to
// check a route in a scenario ("wait until field TriggerCounter.enterCount >= 1"), and it
// writes one log line per entry. With `onlyTag` set, other colliders are not counted.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

class TriggerCounter : public Component {
 public:
  std::string onlyTag;
  int enterCount = 0;
  int exitCount = 0;
  int inside = 0;
  std::string lastEntered;  // the object name of the last collider that came in

  static void describe(TypeBuilder<TriggerCounter>& t);
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  bool counts(const Collider& other) const;
};

}  // namespace mh
