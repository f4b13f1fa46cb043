/*
 * Fits out a bare engine in two steps: systems go in by frame order, component classes go into its
 * registry. GameHost takes both for the game's engine and again for a twin, before the game's own
 * hooks run. Scenes are built after that.
 */
#include "app/engine_components.h"

#include "app/save_notice.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "engine/render/shape.h"
#include "engine/services/ad_networks.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

std::unique_ptr<PrefStore> storeAt(const std::string& prefsPath, Engine& engine) {
  return std::make_unique<PrefStore>(prefsPath, &engine.log());
}

void addEngineSystems(Engine& engine, EngineSetup setup) {
  // Input first: every other system and component sees this frame's input.
  engine.addSystem<Input>(engine);
  engine.addSystem<UiSystem>(engine);  // right after input: buttons hear this frame's touches
  // The caller's store is moved out of `setup`; without one, the empty path gives a store in
  // memory.
  engine.addSystem<Prefs>(setup.store ? std::move(setup.store) : storeAt(std::string(), engine));
  if (setup.saveNotice) engine.addSystem<SaveNotice>(engine);  // after the store: its frame's commit comes first
  if (setup.services) {
    engine.addSystem<Services>(engine, setup.assetDir);
    engine.addSystem<AdNetworks>(engine, setup.assetDir);
  }
  AudioSystem& audio = engine.addSystem<AudioSystem>(engine);
  // "assets" gives "assets/sounds"; an empty folder is skipped, or the path would be "/sounds" at
  // the disk's root.
  if (!setup.assetDir.empty()) audio.setAssetDir(setup.assetDir + "/sounds");
  engine.addSystem<PhysicsWorld>(engine);
}

void registerEngineComponents(Registry& r) {
  registerUiComponents(r);
  registerAudioComponents(r);
  registerShapeComponents(r);
  registerAnimatorComponents(r);
  registerPhysicsComponents(r);
  registerVehicleComponents(r);
  registerCameraComponents(r);
  registerPolylineComponents(r);
}

}  // namespace mh
