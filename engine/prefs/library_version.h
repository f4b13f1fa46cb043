// The version of the database library the save is kept with, for `mudhaul --version`.
#pragma once

#include <string>

namespace mh {

std::string storeLibraryVersion();  // "SQLite 3.40.1"

}  // namespace mh
