/*
 * Sets up an engine in two parts, first its systems and then the component classes its scenes can
 * use. The systems are added in an order they depend on, so a new one has to be placed by what it
 * reads and what reads it.
 */
#include "app/engine_components.h"

#include "app/save_notice.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/polyline.h"
#include "engine/render/shape.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

void addEngineSystems(Engine& engine, const std::string& prefsPath) {
  engine.addSystem<Input>(engine);
  engine.addSystem<UiSystem>(engine);  // right after input: buttons hear this frame's touches
  // The store keeps working with this engine's log by address, so it must not be used after the
  // engine is gone.
  engine.addSystem<Prefs>(std::make_unique<PrefStore>(prefsPath, &engine.log()));
  engine.addSystem<SaveNotice>(engine);  // after the store: its frame's commit comes first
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
