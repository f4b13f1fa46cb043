// Where the engine note gets its rpm: the truck's vehicle controller.
#include "engine/audio/audio.h"

namespace mh {

void readVehicleState(EngineSound&) {}

}  // namespace mh
