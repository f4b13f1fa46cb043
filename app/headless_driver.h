// The headless driver: a game host with the controls a test or a scenario needs — launch,
// load, run frames or physics steps, inject touches, keys and axes, click buttons, call
// operations by name, read and write the store, find objects by reference.
//
// References (REF): "/Root/Child" is a path from a scene root (inactive objects too);
// "Class" is the object of the first active component of that class; "Class.field" and
// "Class.field[i]" are objects held by that component's field. Each may go on with
// "/NAME" (a child by name) or "#K" (the child at index K).
#pragma once

#include <memory>
#include <string>

#include "app/game_host.h"
#include "engine/prefs/pref_store.h"

namespace mh {

class HeadlessDriver {
 public:
  // An empty prefsPath gets a fresh temporary file, removed with the driver.
  explicit HeadlessDriver(AppOptions options);
  ~HeadlessDriver();

  GameHost& host() { return *host_; }
  Engine& engine() { return host_->engine(); }
  PrefStore& prefs();
  Log& log() { return engine().log(); }

  bool launch(std::string* error = nullptr);
  // Ends the game and starts it on the same store, statics reset, then launches.
  bool restart(std::string* error = nullptr);
  // Loads a scene as the game would (at the end of a frame) and runs that frame.
  bool load(const std::string& name, std::string* error = nullptr);
  // Loads a scene from text under `name` (see GameHost::loadSceneText); `label`, when given,
  // names it in errors.
  bool loadText(const std::string& name, const std::string& json, std::string* error = nullptr,
                const std::string& label = {});

  float frameTime() const { return frameTime_; }
  void setFrameTime(float s) { frameTime_ = s; }
  void frames(long long n);
  // Runs frames until n more physics steps have run; false when time does not move.
  bool steps(long long n);
  // The frames that t seconds last at the frame time (rounded up); may be huge or infinite
  // for a huge t or a tiny frame time, so callers check it against kFrameLimit.
  double framesFor(float t) const;
  void seconds(float t);

  void tap(float x, float y);  // finger 0 and pointer button 0: down now, up next frame
  bool tapWorld(Vec3 p, std::string* error = nullptr);

  // Resolves a reference; null and a reason when it names nothing.
  GameObject* resolve(const std::string& ref, std::string* error = nullptr);
  Component* component(const std::string& className);
  bool call(const std::string& className, const std::string& operation, const FieldValue* arg = nullptr,
            std::string* error = nullptr);

 private:
  AppOptions options_;
  std::string tempDir_;
  std::unique_ptr<GameHost> host_;
  float frameTime_ = 1.0f / 60.0f;
  void makeHost();
};

}  // namespace mh
