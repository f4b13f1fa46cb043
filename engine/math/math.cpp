/*
 * Implements the scalar, vector, quaternion and matrix maths. Angles come in and go out in degrees
 * and are radians only inside. Products apply the right-hand operand first, for quaternions and
 * matrices alike, and fromEuler, trs and the vector rotation all rest on that order. Near-zero
 * lengths and singular matrices mostly yield a fixed fallback such as zero or identity, so callers
 * get finite values but no error.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cstdio>

namespace mh {

// NaN fails both comparisons and is returned unchanged, so clamping does not filter it out.
float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
bool isFinite(float v) { return std::isfinite(v); }

std::string rangeError(const char* name, float v, float lo, float hi) {
  if (v >= lo && v <= hi) return {};  // false for NaN too
  // std::to_string writes six decimals, so 0.5 comes as "0.500000" and is cut to "0.5", while 10
  // loses its zeros and then the bare point. Requiring a point first protects the zeros of a whole
  // number.
  auto text = [](float x) {
    std::string s = std::to_string(x);
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return s;
  };
  return std::string(name) + " must be between " + text(lo) + " and " + text(hi);
}

Vec3 Vec3::normalized() const {
  float l = length();
  if (l < 1e-8f) return {0, 0, 0};
  return *this / l;
}
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float l = d.length();
  // The second test avoids dividing by a near-zero length even when maxDelta is negative.
  if (l <= maxDelta || l < 1e-8f) return target;
  return current + d / l * maxDelta;
}
Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  // A unit quaternion stores half the angle: 90 degrees about Y gives about (0, 0.707, 0, 0.707).
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::fromEuler(Vec3 d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

static float wrap360(float a) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below. Results within 1e-4 of 360 snap
  // to 0, so rounding noise around zero does not read as a full turn.
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 Quat::euler() const {
  // Inverse of fromEuler (YXZ order).
  Quat q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // Near straight up or down, yaw and roll turn about the same axis and only their combination is
  // known, so roll is set to 0 and yaw takes it all. The limit 0.9999 is a pitch of about 89.2
  // degrees; beyond it the pitch is reported as 90. This also keeps asin away from arguments past
  // 1.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(kPi / 2, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 dir, Vec3 up) {
  Vec3 f = dir.normalized();
  if (f.sqrLength() < 1e-12f) return identity();
  // When up is parallel to the direction the cross product vanishes, and world +Z, then a fixed
  // right axis, stand in. Looking along (0, 1, 0) with the default up gives right (-1, 0, 0) and
  // up (0, 0, 1).
  Vec3 r = cross(up, f).normalized();
  if (r.sqrLength() < 1e-12f) r = cross(Vec3{0, 0, 1}, f).normalized();
  if (r.sqrLength() < 1e-12f) r = {1, 0, 0};
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch solves for a component that is large enough to divide by, with s being four times
  // that component. The identity has trace 3, so s = 4 and w = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  // Short form of q * v * inverse(q), valid only for a unit quaternion; other lengths distort the
  // vector.
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return identity();
  return {x / l, y / l, z / l, w / l};
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one side makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches 0, so a straight blend is normalized instead. It
  // also catches a dot product that rounding pushed above 1, where acos would return NaN.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angle(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // The dot product is the cosine of half the angle, hence the factor 2; the result lies in
  // 0..180.
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
  Mat4 o;
  // The columns are the scaled axes after rotation, so a point is scaled, then rotated, then
  // moved.
  Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
  o.m[0] = cx.x;
  o.m[1] = cx.y;
  o.m[2] = cx.z;
  o.m[3] = 0;
  o.m[4] = cy.x;
  o.m[5] = cy.y;
  o.m[6] = cy.z;
  o.m[7] = 0;
  o.m[8] = cz.x;
  o.m[9] = cz.y;
  o.m[10] = cz.z;
  o.m[11] = 0;
  o.m[12] = t.x;
  o.m[13] = t.y;
  o.m[14] = t.z;
  o.m[15] = 1;
  return o;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
  Mat4 o;
  float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  for (float& v : o.m) v = 0;
  o.m[0] = t / aspect;
  o.m[5] = t;
  // Maps view depth to OpenGL's clip range: z = -n ends at -1 and z = -f at +1 after dividing by
  // w, which m[11] sets to -z. n and f must differ.
  o.m[10] = (f + n) / (n - f);
  o.m[11] = -1;
  o.m[14] = 2 * f * n / (n - f);
  return o;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = (target - eye).normalized();
  Vec3 s = cross(f, up).normalized();
  Vec3 u = cross(s, f);
  Mat4 o;
  // The rows are right, up and backward, since a rotation's inverse is its transpose and the
  // camera looks down -Z. up must not be parallel to the viewing direction, or s becomes zero.
  o.m[0] = s.x;
  o.m[4] = s.y;
  o.m[8] = s.z;
  o.m[1] = u.x;
  o.m[5] = u.y;
  o.m[9] = u.z;
  o.m[2] = -f.x;
  o.m[6] = -f.y;
  o.m[10] = -f.z;
  o.m[12] = -dot(s, eye);
  o.m[13] = -dot(u, eye);
  o.m[14] = dot(f, eye);
  return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float w;
  Vec3 v = project(p, &w);
  // A trs matrix gives w = 1, so the division matters only for projections; w = 0 returns the
  // undivided vector.
  return w != 0 ? v / w : v;
}

Vec3 Mat4::project(Vec3 p, float* wOut) const {
  Vec3 r{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  if (wOut) *wOut = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return r;
}

Mat4 Mat4::inverse() const {
  // Gauss-Jordan on a copy; the matrices here are well conditioned.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  // Reduces the left half to the identity while the right half turns into the inverse. Picking the
  // largest pivot in the column limits rounding error and steps around a zero on the diagonal.
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    if (piv != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
    float d = a[c][c];
    // A singular matrix, for example one with a zero scale, returns identity, which the caller
    // cannot tell from a real result.
    if (std::fabs(d) < 1e-12f) return identity();
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        // Copied first because the loop below overwrites a[r][c].
        float f = a[r][c];
        for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
      }
  }
  Mat4 o;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) o.at(r, c) = a[r][c + 4];
  return o;
}

std::string toString(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace mh
