// The game's version (set once, in the top CMakeLists.txt) and the commit it was built from
// ("unknown" outside a git checkout; "+changes" when the work tree differed from it).
#pragma once

namespace mh {

const char* buildVersion();
const char* buildCommit();

}  // namespace mh
