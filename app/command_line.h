// The `mudhaul` command line: the window where there is a display, else the headless game;
// --scenario, --screenshot, --notifications and the rest (see --help).
#pragma once

#include <string>

#include "app/app_options.h"

namespace mh {

// Reads the command line into `options` (the game's hooks already set); false with the
// reason at the first option that is unknown, lacks its value or has a wrong one.
bool parseCommandLine(int argc, const char* const* argv, AppOptions& options, std::string& error);
std::string commandLineHelp();
// Runs what the command line asks for; the process's exit code (2: a bad command line).
int appMain(int argc, char** argv, AppOptions game);

}  // namespace mh
