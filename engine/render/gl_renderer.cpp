#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/ui/ui_system.h"

namespace mh {

namespace {

// ---------------------------------------------------------------- shaders

// Every lit draw is instanced: the model matrix, tint and material ride per instance, so
// trees, rocks, tufts and the wheels of a truck go in one call each.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;  // texture offset xy, pattern, material
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
uniform float uFogDensity;
// Four vec4s in all: a software rasteriser sets up and interpolates every output of every
// triangle, so scalars ride in the spare fourth lanes.
out vec4 vWorldFog;    // world position, fog
out vec4 vNormalA;     // normal, the instance's alpha
out vec4 vColorU;      // the vertex colour times the instance's tint, u
out vec4 vLightV;      // position in the sun's view (an orthographic one: w is 1), v
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  // The inverse transpose of rotation times scale is the rotation over the scale: divide by
  // each axis's squared length instead of inverting a matrix per vertex.
  mat3 m = mat3(model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormalA = vec4(m * (aNormal / max(s2, vec3(1e-8))), iColor.a);
  // Water ripples run in world axes, carried along by the texture offset alone.
  vec2 uv = iParams.z == 6.0 ? iParams.xy : aUv + iParams.xy;
  vColorU = vec4(aColor * iColor.rgb, uv.x);
  vLightV = vec4((uLightViewProj * w).xyz, uv.y);
  // Fog per vertex: it changes slowly over a triangle, and a pixel's share of the work is
  // where a software rasteriser spends its time.
  float d = length(uEye - w.xyz);
  float k = d * uFogDensity;
  vWorldFog = vec4(w.xyz, clamp(1.0 - exp(-k * k), 0.0, 1.0));
  gl_Position = uViewProj * w;
}
)";

// The lit fragment shader is built in variants, one per pattern, material, shadow filter and
// number of head lamps (PATTERN, MATERIAL, SHADOWS, TAPS and LAMPS are defined ahead of it): a
// software rasteriser runs every branch of a shader for every pixel, so each draw gets only the
// code it needs. Even a loop over no lamps cost a quarter of the lit shading by day.
const char* kLitFsBody = R"(
in vec4 vWorldFog;
in vec4 vNormalA;
in vec4 vColorU;
in vec4 vLightV;
#define vWorld vWorldFog.xyz
#define vUv vec2(vColorU.w, vLightV.w)
uniform vec3 uToSun;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uTime;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#if LAMPS > 0
uniform vec3 uLampPos[LAMPS];
uniform vec3 uLampDir[LAMPS];
uniform vec2 uLampRange[LAMPS];  // reach in metres, strength
#endif
uniform sampler2DShadow uShadowMap;
uniform sampler2D uDetail;
out vec4 fragColor;

// The detail texture holds four grey noises (r: grass blades, g: soil grain, b: rock cracks,
// a: soft blotches), tiling, made on the CPU at start-up.
vec4 detail(vec2 p) { return texture(uDetail, p); }

vec3 pattern(vec3 base, out float gloss) {
  gloss = 0.0;
  vec2 uv = vUv;
#if PATTERN == 1  // checker, in world cells, so a long banner gets square checks
  vec3 q = floor(vWorld * 2.5);
  float c = mod(q.x + q.y + q.z, 2.0);
  return base * mix(0.1, 1.0, c);
#elif PATTERN == 2  // hazard stripes
  float s = step(0.5, fract((uv.x + uv.y) * 3.0));
  return mix(base, vec3(0.08), s);
#elif PATTERN == 3  // mud: dark, wet and glossy, with lighter drying crust
  vec4 d = detail(vWorld.xz * 0.11 + uv * 0.3);
  gloss = mix(0.9, 0.3, smoothstep(0.45, 0.7, d.a));
  return mix(base * 0.75, base * 1.25, smoothstep(0.45, 0.75, d.a)) * mix(0.85, 1.1, d.g);
#elif PATTERN == 4  // tyre tread: blocks around, a groove across the middle
  float block = step(0.45, fract(uv.x * 6.0));
  float groove = 1.0 - (1.0 - step(0.06, abs(uv.y - 0.5))) * 0.5;
  return base * mix(0.55, 1.0, block) * groove;
#elif PATTERN == 5  // ground: vertex colours carry the blend, uv the rock and wet weights
  vec4 near = detail(vWorld.xz * 0.23);
  float rock = clamp(vUv.x, 0.0, 1.0), wet = clamp(vUv.y, 0.0, 1.0);
  float grain = mix(mix(near.r, near.g, wet), near.b, rock);
  gloss = wet * 0.6;
  // Larger blotches are in the vertex colours: one lookup a pixel here.
  return base * (0.72 + 0.56 * grain) * (0.85 + 0.3 * near.a);
#elif PATTERN == 6  // water: two scrolling ripple layers
  vec2 p = vWorld.xz + vUv * 10.0;  // a texture offset (a current) carries them along
  float a = detail(p * 0.07 + vec2(uTime * 0.021, uTime * 0.013)).a;
  float b = detail(p * 0.11 - vec2(uTime * 0.017, -uTime * 0.019)).a;
  gloss = 1.6;
  return base * (0.8 + 0.45 * (a + b - 1.0));
#else
  return base;
#endif
}

float shadowAt(vec3 n) {
#if SHADOWS
  vec3 p = vLightV.xyz * 0.5 + 0.5;
  // Outside the map everything is lit (OpenGL ES 3.0 has no border colour to say so).
  if (any(greaterThan(abs(p.xy - 0.5), vec2(0.5)))) return 1.0;
  float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, uToSun), 0.0, 1.0));
#if TAPS <= 1
  // One lookup is already a 2 by 2 comparison blend (linear filtering of a depth texture).
  return texture(uShadowMap, vec3(p.xy, min(p.z - bias, 1.0)));
#else
  float s = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, min(p.z - bias, 1.0)));
  return s / 9.0;
#endif
#else
  return 1.0;
#endif
}

void main() {
  float gloss;
  vec3 base = pattern(vColorU.rgb, gloss);
  vec3 color;
  float alpha = vNormalA.a;
#if MATERIAL == 1  // unlit: lamps glow, cables read as lines
  color = base;
#else
  // Normalised for every pattern: the vertex shader's normal is one over the scale long, and
  // the ground pattern is also put on scaled shapes.
  vec3 n = normalize(vNormalA.xyz);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  // Head lamps: a cone each, fading out over their reach (none by day).
  vec3 lamps = vec3(0.0);
#if LAMPS > 0
  for (int i = 0; i < LAMPS; ++i) {
    vec3 L = uLampPos[i] - vWorld;
    float d = length(L);
    vec3 l = L / max(d, 0.001);
    float cone = smoothstep(0.80, 0.94, dot(-l, uLampDir[i]));
    float reach = clamp(1.0 - d / uLampRange[i].x, 0.0, 1.0);
    lamps += vec3(1.0, 0.93, 0.78) * (cone * reach * reach * uLampRange[i].y * max(dot(n, l), 0.0));
  }
#endif
  // The normal's cosine with the half-way vector, h = (v + L) / |v + L| for v the unit way to
  // the eye and L the sun's, without making either a unit vector (a square root and a
  // division each): with e the way to the eye, n.h = (n.e + n.L |e|) / |e + L |e||, and
  // |e + L |e||^2 = 2 |e| (|e| + e.L).
  vec3 e = uEye - vWorld;
  float le = sqrt(dot(e, e));
  float nh = (dot(n, e) + dot(n, uToSun) * le) * inversesqrt(max(2.0 * le * (le + dot(e, uToSun)), 1e-12));
  // Highlights by repeated squaring: pow is an exp and a log per pixel in software.
  float h2 = max(nh, 0.0);
  h2 *= h2;
  float h8 = h2 * h2;
  h8 *= h8;
  float h32 = h8 * h8;
  h32 *= h32;
#if MATERIAL == 2
  float shine = h32 * h32 * h32 * h8 * h2 * 0.7 * ndl;  // the 90th power
#else
  float shine = h32 * (0.18 + gloss * 0.5) * ndl;
#endif
  // Asked for faces turned from the sun too, which take none of its light whatever it says:
  // a software rasteriser makes the lookup all the same, and the test would cost more.
  float sh = shadowAt(n);
  color = base * (ambient * 0.75 + uSunColor * ndl * sh + lamps) + uSunColor * (shine * sh);
#if PATTERN == 6  // water: the sky in it at grazing angles, more see-through from above
  float grazing = 1.0 - max(dot(n, e) / max(le, 1e-6), 0.0);
  float fres = grazing * grazing * grazing;
  color = mix(color, vec3(0.62, 0.72, 0.85) * uAmbientSky / vec3(0.52, 0.58, 0.68), fres * 0.6);
  alpha = mix(alpha * 0.8, 0.95, fres);
#endif
#endif
  fragColor = vec4(mix(color, uFogColor, vWorldFog.w), alpha);
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(
void main() {}
)";

// Drawn after the world where nothing has been drawn (the depth still clear), so the sky's
// per-pixel work is spent only on the sky that shows. Its colours change slowly over the
// screen, so they are worked out at the corners of a grid of small triangles over it and
// only blended between there; the sun's disc, a couple of degrees across, is a square of
// its own around the sun, added on (DISC is defined ahead of both shaders).
//
// The view ray through a point of the near plane and the far plane's both move linearly
// across the screen, so their difference does too: found at the corners, it comes to each
// pixel exact by interpolation, and only wants normalising there.
const char* kSkyVsBody = R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uToSun;
uniform vec3 uFogColor;
uniform vec3 uSkyColor;
uniform vec3 uSunColor;
uniform float uSunGlow;
#if DISC
out vec3 vRay;
#else
out vec3 vColor;
#endif
void main() {
  vec4 a = uInvViewProj * vec4(aNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(aNdc, 1.0, 1.0);
  vec3 ray = b.xyz / b.w - a.xyz / a.w;
#if DISC
  vRay = ray;
#else
  vec3 dir = normalize(ray);
  float t = clamp(dir.y, 0.0, 1.0);
  vec3 c = mix(uFogColor, uSkyColor, pow(t, 0.55));
  if (dir.y < 0.0) c = mix(uFogColor, vec3(0.55, 0.52, 0.47) * uSunColor / vec3(0.95, 0.893, 0.779), clamp(-dir.y * 3.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  float s4 = s * s;
  s4 *= s4;
  vColor = c + vec3(1.0, 0.9, 0.7) * (s4 * s4 * s4 * 0.18) * uSunGlow;
#endif
  gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kSkyFsBody = R"(
uniform vec3 uToSun;
uniform float uSunGlow;
#if DISC
in vec3 vRay;
#else
in vec3 vColor;
#endif
out vec4 fragColor;
void main() {
#if DISC
  // s to the 900th, which near 1 is 2 to the 1298.4 (s - 1): one exp2 where pow is a log and
  // an exp.
  float s = dot(normalize(vRay), uToSun);
  float disc = exp2(min(s - 1.0, 0.0) * 1298.4);
  fragColor = vec4(vec3(1.0, 0.9, 0.7) * (disc * 1.5 * uSunGlow), 1.0);
#else
  fragColor = vec4(vColor, 1.0);
#endif
}
)";

// The sky's grid: columns and rows of cells over the screen; rows are the finer, as the
// colour changes fastest up from the horizon.
constexpr int kSkyCols = 32, kSkyRows = 48;
// The disc's square reaches this far from the sun's middle, where its light is below a
// step of an 8-bit colour.
constexpr float kSunDiscReach = 0.125f;  // tangent of about 7 degrees

// Particles: camera-facing quads, one instance each (centre and size, colour), a soft round
// puff cut in the fragment shader; sparks glow, confetti and clods are solid.
const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iSpinGlow;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
  float c = cos(iSpinGlow.x), s = sin(iSpinGlow.x);
  vec2 q = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 p = iPosSize.xyz + (uRight * q.x + uUp * q.y) * iPosSize.w;
  vCorner = aCorner;
  vColor = iColor;
  float k = length(uEye - p) * uFogDensity;
  vFog = clamp(1.0 - exp(-k * k), 0.0, 1.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Built once per kind of particle (KIND is defined ahead of it) and each kind drawn apart: a
// software rasteriser runs both sides of every branch, so one shader for all four kinds had
// every puff pay for the clods' outline and the sparks' glow.
const char* kParticleFsBody = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
#if KIND == 3  // a clod of mud or earth: solid, lumpy, lit from above
  // Five lumps around: sin(5a) from the sine of the angle alone, with no atan.
  float sa = vCorner.y / max(r * 0.5, 1e-6);
  float sa2 = sa * sa;
  float edge = 0.8 + 0.2 * sa * (5.0 + sa2 * (16.0 * sa2 - 20.0));
  if (r >= edge) discard;
  vec3 c = vColor.rgb * (0.7 + 0.6 * (vCorner.y + 0.5));
  fragColor = vec4(mix(c, uFogColor, vFog), vColor.a);
#elif KIND == 2  // confetti: a paper chip, turning
  if (abs(vCorner.y) > 0.22) discard;
  fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a);
#elif KIND == 1  // a spark: a hot core fading out
  if (r >= 1.0) discard;
  float k = 1.0 - r;
  fragColor = vec4(mix(vColor.rgb * (1.0 + k * 1.5), uFogColor, vFog), vColor.a * k * k * 1.4);
#else  // a puff: soft to its rim, lit from above, a little lumpy
  if (r >= 1.0) discard;
  // Lumps by a sine wave across it, the sine drawn as a parabola a period: near enough for
  // a few percent of a puff's alpha, at a fraction of a sine's cost.
  float w = fract((vCorner.x * 17.0 + vCorner.y * 11.0) * 0.15915494) * 2.0 - 1.0;
  float lump = 0.85 - 0.6 * w * (1.0 - abs(w));
  float a = (1.0 - r) * (1.0 - r) * 1.6 * lump;
  vec3 c = vColor.rgb * (0.8 + 0.45 * (vCorner.y + 0.5));
  fragColor = vec4(mix(c, uFogColor, vFog), clamp(vColor.a * a, 0.0, 1.0));
#endif
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vLocal runs 0..1 across the element's rectangle; shapes are cut from it with a signed
// distance in pixels, so edges stay smooth at any size. Built in variants, one per shape and
// fill (SHAPE and FILL are defined ahead of it): the choices fold away when compiled, where a
// software rasteriser would run every shape's code for every pixel of every element.
const char* kUiFsBody = R"(
in vec2 vUv;
in vec2 vLocal;
uniform vec4 uColor;
const int uShape = SHAPE;
uniform vec2 uSize;
uniform float uRadius;
const int uFill = FILL;
uniform float uFillAmount;
uniform sampler2D uFont;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdStar(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994, -0.587785252);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
// Icons, all in a square of half-size m about the centre (y up).
float sdLock(vec2 p, float m) {
  float body = sdBox(p - vec2(0.0, -0.3 * m), vec2(0.62 * m, 0.48 * m), 0.14 * m);
  vec2 q = p - vec2(0.0, 0.18 * m);
  float shackle = q.y > 0.0 ? abs(length(q) - 0.36 * m) - 0.1 * m
                            : max(abs(abs(q.x) - 0.36 * m) - 0.1 * m, -q.y - 0.2 * m);
  float d = min(body, shackle);
  float hole = min(length(p - vec2(0.0, -0.22 * m)) - 0.11 * m,
                   sdBox(p - vec2(0.0, -0.42 * m), vec2(0.05 * m, 0.16 * m), 0.0));
  return max(d, -hole);
}
float sdTick(vec2 p, float m) {
  vec2 a = vec2(-0.58, 0.02) * m, b = vec2(-0.18, -0.42) * m, c = vec2(0.62, 0.48) * m;
  return min(sdSegment(p, a, b), sdSegment(p, b, c)) - 0.14 * m;
}
float sdHome(vec2 p, float m) {
  float roof = sdTriangle(p, vec2(0.0, 0.85 * m), vec2(0.92 * m, 0.02 * m), vec2(-0.92 * m, 0.02 * m));
  float walls = sdBox(p - vec2(0.0, -0.42 * m), vec2(0.6 * m, 0.46 * m), 0.04 * m);
  float door = sdBox(p - vec2(0.0, -0.6 * m), vec2(0.16 * m, 0.3 * m), 0.03 * m);
  return max(min(roof, walls), -door);
}
float sdRestart(vec2 p, float m) {
  float a = atan(p.x, p.y);  // 0 at the top, clockwise
  if (a < 0.0) a += 6.2831853;
  float ring = abs(length(p) - 0.6 * m) - 0.13 * m;
  if (a < 1.0) ring = 1e5;
  // The head at the top end of the arc, pointing along it (clockwise, to the right).
  float head = sdTriangle(p, vec2(0.34 * m, 0.6 * m), vec2(-0.1 * m, 0.98 * m), vec2(-0.1 * m, 0.22 * m));
  return min(ring, head);
}

void main() {
  if (uFill == 1 && vLocal.x > uFillAmount) discard;
  if (uFill == 2 && vLocal.y > uFillAmount) discard;
  vec2 p = (vLocal - 0.5) * uSize;  // pixels from the centre
  if (uFill == 3) {
    float a = atan(p.x, p.y);  // 0 at the top, clockwise
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > uFillAmount) discard;
  }
  vec2 h = uSize * 0.5;
  float m = min(h.x, h.y);
  float d = -1.0;
  float shade = 1.0;
  if (uShape == 0) {
    d = -1.0;
  } else if (uShape == 1) {
    d = sdBox(p, h, min(uRadius, m));
    shade = mix(0.86, 1.06, vLocal.y);  // a soft vertical gradient, lit from above
  } else if (uShape == 2) {
    d = (length(p / h) - 1.0) * m;
    shade = mix(0.86, 1.06, vLocal.y);
  } else if (uShape >= 3 && uShape <= 6) {
    vec2 q = p;
    if (uShape == 4) q.x = -q.x;
    if (uShape == 5) q = vec2(-q.y, q.x);
    if (uShape == 6) q = vec2(q.y, q.x);
    d = sdTriangle(q, vec2(-m * 0.8, 0.0), vec2(m * 0.6, m * 0.8), vec2(m * 0.6, -m * 0.8));
  } else if (uShape == 7) {
    float r = length(p / h) * m;
    d = max(r - m, m * 0.62 - r);
    float spoke = min(abs(p.y), abs(p.x)) - m * 0.09;
    if (p.y < m * 0.1) d = min(d, max(spoke, r - m * 0.7));
    d = min(d, r - m * 0.22);
  } else if (uShape == 8) {
    d = sdBox(p, h, min(uRadius, m));
    float ridge = step(0.5, fract(vLocal.y * 6.0));
    shade = mix(0.78, 1.0, ridge) * mix(0.9, 1.05, vLocal.y);
  } else if (uShape == 9) {
    d = sdStar(vec2(p.x, p.y), m * 0.95, 0.45);
  } else if (uShape == 10) {
    float r = length(p / h) * m;
    d = r - m;
    shade = (r > m * 0.72 && r < m * 0.82) ? 0.75 : 1.0;
  } else if (uShape == 12) {
    d = sdLock(p, m);
  } else if (uShape == 13) {
    d = sdTick(p, m);
  } else if (uShape == 14) {
    d = sdHome(p, m);
  } else if (uShape == 15) {
    d = sdRestart(p, m);
  } else if (uShape == 16) {
    // A panel: rounded, lit from above, with a thin light rim that sets it off what is behind.
    d = sdBox(p, h, min(uRadius, m));
    shade = d > -max(1.5, m * 0.02) ? 1.45 : mix(0.9, 1.04, vLocal.y);
  } else if (uShape == 11) {  // text: the atlas holds coverage
    float cov = texture(uFont, vUv).r;
    fragColor = vec4(uColor.rgb, uColor.a * cov);
    return;
  }
  float alpha = clamp(0.5 - d, 0.0, 1.0);
  if (alpha <= 0.0) discard;
  fragColor = vec4(uColor.rgb * shade, uColor.a * alpha);
}
)";

// The world drawn at a lower resolution, stretched over the screen: one triangle past every
// corner, its corners from the vertex's number (no buffer).
const char* kStretchVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kStretchFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

GLuint compile(GLenum type, const char* src, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A program from a vertex and a fragment shader's bodies, each after the dialect's preamble and
// the defines that pick its variant.
GLuint link(GlDialect dialect, const std::string& defines, const char* vsBody, const char* fsBody, std::string& log) {
  const std::string head = shaderPreamble(dialect) + defines;
  const std::string vs = head + vsBody, fs = head + fsBody;
  GLuint v = compile(GL_VERTEX_SHADER, vs.c_str(), log), f = compile(GL_FRAGMENT_SHADER, fs.c_str(), log);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log += buf;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  Vec3 centre;  // of a sphere around every vertex, in the mesh's own axes
  float radius = 0;
  // Runs of its triangles drawn (and culled) apart: the pieces of a large ground.
  struct Part {
    GLsizei first = 0, count = 0;
    Vec3 centre;
    float radius = 0;
    Vec3 lo, hi;  // its box, in the mesh's own axes
  };
  std::vector<Part> parts;
  // In parts of `partTriangles` triangles each (0: one whole).
  void upload(const MeshData& m, GLenum usage = GL_STATIC_DRAW, size_t partTriangles = 0) {
    std::vector<IndexRun> runs;
    for (size_t at = 0; partTriangles && at < m.indices.size(); at += partTriangles * 3)
      runs.push_back({at, std::min(m.indices.size() - at, partTriangles * 3)});
    upload(m, usage, runs);
  }
  void upload(const MeshData& m, GLenum usage, const std::vector<IndexRun>& runs) {
    parts.clear();
    for (const IndexRun& r : runs) {
      Vec3 plo{1e30f, 1e30f, 1e30f}, phi{-1e30f, -1e30f, -1e30f};
      for (size_t k = r.first; k < r.first + r.count; ++k) {
        const Vertex& v = m.vertices[m.indices[k]];
        plo = {std::min(plo.x, v.px), std::min(plo.y, v.py), std::min(plo.z, v.pz)};
        phi = {std::max(phi.x, v.px), std::max(phi.y, v.py), std::max(phi.z, v.pz)};
      }
      if (!r.count) plo = phi = Vec3{};
      parts.push_back({static_cast<GLsizei>(r.first), static_cast<GLsizei>(r.count), (plo + phi) * 0.5f,
                       (phi - plo).length() * 0.5f, plo, phi});
    }
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : m.vertices) {
      lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
      hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
    }
    centre = m.vertices.empty() ? Vec3{} : (lo + hi) * 0.5f;
    radius = m.vertices.empty() ? 0 : (hi - lo).length() * 0.5f;
    if (!vao) {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &vbo);
      glGenBuffers(1, &ibo);
      glBindVertexArray(vao);
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      auto stride = static_cast<GLsizei>(sizeof(Vertex));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), usage);
    count = static_cast<GLsizei>(m.indices.size());
  }
  void draw() const {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
  }
  void drawPart(int part, GLsizei instances) const {
    if (part < 0) return drawInstanced(instances);
    const Part& p = parts[static_cast<size_t>(part)];
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, p.count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(p.first) * sizeof(uint32_t)), instances);
  }
  long triangles(int part) const { return (part < 0 ? count : parts[static_cast<size_t>(part)].count) / 3; }
  void drawInstanced(GLsizei instances) const {
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
  }
  void release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
  }
};

struct UiVertex {
  float x, y, u, v, lx, ly;
};

// Shapes the UI shader cuts from a quad.
enum UiShape {
  kRect = 0,
  kRounded,
  kCircle,
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
  kRing,
  kPedal,
  kStar,
  kCoin,
  kText,
  kLock,
  kTick,
  kHome,
  kRestart,
  kPanel
};

int spriteShape(const std::string& sprite, bool isButton) {
  if (sprite.empty()) return isButton ? kRounded : kRect;
  if (sprite == "rect" || sprite == "square") return kRect;
  if (sprite == "round" || sprite == "circle" || sprite == "knob" || sprite == "dot") return kCircle;
  if (sprite == "arrow_left") return kArrowLeft;
  if (sprite == "arrow_right") return kArrowRight;
  if (sprite == "arrow_up") return kArrowUp;
  if (sprite == "arrow_down") return kArrowDown;
  if (sprite == "ring" || sprite == "wheel" || sprite == "steering") return kRing;
  if (sprite == "pedal") return kPedal;
  if (sprite == "star") return kStar;
  if (sprite == "coin") return kCoin;
  if (sprite == "lock" || sprite == "padlock") return kLock;
  if (sprite == "tick" || sprite == "check") return kTick;
  if (sprite == "home") return kHome;
  if (sprite == "restart") return kRestart;
  if (sprite == "panel") return kPanel;
  return kRounded;  // "rounded", "button" and names this renderer does not know
}

int fillCode(const std::string& m) {
  if (m == "horizontal") return 1;
  if (m == "vertical") return 2;
  if (m == "radial") return 3;
  return 0;
}

Mat4 ortho(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.at(0, 0) = 2 / (r - l);
  o.at(1, 1) = 2 / (t - b);
  o.at(2, 2) = -2 / (f - n);
  o.at(0, 3) = -(r + l) / (r - l);
  o.at(1, 3) = -(t + b) / (t - b);
  o.at(2, 3) = -(f + n) / (f - n);
  return o;
}

float zRotationDegrees(const GameObject& obj) {
  // Only turns about the screen's axis matter to a flat UI.
  Quat q = obj.transform().rotation();
  return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * kRad2Deg;
}

}  // namespace

struct Vec4Sphere {
  Vec3 centre;
  float radius;
};

// Six planes from a view-projection matrix (each ax + by + cz + d >= 0 inside).
struct Frustum {
  float planes[6][4];
  static Frustum of(const Mat4& m) {
    Frustum f;
    for (int i = 0; i < 6; ++i) {
      int row = i / 2;
      float sign = i % 2 ? -1.0f : 1.0f;
      float len = 0;
      for (int c = 0; c < 4; ++c) f.planes[i][c] = m.at(3, c) + sign * m.at(row, c);
      len = std::sqrt(f.planes[i][0] * f.planes[i][0] + f.planes[i][1] * f.planes[i][1] +
                      f.planes[i][2] * f.planes[i][2]);
      if (len > 0)
        for (float& c : f.planes[i]) c /= len;
    }
    return f;
  }
  bool sees(const Vec4Sphere& s) const {
    for (const auto& p : planes)
      if (p[0] * s.centre.x + p[1] * s.centre.y + p[2] * s.centre.z + p[3] < -s.radius) return false;
    return true;
  }
};

// One instance of a lit mesh, as the vertex shader reads it.
struct Instance {
  float model[16];
  float color[4];
  float params[4];  // texture offset xy, pattern, material
};

enum Material { kLit = 0, kUnlit = 1, kGlossy = 2 };

// A particle's kind from its glow: 0 a soft puff, 1 a spark, 2 a confetti chip, 3 a clod.
constexpr int kParticleKinds = 4;
constexpr int particleKind(float glow) { return glow > 2.5f ? 3 : glow > 1.5f ? 2 : glow > 0.5f ? 1 : 0; }

// The ground's levels of detail, and how near it is always drawn in full.
constexpr int kGroundLevels = 5;
constexpr float kGroundFullDetail = 40;

struct GlRenderer::Impl {
  GlDialect dialect = GlDialect::Desktop;  // of the context it was made in
  GLuint depth = 0, sky = 0, sunDisc = 0, ui = 0, stretch = 0;
  GLuint particle[kParticleKinds] = {};  // by kind: see particleKind
  std::unordered_map<int, GLuint> lit;   // by variant: see litProgram
  std::unordered_map<int, GLuint> uis;   // by shape and fill: see uiProgram
  std::string litError;
  GLuint uiProgram(int shape, int fill) {
    int key = shape * 4 + fill;
    auto it = uis.find(key);
    if (it != uis.end()) return it->second;
    std::string defines = "#define SHAPE " + std::to_string(shape) + "\n#define FILL " + std::to_string(fill) + "\n";
    GLuint prog = link(dialect, defines, kUiVs, kUiFsBody, litError);
    uis[key] = prog;
    return prog;
  }
  // The lit program for a pattern, material, shadow filter and number of head lamps, built the
  // first time asked.
  GLuint litProgram(int pattern, int material, bool shadows, int taps, int lamps) {
    if (material == 1) lamps = 0;  // unlit: nothing to light
    int key = ((pattern * 10 + material) * 4 + (shadows ? 2 : 0) + (taps > 1 ? 1 : 0)) * (kMaxLamps + 1) + lamps;
    auto it = lit.find(key);
    if (it != lit.end()) return it->second;
    std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define MATERIAL " +
                          std::to_string(material) + "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n#define TAPS " +
                          std::to_string(taps) + "\n#define LAMPS " + std::to_string(lamps) + "\n";
    GLuint prog = link(dialect, defines, kLitVs, kLitFsBody, litError);
    lit[key] = prog;
    return prog;
  }
  GpuMesh prims[static_cast<int>(PrimitiveKind::Count)];
  GpuMesh farPrims[static_cast<int>(PrimitiveKind::Count)];       // coarse ones, where they differ
  GpuMesh farthestPrims[static_cast<int>(PrimitiveKind::Count)];  // coarser still, where they differ
  GpuMesh shadowPrims[static_cast<int>(PrimitiveKind::Count)];    // what stands for each in the sun's map
  // The primitive to draw at a distance (metres from the eye to its nearest side) and a size
  // on screen (pixels across its middle axis): far off or small, round shapes lose three
  // quarters of their vertices for a pixel or two of outline.
  const GpuMesh* primitive(PrimitiveKind kind, float distance, float pixels = 1e9f) const {
    auto k = static_cast<int>(kind);
    if (farthestPrims[k].vao && (distance > 70 || pixels < 10)) return &farthestPrims[k];
    float far = kind == PrimitiveKind::Rock ? 25.0f : kind == PrimitiveKind::Tree ? 45.0f : 30.0f;
    return farPrims[k].vao && (distance > far || pixels < 24) ? &farPrims[k] : &prims[k];
  }
  // What casts a primitive's shadow when `drawn` is drawn; null when nothing does.
  const GpuMesh* shadowPrimitive(PrimitiveKind kind, const GpuMesh* drawn) const {
    if (kind == PrimitiveKind::Tree || kind == PrimitiveKind::Rock) return drawn;
    const GpuMesh& m = shadowPrims[static_cast<int>(kind)];
    return m.count ? &m : nullptr;
  }
  struct CachedGround {
    GpuMesh mesh, horizon;
    int strips = 0, levels = 1;  // the mesh's parts: each strip in its levels of detail
    float cellX = 1;             // metres between the grid's columns
    std::vector<Mat4> trees, rocks, tufts;
    uint64_t revision = 0;
    bool used = false;
  };
  std::unordered_map<const void*, CachedGround> grounds;
  struct CachedModel {
    GpuMesh opaque, glass, glow;
    uint64_t revision = 0;
    bool used = false;
  };
  std::unordered_map<const void*, CachedModel> models;
  GLuint instanceVbo = 0;
  size_t instanceBytes = 0;
  GLuint particleVao = 0, particleQuad = 0, particleVbo = 0;
  size_t particleBytes = 0;
  std::vector<DrawParticle> particleScratch;  // this frame's, grouped by kind
  GLuint detailTex = 0;
  std::vector<uint8_t> readback;  // kept between pictures of one size
  GpuMesh lineMesh;
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLsizei skyIndices = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint fontTex[2] = {0, 0};
  std::unique_ptr<Font> fonts[2];
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint fragmentQuery = 0;
  // 8 cm a texel over the 60 m it covers. The driver's threads draw it before any lit pixel
  // can be shaded, while the frame waits: its texels are time (1024 cost 3 to 4 ms more).
  int shadowSize = 0;
  // The world's own target when it is drawn below the screen's resolution.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, stretchVao = 0;
  int sceneW = 0, sceneH = 0;
  // The sun's map at `size` texels a side, made again when the size changes; false when the
  // driver refuses it.
  bool shadowMap(int size) {
    if (size == shadowSize && shadowTex) return true;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Past the map's edge the lit shader says lit itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize = ok ? size : 0;
    return ok;
  }
  // The world's target of w x h; false when the driver refuses it.
  bool sceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return true;
    releaseScene();
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) releaseScene();
    sceneW = ok ? w : 0;
    sceneH = ok ? h : 0;
    return ok;
  }
  void releaseScene() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
  }
  // Offscreen target.
  GLuint msFbo = 0, msColor = 0, msDepth = 0, outFbo = 0, outColor = 0, outDepth = 0;
  int offW = 0, offH = 0, offSamples = 0;

  std::unordered_map<GLuint, std::unordered_map<std::string, GLint>> locs;
  GLint loc(GLuint prog, const char* name) {
    auto& m = locs[prog];
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    GLint l = glGetUniformLocation(prog, name);
    m[name] = l;
    return l;
  }
  void setMat(GLuint p, const char* n, const Mat4& m) { glUniformMatrix4fv(loc(p, n), 1, GL_FALSE, m.m); }
  void setVec3(GLuint p, const char* n, Vec3 v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }

  // Points the particle quad's instance attributes at particle `first` of their buffer (bound).
  void bindParticles(size_t first) {
    auto stride = static_cast<GLsizei>(sizeof(DrawParticle));
    size_t base = first * sizeof(DrawParticle);
    const size_t offsets[3] = {offsetof(DrawParticle, position), offsetof(DrawParticle, color),
                               offsetof(DrawParticle, spin)};
    const GLint sizes[3] = {4, 4, 2};
    for (GLuint a = 1; a <= 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a - 1], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsets[a - 1]));
      glVertexAttribDivisor(a, 1);
    }
  }

  // Points a mesh's instance attributes at `first` in the frame's instance buffer.
  void bindInstances(const GpuMesh& mesh, size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    auto stride = static_cast<GLsizei>(sizeof(Instance));
    size_t base = first * sizeof(Instance);
    for (int i = 0; i < 6; ++i) {
      GLuint a = static_cast<GLuint>(4 + i);
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + static_cast<size_t>(i) * 16));
      glVertexAttribDivisor(a, 1);
    }
  }

  void releaseOffscreen() {
    GLuint fbs[2] = {msFbo, outFbo};
    GLuint rbs[4] = {msColor, msDepth, outColor, outDepth};
    glDeleteFramebuffers(2, fbs);
    glDeleteRenderbuffers(4, rbs);
    msFbo = msColor = msDepth = outFbo = outColor = outDepth = 0;
  }

  void uiQuad(const UiRect& r, float angle, Vec2 pivot, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    UiVertex q[6];
    float xs[2] = {r.x, r.x + r.w}, ys[2] = {r.y, r.y + r.h};
    float us[2] = {u0, u1}, vs[2] = {v0, v1};
    const int corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    for (int i = 0; i < 6; ++i) {
      float x = xs[corner[i][0]], y = ys[corner[i][1]];
      float dx = x - pivot.x, dy = y - pivot.y;
      q[i] = {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c,        us[corner[i][0]],
              vs[corner[i][1]],          static_cast<float>(corner[i][0]), static_cast<float>(corner[i][1])};
    }
    glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  if (!impl_) return;
  Impl& d = *impl_;
  for (auto& p : d.prims) p.release();
  for (auto& p : d.farPrims) p.release();
  for (auto& p : d.farthestPrims) p.release();
  for (auto& p : d.shadowPrims) p.release();
  for (auto& [k, g] : d.grounds) {
    g.mesh.release();
    g.horizon.release();
  }
  for (auto& [k, m] : d.models) {
    m.opaque.release();
    m.glass.release();
    m.glow.release();
  }
  d.lineMesh.release();
  if (d.instanceVbo) glDeleteBuffers(1, &d.instanceVbo);
  if (d.particleVao) glDeleteVertexArrays(1, &d.particleVao);
  GLuint pbufs[2] = {d.particleQuad, d.particleVbo};
  glDeleteBuffers(2, pbufs);
  if (d.detailTex) glDeleteTextures(1, &d.detailTex);
  for (GLuint p : d.particle)
    if (p) glDeleteProgram(p);
  for (auto& [k, prog] : d.lit)
    if (prog) glDeleteProgram(prog);
  for (auto& [k, prog] : d.uis)
    if (prog) glDeleteProgram(prog);
  GLuint progs[4] = {d.depth, d.sky, d.sunDisc, d.stretch};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  if (d.skyVao) glDeleteVertexArrays(1, &d.skyVao);
  GLuint skyBufs[2] = {d.skyVbo, d.skyIbo};
  glDeleteBuffers(2, skyBufs);
  if (d.uiVao) glDeleteVertexArrays(1, &d.uiVao);
  if (d.uiVbo) glDeleteBuffers(1, &d.uiVbo);
  glDeleteTextures(2, d.fontTex);
  if (d.shadowTex) glDeleteTextures(1, &d.shadowTex);
  if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
  if (d.fragmentQuery) glDeleteQueries(1, &d.fragmentQuery);
  d.releaseOffscreen();
  d.releaseScene();
  if (d.stretchVao) glDeleteVertexArrays(1, &d.stretchVao);
}

bool GlRenderer::init(std::string* error) {
  Impl& d = *impl_;
  std::string log;
  d.dialect = currentGlDialect();
  // The plain lit program now, so a broken shader shows at start-up; the others on first use.
  GLuint plain = d.litProgram(0, kLit, true, 1, 0);
  log += d.litError;
  d.depth = link(d.dialect, "", kDepthVs, kDepthFs, log);
  for (int disc = 0; disc < 2; ++disc)
    (disc ? d.sunDisc : d.sky) =
        link(d.dialect, disc ? "#define DISC 1\n" : "#define DISC 0\n", kSkyVsBody, kSkyFsBody, log);
  d.stretch = link(d.dialect, "", kStretchVs, kStretchFs, log);
  glGenVertexArrays(1, &d.stretchVao);
  d.ui = d.uiProgram(1, 0);  // the rounded button: the UI's variants are built on first use
  log += d.litError;
  bool particlesOk = true;
  for (int k = 0; k < kParticleKinds; ++k) {
    d.particle[k] = link(d.dialect, "#define KIND " + std::to_string(k) + "\n", kParticleVs, kParticleFsBody, log);
    particlesOk = particlesOk && d.particle[k];
  }
  if (!plain || !d.depth || !d.sky || !d.sunDisc || !d.stretch || !d.ui || !particlesOk) {
    if (error) *error = "shader build failed: " + log;
    return false;
  }
  for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k)
    d.prims[k].upload(buildPrimitive(static_cast<PrimitiveKind>(k)));
  for (PrimitiveKind k : {PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Rock, PrimitiveKind::Tree})
    d.farPrims[static_cast<int>(k)].upload(buildFarPrimitive(k));
  d.farthestPrims[static_cast<int>(PrimitiveKind::Rock)].upload(buildFarthestPrimitive(PrimitiveKind::Rock));
  for (int k = 0; k < static_cast<int>(PrimitiveKind::Count); ++k) {
    auto kind = static_cast<PrimitiveKind>(k);
    if (kind != PrimitiveKind::Tree && kind != PrimitiveKind::Rock) d.shadowPrims[k].upload(buildShadowPrimitive(kind));
  }
  // The sky's grid, corners in the screen's own -1..1, then room for the sun's square.
  {
    std::vector<float> corners;
    for (int r = 0; r <= kSkyRows; ++r)
      for (int c = 0; c <= kSkyCols; ++c)
        corners.insert(corners.end(),
                       {static_cast<float>(c) / kSkyCols * 2 - 1, static_cast<float>(r) / kSkyRows * 2 - 1});
    corners.resize(corners.size() + 8);
    std::vector<uint32_t> cells;
    for (int r = 0; r < kSkyRows; ++r)
      for (int c = 0; c < kSkyCols; ++c) {
        auto at = [](int rr, int cc) { return static_cast<uint32_t>(rr * (kSkyCols + 1) + cc); };
        cells.insert(cells.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r + 1, c)});
      }
    // The sun's square: two triangles over the last four corners.
    auto disc = static_cast<uint32_t>((kSkyRows + 1) * (kSkyCols + 1));
    cells.insert(cells.end(), {disc, disc + 1, disc + 2, disc, disc + 2, disc + 3});
    d.skyIndices = static_cast<GLsizei>(cells.size()) - 6;
    glGenVertexArrays(1, &d.skyVao);
    glGenBuffers(1, &d.skyVbo);
    glGenBuffers(1, &d.skyIbo);
    glBindVertexArray(d.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(uint32_t)), cells.data(),
                 GL_STATIC_DRAW);
  }
  glGenBuffers(1, &d.instanceVbo);

  // Particles: one corner quad, and a buffer of centres, sizes and colours per instance.
  glGenVertexArrays(1, &d.particleVao);
  glGenBuffers(1, &d.particleQuad);
  glGenBuffers(1, &d.particleVbo);
  glBindVertexArray(d.particleVao);
  const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, d.particleQuad);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
  d.bindParticles(0);

  // The ground's detail: four tiling noises made here, so no picture files are needed.
  {
    DetailTexture t = buildDetailTexture(256);
    glGenTextures(1, &d.detailTex);
    glBindTexture(GL_TEXTURE_2D, d.detailTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.size, t.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);  // half the fetches of trilinear
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }

  glGenVertexArrays(1, &d.uiVao);
  glGenBuffers(1, &d.uiVbo);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));

  for (int b = 0; b < 2; ++b) {
    d.fonts[b] = Font::load(Font::defaultPath(b == 1), error);
    if (!d.fonts[b]) return false;
    glGenTextures(1, &d.fontTex[b]);
    glBindTexture(GL_TEXTURE_2D, d.fontTex[b]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, d.fonts[b]->atlasWidth(), d.fonts[b]->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, d.fonts[b]->atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  if (!d.shadowMap(RenderQuality{}.shadowMapSize)) {
    if (error) *error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

bool GlRenderer::bindOffscreen(int w, int h, int samples, std::string* error) {
  Impl& d = *impl_;
  samples = samples > 1 ? samples : 0;
  if (d.outFbo && (d.offW != w || d.offH != h || d.offSamples != samples)) d.releaseOffscreen();
  if (!d.outFbo) {
    auto makeRb = [&](GLuint& rb, GLenum fmt, int s) {
      glGenRenderbuffers(1, &rb);
      glBindRenderbuffer(GL_RENDERBUFFER, rb);
      if (s)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, fmt, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, fmt, w, h);
    };
    glGenFramebuffers(1, &d.outFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.outFbo);
    makeRb(d.outColor, GL_RGBA8, 0);
    makeRb(d.outDepth, GL_DEPTH_COMPONENT24, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.outColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.outDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples) {
      glGenFramebuffers(1, &d.msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
      makeRb(d.msColor, GL_RGBA8, samples);
      makeRb(d.msDepth, GL_DEPTH_COMPONENT24, samples);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.msColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.msDepth);
      ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
      d.releaseOffscreen();
      if (error) *error = "cannot make an offscreen framebuffer of " + std::to_string(w) + "x" + std::to_string(h);
      return false;
    }
    d.offW = w;
    d.offH = h;
    d.offSamples = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo ? d.msFbo : d.outFbo);
  return true;
}

void GlRenderer::readOffscreen(std::vector<uint8_t>& rgba) {
  Impl& d = *impl_;
  if (d.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.outFbo);
    glBlitFramebuffer(0, 0, d.offW, d.offH, 0, 0, d.offW, d.offH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.outFbo);
  auto w = static_cast<size_t>(d.offW), h = static_cast<size_t>(d.offH);
  d.readback.resize(w * h * 4);  // allocates only when the size changes
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, d.offW, d.offH, GL_RGBA, GL_UNSIGNED_BYTE, d.readback.data());
  rgba.resize(d.readback.size());
  for (size_t y = 0; y < h; ++y) std::memcpy(&rgba[y * w * 4], &d.readback[(h - 1 - y) * w * 4], w * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::finish() { glFinish(); }

void GlRenderer::draw(const DrawList& list, int width, int height) {
  Impl& d = *impl_;
  stats_ = {};
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

  const ViewSetup& v = list.view;
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  Mat4 viewProj = v.projection(aspect) * v.view();
  const Vec3 toSun = Vec3{-0.45f, 0.82f, -0.36f}.normalized();
  const Lighting& lit = list.light;
  auto rgb = [](Color c) { return Vec3{c.r, c.g, c.b}; };
  const Vec3 fogColor = rgb(lit.fogColor);
  float fogDensity = 1.6f / std::max(60.0f, std::min(v.farZ, 500.0f)) * std::max(lit.fogDensity, 0.01f);

  const GlSettings& set = settings_;
  const RenderQuality& q = quality_;
  // The world at a share of the screen's pixels, stretched over it before the UI.
  const float scale = std::clamp(q.renderScale, 0.25f, 1.0f);
  int sceneW = width, sceneH = height;
  if (scale < 1 && width > 0 && height > 0) {
    sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  }
  const bool scaled = (sceneW != width || sceneH != height) && d.sceneTarget(sceneW, sceneH);
  if (!scaled) {
    sceneW = width;
    sceneH = height;
  }
  const int shadowSize = q.shadowMapSize <= 0 ? 0 : std::clamp(q.shadowMapSize, 128, 4096);
  // With checkErrors, the first GL error of the frame and the pass it came in.
  if (set.checkErrors)
    while (glGetError() != GL_NO_ERROR) {
    }
  auto checkpoint = [&](const char* pass) {
    if (!set.checkErrors || !stats_.glError.empty()) return;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", e);
      stats_.glError = std::string(pass) + ": GL error " + code;
    }
  };

  // ---- what is drawn this frame, as batches of instances of one mesh each
  struct Batch {
    const GpuMesh* mesh;
    const GpuMesh* shadowMesh;  // drawn in its place in the sun's map
    std::vector<Instance> items;
    std::vector<Vec4Sphere> spheres;  // world bounds, for culling
    bool shadow = true, blend = false, twoSided = false, mirrored = false;
    int pattern = 0, material = 0;
    int part = -1;        // a run of the mesh's triangles, or all of them
    float reach = 1e30f;  // not drawn farther than this
    int order = 0;        // opaque batches draw in this order
    bool receive = true;  // takes the sun's shadows
    int mainFirst = 0, mainCount = 0, shadowFirst = 0, shadowCount = 0;
    float nearest = 0;  // of what is drawn this frame, from the eye
  };
  std::vector<Batch> batches;
  std::unordered_map<uint64_t, size_t> batchOf;
  auto batchFor = [&](const GpuMesh* mesh, bool shadow, bool blend, bool twoSided, bool mirrored, int pattern,
                      int material, int part = -1) -> Batch& {
    uint64_t key = ((reinterpret_cast<uintptr_t>(mesh) * 16 + (shadow ? 1 : 0) + (blend ? 2 : 0) + (twoSided ? 4 : 0) +
                     (mirrored ? 8 : 0)) *
                        64 +
                    static_cast<uint64_t>(pattern * 4 + material)) *
                       1024 +
                   static_cast<uint64_t>(part + 1);
    auto it = batchOf.find(key);
    if (it != batchOf.end()) return batches[it->second];
    batchOf[key] = batches.size();
    batches.push_back({mesh, mesh, {}, {}, shadow, blend, twoSided, mirrored, pattern, material, part});
    return batches.back();
  };
  auto add = [&](Batch& b, const Mat4& model, Color c, Vec2 texOffset) {
    int pattern = b.pattern, material = b.material;
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = c.a;
    in.params[0] = texOffset.x;
    in.params[1] = texOffset.y;
    in.params[2] = static_cast<float>(pattern);
    in.params[3] = static_cast<float>(material);
    b.items.push_back(in);
    // A sphere around the mesh, scaled by the largest axis.
    const bool whole = b.part < 0;
    Vec3 centre = model.transformPoint(whole ? b.mesh->centre : b.mesh->parts[static_cast<size_t>(b.part)].centre);
    float sx = Vec3{model.m[0], model.m[1], model.m[2]}.length(),
          sy = Vec3{model.m[4], model.m[5], model.m[6]}.length(),
          sz = Vec3{model.m[8], model.m[9], model.m[10]}.length();
    float radius = whole ? b.mesh->radius : b.mesh->parts[static_cast<size_t>(b.part)].radius;
    b.spheres.push_back({centre, radius * std::max(sx, std::max(sy, sz))});
  };

  // How far an instance's nearest side is from the eye, from its matrix (unit meshes).
  auto distanceOf = [&](const Mat4& model) {
    float sx = Vec3{model.m[0], model.m[1], model.m[2]}.length(),
          sy = Vec3{model.m[4], model.m[5], model.m[6]}.length(),
          sz = Vec3{model.m[8], model.m[9], model.m[10]}.length();
    return (Vec3{model.m[12], model.m[13], model.m[14]} - v.eye).length() - 0.87f * std::max(sx, std::max(sy, sz));
  };
  // Pixels a metre spans at a metre from the eye.
  const float focalPx =
      static_cast<float>(sceneH) * 0.5f / std::tan(fitFieldOfView(v.fovY, v.minAspect, aspect) * 0.5f * kDeg2Rad);
  auto pixelsOf = [&](const Mat4& model, float distance) {
    float s[3] = {Vec3{model.m[0], model.m[1], model.m[2]}.length(), Vec3{model.m[4], model.m[5], model.m[6]}.length(),
                  Vec3{model.m[8], model.m[9], model.m[10]}.length()};
    std::sort(s, s + 3);
    // The middle axis: a log's thickness, not its length, says how round it must be.
    return s[1] * focalPx / std::max(distance, 0.01f);
  };
  for (const auto& m : list.meshes) {
    float dist = distanceOf(m.model);
    const GpuMesh* mesh = d.primitive(m.kind, dist, pixelsOf(m.model, dist));
    const GpuMesh* caster = d.shadowPrimitive(m.kind, mesh);
    bool blend = m.color.a < 0.99f;
    int material = m.texture == TexturePattern::Mud ? kGlossy : kLit;
    Batch& b = batchFor(mesh, m.castShadow && !blend && caster, blend, primitiveTwoSided(m.kind) || blend, m.mirrored,
                        static_cast<int>(m.texture), material);
    if (caster) b.shadowMesh = caster;
    add(b, m.model, m.color, m.textureOffset);
  }

  // Truck bodies and other models built from data, cached while their data holds.
  for (auto& [k, mc] : d.models) mc.used = false;
  for (const auto& dm : list.models) {
    auto& c = d.models[dm.key];
    if (!c.opaque.vao || c.revision != dm.revision) {
      ModelParts parts = dm.build();
      c.opaque.upload(parts.opaque);
      c.glass.upload(parts.glass);
      c.glow.upload(parts.glow);
      c.revision = dm.revision;
    }
    c.used = true;
    // A see-through model (a ghost) is blended whole and casts no shadow.
    const bool see = dm.alpha < 0.99f;
    add(batchFor(&c.opaque, !see, see, false, false, 0, kLit), dm.model, {1, 1, 1, dm.alpha}, {});
    if (c.glow.count) add(batchFor(&c.glow, false, see, false, false, 0, kUnlit), dm.model, {1, 1, 1, dm.alpha}, {});
    if (c.glass.count)
      add(batchFor(&c.glass, false, true, true, false, 0, kGlossy), dm.model, {1, 1, 1, 0.38f * dm.alpha}, {});
  }
  for (auto it = d.models.begin(); it != d.models.end();) {
    if (!it->second.used) {
      it->second.opaque.release();
      it->second.glass.release();
      it->second.glow.release();
      it = d.models.erase(it);
    } else {
      ++it;
    }
  }

  // Grounds, with what dresses them.
  for (auto& [k, g] : d.grounds) g.used = false;
  for (const auto& gr : list.grounds) {
    auto& c = d.grounds[gr.key];
    if (!c.mesh.vao || c.revision != gr.revision) {
      GroundGrid grid = gr.grid();
      // In strips of 16 rows, so what is behind the camera or past the fog is left out, each
      // coarser the farther it is.
      GroundLods lods = buildGroundLods(gr.decorated ? buildGround(grid, gr.style) : buildGround(grid), grid.cols,
                                        grid.rows, 16, kGroundLevels);
      c.mesh.upload(lods.mesh, GL_STATIC_DRAW, lods.runs);
      c.strips = lods.strips;
      c.levels = std::max(1, lods.levels);
      c.cellX = grid.spacingX;
      c.trees.clear();
      c.rocks.clear();
      c.tufts.clear();
      if (gr.decorated) {
        GroundDecor decor = buildGroundDecor(grid, gr.style);
        c.horizon.upload(decor.horizon, GL_STATIC_DRAW, decor.horizonRuns);
        c.trees = std::move(decor.trees);
        c.rocks = std::move(decor.rocks);
        c.tufts = std::move(decor.tufts);
      } else {
        c.horizon.upload(MeshData{});
      }
      c.revision = gr.revision;
      ++stats_.groundBuilds;
    }
    c.used = true;
    const int groundPattern = static_cast<int>(TexturePattern::Ground);
    Vec3 at{gr.model.m[12], gr.model.m[13], gr.model.m[14]};
    for (int strip = 0; strip < c.strips; ++strip) {
      // How far the strip's nearest point is: a column a hundredth of that apart is about six
      // pixels across at 1280x720, where ruts a metre wide still read.
      const auto& box = c.mesh.parts[static_cast<size_t>(strip * c.levels)];
      Vec3 lo = box.lo + at, hi = box.hi + at;
      Vec3 gap{std::max({lo.x - v.eye.x, 0.0f, v.eye.x - hi.x}), std::max({lo.y - v.eye.y, 0.0f, v.eye.y - hi.y}),
               std::max({lo.z - v.eye.z, 0.0f, v.eye.z - hi.z})};
      float dist = gap.length();
      int level = 0;
      while (level + 1 < c.levels && dist > kGroundFullDetail &&
             static_cast<float>(GroundLods::stride(level + 1)) * c.cellX <= dist * 0.012f)
        ++level;
      Batch& ground = batchFor(&c.mesh, false, false, false, false, groundPattern, kLit, strip * c.levels + level);
      ground.order = 2;
      add(ground, gr.model, {1, 1, 1, 1}, {});
    }
    ++stats_.grounds;
    if (!set.decor) continue;
    if (c.horizon.count) {
      // Far off, beyond the shadow map and too far for detail: plain vertex colours.
      for (int part = 0; part < static_cast<int>(c.horizon.parts.size()); ++part) {
        Batch& country = batchFor(&c.horizon, false, false, false, false, 0, kLit, part);
        country.order = 3;
        country.receive = false;
        add(country, gr.model, {1, 1, 1, 1}, {});
      }
    }
    // The scenery kept at a density: item i stays while the golden ratio's i-th step around a
    // circle falls in the kept share, which thins a row evenly and keeps the same items always.
    const float density = clamp01(q.sceneryDensity);
    auto kept = [density](size_t i) {
      float t = static_cast<float>(i) * 0.618034f;
      return t - std::floor(t) < density;
    };
    uint32_t vary = 1;
    auto tint = [&vary](float lo, float hi) {
      vary = vary * 1664525u + 1013904223u;
      float t = static_cast<float>(vary >> 8) / 16777216.0f;
      float k = lo + (hi - lo) * t;
      return Color{k, k * (0.95f + 0.1f * t), k, 1};
    };
    for (size_t i = 0; i < c.trees.size(); ++i) {
      Color shade = tint(0.8f, 1.15f);
      if (!kept(i)) continue;
      Mat4 world = gr.model * c.trees[i];
      // Trees keep their own size (8 m): the distance is to the trunk less their reach.
      float dist = (Vec3{world.m[12], world.m[13], world.m[14]} - v.eye).length() - 4.0f;
      Batch& trees = batchFor(d.primitive(PrimitiveKind::Tree, dist), true, false, false, false, 0, kLit);
      trees.order = 1;
      add(trees, world, shade, {});
    }
    for (size_t i = 0; i < c.rocks.size(); ++i) {
      Color shade = tint(0.85f, 1.1f);
      if (!kept(i)) continue;
      Mat4 world = gr.model * c.rocks[i];
      float dist = distanceOf(world);
      const GpuMesh* mesh = d.primitive(PrimitiveKind::Rock, dist, pixelsOf(world, dist));
      add(batchFor(mesh, true, false, false, false, 0, kLit), world, shade, {});
    }
    Batch& tufts = batchFor(&d.prims[static_cast<int>(PrimitiveKind::Tuft)], false, false, true, false, 0, kLit);
    tufts.reach = 45;  // too small to see farther
    for (size_t i = 0; i < c.tufts.size(); ++i) {
      Color shade = tint(0.85f, 1.15f);
      if (kept(i)) add(tufts, gr.model * c.tufts[i], shade, {});
    }
  }
  for (auto it = d.grounds.begin(); it != d.grounds.end();) {
    if (!it->second.used) {
      it->second.mesh.release();
      it->second.horizon.release();
      it = d.grounds.erase(it);
    } else {
      ++it;
    }
  }

  // ---- the sun's shadow map, fitted around what the camera looks at
  bool anyCaster =
      set.shadows && shadowSize > 0 && (!list.meshes.empty() || !list.models.empty()) && d.shadowMap(shadowSize);
  Mat4 lightViewProj;
  if (anyCaster) {
    float reach = std::min(v.farZ, 60.0f);
    // From a few metres behind the eye to the reach ahead: the map's texels go where the
    // view looks rather than behind it.
    Vec3 focus = v.eye + v.forward() * (reach * 0.42f);
    float radius = reach * 0.5f;
    Mat4 lightView =
        Mat4::lookAt(focus + toSun * 150, focus, std::fabs(toSun.y) > 0.99f ? Vec3::forward() : Vec3::up());
    lightViewProj = ortho(-radius, radius, -radius, radius, 1, 300) * lightView;
  }

  // ---- culling: by the view's frustum, and past where the fog hides everything; casters
  // by the shadow map's box
  Frustum view = Frustum::of(viewProj), light = Frustum::of(lightViewProj);
  float fogReach = std::sqrt(-std::log(0.02f)) / fogDensity;  // the fog is 98% thick here
  std::vector<Instance> frameInstances;
  std::vector<std::pair<float, size_t>> seen;
  for (Batch& b : batches) {
    b.mainFirst = static_cast<int>(frameInstances.size());
    seen.clear();
    for (size_t i = 0; i < b.items.size(); ++i) {
      const Vec4Sphere& sp = b.spheres[i];
      float dist = (sp.centre - v.eye).length() - sp.radius;
      if (set.culling && (!view.sees(sp) || dist > std::min(fogReach, b.reach))) {
        ++stats_.culled;
        continue;
      }
      seen.push_back({dist, i});
    }
    // Nearest first, so what stands behind fails the depth test (blended ones: farthest first).
    if (b.blend)
      std::sort(seen.begin(), seen.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    else
      std::sort(seen.begin(), seen.end());
    for (const auto& [dist, i] : seen) frameInstances.push_back(b.items[i]);
    // Wholly outside the sun's map, everything is lit: the lookup is left out (the ground
    // far off, the trees past the map), with the same pixels.
    if (anyCaster && b.receive && set.culling)
      b.receive = std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return light.sees(b.spheres[s.second]); });
    b.nearest = seen.empty() ? 0 : b.blend ? seen.back().first : seen.front().first;
    b.mainCount = static_cast<int>(frameInstances.size()) - b.mainFirst;
    stats_.meshes += b.mainCount;
    b.shadowFirst = static_cast<int>(frameInstances.size());
    if (anyCaster && b.shadow)
      for (size_t i = 0; i < b.items.size(); ++i)
        if (!set.culling || light.sees(b.spheres[i])) frameInstances.push_back(b.items[i]);
    b.shadowCount = static_cast<int>(frameInstances.size()) - b.shadowFirst;
    stats_.shadowCasters += b.shadowCount;
  }
  glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
  size_t bytes = frameInstances.size() * sizeof(Instance);
  if (bytes > d.instanceBytes) {
    d.instanceBytes = std::max(bytes, d.instanceBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceBytes), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frameInstances.data());

  if (anyCaster) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(d.depth);
    d.setMat(d.depth, "uLightViewProj", lightViewProj);
    for (const Batch& b : batches) {
      if (!b.shadowCount) continue;
      d.bindInstances(*b.shadowMesh, static_cast<size_t>(b.shadowFirst));
      b.shadowMesh->drawPart(b.part, b.shadowCount);
      stats_.shadowTriangles += b.shadowMesh->triangles(b.part) * b.shadowCount;
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  checkpoint("shadow map");

  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? d.sceneFbo : static_cast<GLuint>(target));
  glViewport(0, 0, sceneW, sceneH);
  glClearColor(fogColor.x, fogColor.y, fogColor.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  auto drawSky = [&] {
    glDisable(GL_CULL_FACE);
    Mat4 inv = viewProj.inverse();
    for (GLuint p : {d.sky, d.sunDisc}) {
      glUseProgram(p);
      d.setMat(p, "uInvViewProj", inv);
      d.setVec3(p, "uToSun", toSun);
      d.setVec3(p, "uFogColor", fogColor);
      d.setVec3(p, "uSkyColor", rgb(lit.skyColor));
      d.setVec3(p, "uSunColor", rgb(lit.sunColor));
      glUniform1f(d.loc(p, "uSunGlow"), lit.sunGlow);
    }
    glUseProgram(d.sky);
    glBindVertexArray(d.skyVao);
    glDrawElements(GL_TRIANGLES, d.skyIndices, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    // The disc, where the sun is in front: its square's corners a little off the sun's
    // direction, put on the screen. One behind the eye means the sun is far out of view.
    if (!(lit.sunGlow > 0)) return;
    Vec3 side = cross(toSun, std::fabs(toSun.y) > 0.99f ? Vec3::forward() : Vec3::up()).normalized();
    Vec3 lift = cross(side, toSun);
    float square[8];
    for (int k = 0; k < 4; ++k) {
      float sx = k == 1 || k == 2 ? 1.0f : -1.0f, sy = k >= 2 ? 1.0f : -1.0f;
      Vec3 dir = toSun + (side * sx + lift * sy) * kSunDiscReach;
      float clip[4];
      for (int row = 0; row < 4; ++row)
        clip[row] = viewProj.at(row, 0) * dir.x + viewProj.at(row, 1) * dir.y + viewProj.at(row, 2) * dir.z;
      if (clip[3] <= 1e-4f) return;
      square[k * 2] = clip[0] / clip[3];
      square[k * 2 + 1] = clip[1] / clip[3];
    }
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferSubData(GL_ARRAY_BUFFER,
                    static_cast<GLintptr>(static_cast<size_t>((kSkyRows + 1) * (kSkyCols + 1)) * 2 * sizeof(float)),
                    sizeof square, square);
    glUseProgram(d.sunDisc);
    GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(d.skyIndices) * sizeof(uint32_t)));
    if (!blending) glDisable(GL_BLEND);
    ++stats_.drawCalls;
  };
  if (!set.skyLast) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    drawSky();
    checkpoint("sky");
  }

  // Only desktop GL counts samples (ES 3.0 tells only whether any passed).
#ifdef __EMSCRIPTEN__
  [[maybe_unused]] const bool countFragments = false;
#else
  const bool countFragments = set.countFragments && d.dialect == GlDialect::Desktop;
  if (countFragments) {
    if (!d.fragmentQuery) glGenQueries(1, &d.fragmentQuery);
    glBeginQuery(GL_SAMPLES_PASSED, d.fragmentQuery);
  }
#endif

  // ---- the world
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, d.detailTex);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  std::vector<GLuint> ready;  // programs whose frame uniforms are set
  const int lampCount = static_cast<int>(std::min(list.lamps.size(), static_cast<size_t>(kMaxLamps)));
  auto useLit = [&](int pattern, int material, bool receive) {
    GLuint p = d.litProgram(pattern, material, anyCaster && receive, q.shadowFiltering == 9 ? 9 : 1, lampCount);
    glUseProgram(p);
    if (std::find(ready.begin(), ready.end(), p) != ready.end()) return p;
    ready.push_back(p);
    d.setMat(p, "uViewProj", viewProj);
    d.setMat(p, "uLightViewProj", lightViewProj);
    d.setVec3(p, "uToSun", toSun);
    d.setVec3(p, "uEye", v.eye);
    d.setVec3(p, "uFogColor", fogColor);
    glUniform1f(d.loc(p, "uFogDensity"), fogDensity);
    glUniform1f(d.loc(p, "uTime"), list.time);
    d.setVec3(p, "uSunColor", rgb(lit.sunColor));
    d.setVec3(p, "uAmbientSky", rgb(lit.ambientSky));
    d.setVec3(p, "uAmbientGround", rgb(lit.ambientGround));
    static const char* const kPos[] = {"uLampPos[0]", "uLampPos[1]", "uLampPos[2]", "uLampPos[3]"};
    static const char* const kDir[] = {"uLampDir[0]", "uLampDir[1]", "uLampDir[2]", "uLampDir[3]"};
    static const char* const kRange[] = {"uLampRange[0]", "uLampRange[1]", "uLampRange[2]", "uLampRange[3]"};
    for (int i = 0; i < lampCount; ++i) {
      const DrawLamp& l = list.lamps[static_cast<size_t>(i)];
      d.setVec3(p, kPos[i], l.position);
      d.setVec3(p, kDir[i], l.direction);
      glUniform2f(d.loc(p, kRange[i]), l.range, l.strength);
    }
    glUniform1i(d.loc(p, "uShadowMap"), 0);
    glUniform1i(d.loc(p, "uDetail"), 1);
    return p;
  };
  // The view flips Z, so outward faces wind clockwise on screen.
  auto drawBatch = [&](const Batch& b) {
    if (!b.mainCount) return;
    useLit(b.pattern, b.material, b.receive);
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    if (b.twoSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    d.bindInstances(*b.mesh, static_cast<size_t>(b.mainFirst));
    b.mesh->drawPart(b.part, b.mainCount);
    stats_.mainTriangles += b.mesh->triangles(b.part) * b.mainCount;
    ++stats_.drawCalls;
  };
  // Near and small things first, the ground and the country after: what they hide behind
  // the truck and the trees fails the depth test before its shading runs.
  std::vector<const Batch*> order;
  for (const Batch& b : batches) order.push_back(&b);
  // Within a kind, nearest first too: the pieces of the ground in front cover those behind.
  std::stable_sort(order.begin(), order.end(), [](const Batch* a, const Batch* b) {
    return a->order != b->order ? a->order < b->order : a->nearest < b->nearest;
  });
  // A software driver shades nothing until the frame is flushed, while this thread works
  // through the vertices of all of it; flushing each stage hands the finished stages to the
  // driver's threads, so their pixels are drawn while this thread goes on.
  auto handOver = [&] {
    if (set.overlap) glFlush();
  };
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && order[i]->order != order[i - 1]->order) handOver();
    if (!order[i]->blend) drawBatch(*order[i]);
  }
  glEnable(GL_CULL_FACE);
  handOver();
  checkpoint("world");

  // ---- polylines: ribbons turned to face the camera, shaded across so a cable reads round
  if (!list.lines.empty()) {
    MeshData rib;
    for (const auto& l : list.lines) {
      size_t n = l.points.size();
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        Vec3 a = l.points[i];
        Vec3 dir = (i + 1 < n ? l.points[i + 1] - a : a - l.points[i - 1]).normalized();
        Vec3 side = cross(dir, v.eye - a).normalized();
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float wdt = (l.startWidth + (l.endWidth - l.startWidth) * t) * 0.5f;
        auto base = static_cast<uint32_t>(rib.vertices.size());
        Vec3 toEye = (v.eye - a).normalized();
        // Three strips across: dark edges, a lit middle, as a round cable would be.
        Color c = l.color;
        float shade[3] = {0.55f, 1.35f, 0.55f};
        float off[3] = {-1, 0, 1};
        for (int k = 0; k < 3; ++k) {
          Vec3 q = a + side * (wdt * off[k]) + toEye * 0.01f;
          float s = shade[k];
          rib.vertices.push_back({q.x, q.y, q.z, 0, 1, 0, std::min(1.0f, c.r * s + 0.05f * (s - 0.5f)),
                                  std::min(1.0f, c.g * s + 0.05f * (s - 0.5f)),
                                  std::min(1.0f, c.b * s + 0.05f * (s - 0.5f)), t, static_cast<float>(k) * 0.5f});
        }
        if (i + 1 < n)
          for (uint32_t k = 0; k < 2; ++k)
            rib.indices.insert(rib.indices.end(),
                               {base + k, base + k + 1, base + k + 3, base + k + 1, base + k + 4, base + k + 3});
      }
      ++stats_.lines;
    }
    if (!rib.indices.empty()) {
      d.lineMesh.upload(rib, GL_STREAM_DRAW);
      glDisable(GL_CULL_FACE);
      Instance one;
      Mat4 id = Mat4::identity();
      std::memcpy(one.model, id.m, sizeof one.model);
      one.color[0] = one.color[1] = one.color[2] = one.color[3] = 1;
      one.params[0] = one.params[1] = one.params[2] = 0;
      one.params[3] = kUnlit;
      glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      size_t at = frameInstances.size();
      if ((at + 1) * sizeof(Instance) > d.instanceBytes) {
        // Grow, keeping what the batches already point at.
        std::vector<Instance> all = frameInstances;
        all.push_back(one);
        d.instanceBytes = all.size() * sizeof(Instance) * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data());
      } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)), sizeof(Instance), &one);
      }
      useLit(0, kUnlit, false);
      d.bindInstances(d.lineMesh, at);
      d.lineMesh.drawInstanced(1);
      ++stats_.drawCalls;
      glEnable(GL_CULL_FACE);
    }
    checkpoint("lines");
  }

  if (set.skyLast) {
    // Only where the depth is still clear: the far plane passes at LEQUAL.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    drawSky();
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    checkpoint("sky");
  }

  // ---- see-through meshes last, over everything solid
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Batch& b : batches)
    if (b.blend) drawBatch(b);
  glEnable(GL_CULL_FACE);
  checkpoint("see-through");

  // ---- particles: soft puffs and sparks facing the camera, not writing depth; each kind in
  // a draw of its own, the solid ones first, in the order they came within a kind
  if (set.particles && !list.particles.empty()) {
    glDisable(GL_CULL_FACE);
    std::vector<DrawParticle>& sorted = d.particleScratch;
    sorted.clear();
    int first[kParticleKinds + 1] = {};
    static constexpr int kDrawOrder[kParticleKinds] = {3, 2, 0, 1};  // clods, confetti, puffs, sparks
    for (int k : kDrawOrder) {
      first[k] = static_cast<int>(sorted.size());
      for (const DrawParticle& p : list.particles)
        if (particleKind(p.glow) == k) sorted.push_back(p);
    }
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
    size_t pbytes = sorted.size() * sizeof(DrawParticle);
    if (pbytes > d.particleBytes) {
      d.particleBytes = std::max(pbytes, d.particleBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.particleBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pbytes), sorted.data());
    Vec3 right = v.rotation * Vec3::right(), up = v.rotation * Vec3::up();
    for (int i = 0; i < kParticleKinds; ++i) {
      int k = kDrawOrder[i];
      int end = i + 1 < kParticleKinds ? first[kDrawOrder[i + 1]] : static_cast<int>(sorted.size());
      if (end <= first[k]) continue;
      GLuint q = d.particle[k];
      glUseProgram(q);
      d.setMat(q, "uViewProj", viewProj);
      d.setVec3(q, "uRight", right);
      d.setVec3(q, "uUp", up);
      d.setVec3(q, "uEye", v.eye);
      d.setVec3(q, "uFogColor", fogColor);
      glUniform1f(d.loc(q, "uFogDensity"), fogDensity);
      d.bindParticles(static_cast<size_t>(first[k]));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, end - first[k]);
      ++stats_.drawCalls;
    }
    stats_.particles = static_cast<int>(sorted.size());
    glEnable(GL_CULL_FACE);
  }
  checkpoint("particles");
  glDepthMask(GL_TRUE);
#ifndef __EMSCRIPTEN__
  if (countFragments) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0;
    glGetQueryObjectui64v(d.fragmentQuery, GL_QUERY_RESULT, &shaded);
    stats_.fragments = static_cast<long>(shaded);
  }
#endif
  if (scaled) {
    // The world stretched over the screen, before the UI goes over it at full resolution.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(d.stretch);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.sceneColor);
    glUniform1i(d.loc(d.stretch, "uScene"), 0);
    glBindVertexArray(d.stretchVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    checkpoint("stretch");
  }
  if (!set.ui) {
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    return;
  }

  handOver();

  // ---- UI
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  GLuint u = 0;
  std::vector<GLuint> uiReady;  // programs whose frame uniforms are set

  auto setShape = [&](int shape, Color c, const UiRect& r, float radius, int fill, float amount) {
    GLuint p = d.uiProgram(shape, fill);
    if (p != u) {
      u = p;
      glUseProgram(u);
      if (std::find(uiReady.begin(), uiReady.end(), u) == uiReady.end()) {
        uiReady.push_back(u);
        glUniform2f(d.loc(u, "uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(d.loc(u, "uFont"), 0);
      }
    }
    glUniform4f(d.loc(u, "uColor"), c.r, c.g, c.b, c.a);
    glUniform2f(d.loc(u, "uSize"), r.w, r.h);
    glUniform1f(d.loc(u, "uRadius"), radius);
    glUniform1f(d.loc(u, "uFillAmount"), amount);
    ++stats_.uiDraws;
  };

  bool scissor = false;
  for (const UiElement& e : list.ui) {
    const GameObject& o = *e.object;
    if (e.rect.w <= 0 || e.rect.h <= 0) continue;
    if (e.masked) {
      if (e.clip.w <= 0 || e.clip.h <= 0) continue;
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(static_cast<GLint>(std::floor(e.clip.x)), static_cast<GLint>(std::floor(e.clip.y)),
                static_cast<GLsizei>(std::ceil(e.clip.w)), static_cast<GLsizei>(std::ceil(e.clip.h)));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    float angle = zRotationDegrees(o);
    Vec2 pivot = e.rect.center();
    if (const RectTransform* rt = o.getComponent<RectTransform>())
      pivot = {e.rect.x + e.rect.w * rt->pivot.x, e.rect.y + e.rect.h * rt->pivot.y};

    const Button* button = o.getComponent<Button>();
    if (const Image* im = o.getComponent<Image>(); im && im->enabled() && im->color.a > 0) {
      Color c = im->color;
      if (button && button->enabled()) {
        // The usual button tints: darker while held, faded when it cannot be used.
        if (!button->interactable)
          c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
        else if (button->pressed())
          c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
      }
      int fill = fillCode(im->fillMethod);
      float amount = clamp01(im->fillAmount);
      if (!(fill && amount <= 0)) {
        int shape = spriteShape(im->sprite, button != nullptr);
        setShape(shape, c, e.rect, (shape == kPanel ? 18.0f : 12.0f) * e.scale, fill, amount);
        d.uiQuad(e.rect, angle, pivot);
      }
    }
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) {
      float th = std::max(4.0f, e.rect.h * 0.35f);
      UiRect track{e.rect.x, e.rect.y + (e.rect.h - th) * 0.5f, e.rect.w, th};
      setShape(kRounded, {0.1f, 0.1f, 0.1f, 0.75f}, track, th * 0.5f, 0, 1);
      d.uiQuad(track, angle, pivot);
      float f = s->normalizedValue();
      setShape(kRounded, {0.98f, 0.72f, 0.2f, 1}, track, th * 0.5f, 1, f);
      d.uiQuad(track, angle, pivot);
      float knob = e.rect.h;
      UiRect k{e.rect.x + f * e.rect.w - knob * 0.5f, e.rect.y, knob, knob};
      setShape(kCircle, s->interactable ? Color{0.97f, 0.97f, 0.95f, 1} : Color{0.6f, 0.6f, 0.6f, 1}, k, 0, 0, 1);
      d.uiQuad(k, angle, pivot);
    }
    if (const Scrollbar* sb = o.getComponent<Scrollbar>(); sb && sb->enabled()) {
      setShape(kRounded, {0.1f, 0.1f, 0.1f, 0.55f}, e.rect, 6 * e.scale, 0, 1);
      d.uiQuad(e.rect, angle, pivot);
      float size = clamp(sb->size, 0.05f, 1.0f), val = clamp01(sb->value);
      UiRect hdl = e.rect;
      if (sb->direction == "horizontal") {
        hdl.w = e.rect.w * size;
        hdl.x = e.rect.x + (e.rect.w - hdl.w) * val;
      } else {
        hdl.h = e.rect.h * size;
        hdl.y = e.rect.y + (e.rect.h - hdl.h) * val;
      }
      setShape(kRounded, {0.92f, 0.9f, 0.85f, 0.95f}, hdl, 6 * e.scale, 0, 1);
      d.uiQuad(hdl, angle, pivot);
    }
    if (const Text* t = o.getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0) {
      int b = t->bold ? 1 : 0;
      float px =
          labelPixelSize(*d.fonts[b], t->text, t->fontSize, t->bestFit, t->minFontSize, e.scale, e.rect.w, e.rect.h);
      int align = t->alignment == "left" ? -1 : t->alignment == "right" ? 1 : 0;
      auto quads = d.fonts[b]->layout(t->text, px, e.rect.x, e.rect.y, e.rect.w, e.rect.h, align);
      if (quads.empty()) continue;
      glBindTexture(GL_TEXTURE_2D, d.fontTex[b]);
      auto drawGlyphs = [&](float ox, float oy, Color c) {
        std::vector<UiVertex> verts;
        verts.reserve(quads.size() * 6);
        float cs = std::cos(angle * kDeg2Rad), sn = std::sin(angle * kDeg2Rad);
        auto put = [&](float x, float y, float uu, float vv) {
          float dx = x + ox - pivot.x, dy = y + oy - pivot.y;
          verts.push_back({pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs, uu, vv, 0, 0});
        };
        for (const auto& q : quads) {
          put(q.x0, q.y0, q.u0, q.v0);
          put(q.x1, q.y0, q.u1, q.v0);
          put(q.x1, q.y1, q.u1, q.v1);
          put(q.x0, q.y0, q.u0, q.v0);
          put(q.x1, q.y1, q.u1, q.v1);
          put(q.x0, q.y1, q.u0, q.v1);
        }
        setShape(kText, c, e.rect, 0, 0, 1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
      };
      // A soft drop shadow keeps light text legible over the 3D view and bright panels.
      float off = std::max(1.0f, px * 0.05f);
      drawGlyphs(off, -off, {0, 0, 0, 0.45f * t->color.a});
      drawGlyphs(0, 0, t->color);
    }
  }
  // Left on, the scissor would also clip the next frame's clear.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  checkpoint("ui");
}

}  // namespace mh
