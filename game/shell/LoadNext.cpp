/*
 * Turns each enabling of its object into one delayed load.
 */
#include "game/shell/LoadNext.h"

namespace game {

void LoadNext::onEnable() { invoke("checkscene", 0.1f); }

void LoadNext::checkscene() { engine().loadScene(Tuning ? "Main" : "Game"); }

}  // namespace game
