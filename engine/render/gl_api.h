// The one place the renderer gets OpenGL from. Natively the functions come through libepoxy,
// which dispatches to desktop GL or to OpenGL ES, whichever context is current; a WebAssembly
// build compiles against the browser's WebGL 2, which is OpenGL ES 3.0.
//
// The renderer uses only what OpenGL ES 3.0 has (no border clamping, no geometry shaders, no
// polygon modes, no 64-bit queries), so the same calls run in both dialects. What only desktop
// GL offers (counting fragments, for a measurement) is compiled natively only and used only
// when currentGlDialect() says so.
#pragma once

#include <string>

#include "engine/render/gl_dialect.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace mh {

// The dialect of the context current on this thread.
inline GlDialect currentGlDialect() {
#ifdef __EMSCRIPTEN__
  return GlDialect::Es;
#else
  return epoxy_is_desktop_gl() ? GlDialect::Desktop : GlDialect::Es;
#endif
}

// The first lines of every shader of a dialect: the version, and on ES the precisions
// (highp floats: world positions and the fog's distances need all 24 bits of a float; a
// shadow sampler has no default precision there). Desktop GL ignores precision, so one body
// serves both.
inline std::string shaderPreamble(GlDialect dialect) {
  if (dialect == GlDialect::Desktop) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n";
}

}  // namespace mh
