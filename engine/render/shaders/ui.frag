// vLocal runs 0..1 across the element's rectangle; shapes are cut from it with a signed
// distance in pixels, so edges stay smooth at any size. Built in variants, one per shape and
// fill (SHAPE and FILL are defined ahead of it): the choices fold away when compiled, where a
// software rasteriser would run every shape's code for every pixel of every element.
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
