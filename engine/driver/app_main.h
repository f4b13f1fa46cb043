// The `mudhaul` command line: the window where there is a display, else the headless game;
// --scenario, --screenshot, --notifications and the rest (see --help).
#pragma once

#include "engine/driver/game_host.h"

namespace mh {

struct AppHooks {
  RegisterFn registerGame;
  std::function<void()> resetStatics;
};

int appMain(int argc, char** argv, const AppHooks& hooks);

}  // namespace mh
