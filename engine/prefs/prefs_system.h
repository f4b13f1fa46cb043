// The preference store as a part of the engine's frame: components read and write it
// through prefs(engine()), and the frame's changes are committed at the end of the frame.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace mh {

class Prefs : public EngineSystem {
 public:
  // Without a store: an in-memory one (a test's engine).
  explicit Prefs(Engine& engine) : store_(std::make_unique<PrefStore>(std::string(), &engine.log())) {}
  explicit Prefs(std::unique_ptr<PrefStore> store) : store_(std::move(store)) {}
  PrefStore& store() { return *store_; }
  void endFrame() override { store_->commit(); }

 private:
  std::unique_ptr<PrefStore> store_;
};

inline PrefStore& prefs(Engine& engine) { return engine.system<Prefs>().store(); }

}  // namespace mh
