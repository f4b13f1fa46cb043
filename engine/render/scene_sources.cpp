// The scene's camera, ground and lines, read from the components that hold them.
#include "engine/render/draw_list.h"

namespace mh {

bool findMainView(const Engine&, ViewSetup&) { return false; }
void gatherGrounds(const Engine&, std::vector<DrawGround>&) {}
void gatherLines(const Engine&, std::vector<DrawLine>&) {}

}  // namespace mh
