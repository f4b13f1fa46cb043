#include "engine/prefs/library_version.h"

#include <sqlite3.h>

namespace mh {

// The library the game runs with, not the header it was built against: a packaged game may
// meet a newer one.
std::string storeLibraryVersion() { return std::string("SQLite ") + sqlite3_libversion(); }

}  // namespace mh
