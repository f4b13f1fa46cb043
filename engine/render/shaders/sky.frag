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
