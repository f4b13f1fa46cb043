// A second engine of the same game beside a running one, for a simulation the player does not
// play (the ghost of a best run). The twin is headless: no renderer, audio device, window or
// ad networks; it has its own physics world, input and UI systems, the same component classes
// and scenes, and a store in memory that starts as a copy of the original's, so nothing it does
// reaches the save. The host that made an engine knows how to make its twin and installs the
// maker as this system; an engine without one (a bare test engine, a twin) makes none.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace mh {

class TwinMaker : public EngineSystem {
 public:
  using Maker = std::function<std::unique_ptr<Engine>(Engine& original, std::string& error)>;
  explicit TwinMaker(Maker maker) : maker_(std::move(maker)) {}
  void setMaker(Maker maker) { maker_ = std::move(maker); }
  // Null and why when the twin cannot be made.
  std::unique_ptr<Engine> make(Engine& original, std::string& error) const {
    auto twin = maker_ ? maker_(original, error) : nullptr;
    if (!twin && error.empty()) error = "this engine makes no twins";
    return twin;
  }

 private:
  Maker maker_;
};

}  // namespace mh
