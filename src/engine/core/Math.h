// Math: vectors, quaternions, colours and the conventions the whole game shares.
//
// Left-handed, y up, +z forward, +x right. Rotations are unit quaternions; Euler angles are
// degrees applied in the order z, then x, then y (so yaw is applied last, about world up).
// A positive yaw turns +z towards +x.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;
constexpr float kEpsilon = 1e-6f;

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Vector3 Up() { return {0, 1, 0}; }

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
/// Angle in degrees wrapped to [-180, 180).
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
bool Approximately(float a, float b);

float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
/// Unit vector, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
/// Unsigned angle between two directions, degrees.
float Angle(const Vector3& from, const Vector3& to);
/// Signed angle about `axis`, degrees.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);

/// Rotation from Euler degrees (z, then x, then y).
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
/// Euler degrees in [0, 360) of a rotation.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero `forward` gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// Rotation that turns `from` onto `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Angle between two rotations, degrees.
float Angle(const Quaternion& a, const Quaternion& b);
/// Turns `from` towards `to` by at most `maxDegrees`; never overshoots.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Identity();

}  // namespace math
}  // namespace engine
