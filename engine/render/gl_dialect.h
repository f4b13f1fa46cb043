// Which OpenGL a context speaks, apart from any GL header so that what only chooses one
// (options, the window, the renderer's interface) does not take in the GL functions.
#pragma once

namespace mh {

// Desktop GL 3.3 core, or OpenGL ES 3.0 (a phone's GPU, or the browser's WebGL 2).
enum class GlDialect { Desktop, Es };

inline const char* glDialectName(GlDialect dialect) {
  return dialect == GlDialect::Desktop ? "OpenGL 3.3 core" : "OpenGL ES 3.0";
}

}  // namespace mh
