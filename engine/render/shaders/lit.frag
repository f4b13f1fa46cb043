// The lit fragment shader is built in variants, one per pattern, material, shadow filter and
// number of head lamps (PATTERN, MATERIAL, SHADOWS, TAPS and LAMPS are defined ahead of it): a
// software rasteriser runs every branch of a shader for every pixel, so each draw gets only the
// code it needs. Even a loop over no lamps cost a quarter of the lit shading by day.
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
