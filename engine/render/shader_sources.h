// The renderer's shaders, from the files in engine/render/shaders/ (embedded by the build).
// Each is a body only: the renderer puts the dialect's version line and precisions
// (gl_api.h's shaderPreamble) and the variant's defines ahead of it.
#pragma once

namespace mh::shaders {

extern const char* const lit_vert;    // every lit mesh, instanced
extern const char* const lit_frag;    // PATTERN, MATERIAL, SHADOWS, TAPS, LAMPS
extern const char* const depth_vert;  // the sun's shadow map
extern const char* const depth_frag;
extern const char* const sky_vert;  // DISC: the sky's grid (0) or the sun's disc (1)
extern const char* const sky_frag;
extern const char* const particle_vert;  // camera-facing quads
extern const char* const particle_frag;  // KIND: puff, spark, confetti, clod
extern const char* const ui_vert;        // panels, icons and text
extern const char* const ui_frag;        // SHAPE, FILL
extern const char* const stretch_vert;   // the world drawn small, stretched over the screen
extern const char* const stretch_frag;

}  // namespace mh::shaders
