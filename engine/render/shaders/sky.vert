// Drawn after the world where nothing has been drawn (the depth still clear), so the sky's
// per-pixel work is spent only on the sky that shows. Its colours change slowly over the
// screen, so they are worked out at the corners of a grid of small triangles over it and
// only blended between there; the sun's disc, a couple of degrees across, is a square of
// its own around the sun, added on (DISC is defined ahead of both shaders).
//
// The view ray through a point of the near plane and the far plane's both move linearly
// across the screen, so their difference does too: found at the corners, it comes to each
// pixel exact by interpolation, and only wants normalising there.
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
