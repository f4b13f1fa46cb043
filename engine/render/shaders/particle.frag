// Built once per kind of particle (KIND is defined ahead of it) and each kind drawn apart: a
// software rasteriser runs both sides of every branch, so one shader for all four kinds had
// every puff pay for the clods' outline and the sparks' glow.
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
