// Particles: camera-facing quads, one instance each (centre and size, colour), a soft round
// puff cut in the fragment shader; sparks glow, confetti and clods are solid.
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
