/*
 * Computes scalar, colour, vector and rotation helpers, with no state kept between calls. Angles
 * go in and out in degrees, and radians appear only around the trigonometric and glm calls.
 * Normalized turns a near-zero vector into exact zero, which AngleAxis, LookRotation and
 * FromToRotation test for and answer with the identity.
 */
#include "engine/core/Math.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Using floor, unlike fmod, brings negatives into range: -30 with length 360 gives 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20
  // below.
  float d = Repeat(target - current, 360.f);
  if (d >= 180.f) d -= 360.f;
  return d;
}
float PingPong(float t, float length) {
  // With length 5, t = 7 stays 7 in the doubled period and folds back to 3.
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}
bool Approximately(float a, float b) {
  // The tolerance is relative, with a floor of 8e-6 that takes over for magnitudes below 8.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.f);
}

float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
  float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vector3(0.f);
}
Vector2 Normalized(const Vector2& v) {
  float m = std::sqrt(glm::dot(v, v));
  return m > 1e-5f ? v / m : Vector2(0.f);
}
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float m = Magnitude(d);
  if (m <= maxDistance || m == 0.f) return target;
  return current + d / m * maxDistance;
}
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the ratio just past 1, where acos returns NaN.
  float c = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * kRad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  Vector3 c = glm::cross(from, to);
  float s = glm::dot(axis, c) < 0.f ? -1.f : 1.f;
  return a * s;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  float sq = SqrMagnitude(normal);
  if (sq < kEpsilon) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

Quaternion Identity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Normalized(axis);
  if (n == Vector3(0.f)) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  // Keeps a tiny negative angle such as -0.00001 from coming out as nearly 360.
  if (r >= 360.f - 1e-4f) r = 0.f;
  return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
  // For R = Ry * Rx * Rz: R(1,2) = -sin x, R(0,2) = sin y cos x, R(2,2) = cos y cos x,
  // R(1,0) = cos x sin z, R(1,1) = cos x cos z. glm indexes m[column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = Clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x near 90 or -90 degrees, yaw and roll turn about the same axis and can't be told
    // apart, so roll is fixed at 0 and yaw takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = Normalized(forward);
  if (z == Vector3(0.f)) return Identity();
  // Up cross forward gives right in these axes; swapping the operands would flip its sign.
  Vector3 x = glm::cross(up, z);
  if (SqrMagnitude(x) < 1e-10f) {
    // Forward is parallel to up: pick any perpendicular right vector.
    x = glm::cross(std::fabs(z.y) < 0.9f ? Up() : Right(), z);
  }
  x = Normalized(x);
  Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Normalized(from), b = Normalized(to);
  if (a == Vector3(0.f) || b == Vector3(0.f)) return Identity();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite directions have no single rotation axis, so a perpendicular one is chosen; Up steps
  // in when a lies along Right.
  if (d < -0.999999f) {
    Vector3 axis = glm::cross(Right(), a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Up(), a);
    return AngleAxis(180.f, axis);
  }
  return glm::rotation(a, b);
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // A quaternion and its negation are the same rotation, so the sign is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.f);
  // Angles under about 0.16 degrees read as 0, which makes RotateTowards snap to its target.
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  if (maxDegrees >= angle) return to;
  // A gap of 90 degrees with maxDegrees 30 gives the fraction 1/3; a negative limit counts as 0
  // and stays at the start.
  return glm::normalize(glm::slerp(from, to, std::max(0.f, maxDegrees) / angle));
}

}  // namespace math
}  // namespace engine
