/*
 * Turns linear progress into eased progress and converts each curve to and from its name.
 * EaseValue settles both ends first, so its formulas see only values strictly between 0 and 1, and
 * several curves share OutBounce, Pow and InOutPow. Both name lookups index kNames by enumerator
 * value, so the table and the enum must keep the same order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;
constexpr float kElasticInOut = 2.f * kPi / 4.5f;

// Four parabolas that meet at height 1. Since n is d squared, the first reaches 1 at t = 1/d. The
// second is centred on 1.5/d and is 0.5/d wide on each side, so its edges are at 0.25 + 0.75 = 1;
// the last two give 0.0625 + 0.9375 and 0.015625 + 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow(float t, int n) {
  float r = 1.f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

/// In-out from an "in" curve of power n: halves of t^n, mirrored.
float InOutPow(float t, int n) {
  // For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875; both
  // halves meet at 0.5.
  return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1.f - Pow(-2.f * t + 2.f, n) * 0.5f;
}

// A name left out would leave a null pointer at the end, which EaseFromName would then compare
// against.
constexpr const char* kNames[kEaseCount] = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",    "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",     "InOutQuint",
    "InExpo",    "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",   "InOutCirc",  "InBack",       "OutBack",
    "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
};
}  // namespace

float EaseValue(Ease ease, float t) {
  // The end tests are needed for exact ends: at 0 the InExpo formula gives 2^-10, about 0.001, and
  // at 1 OutExpo gives about 0.999.
  if (!(t > 0.f)) return 0.f;  // also NaN
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad: return Pow(t, 2);
    case Ease::OutQuad: return 1.f - Pow(1.f - t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return Pow(t, 3);
    case Ease::OutCubic: return 1.f - Pow(1.f - t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return Pow(t, 4);
    case Ease::OutQuart: return 1.f - Pow(1.f - t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return Pow(t, 5);
    case Ease::OutQuint: return 1.f - Pow(1.f - t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) * 0.5f : (2.f - std::pow(2.f, -20.f * t + 10.f)) * 0.5f;
    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) * 0.5f
                      : (std::sqrt(1.f - Pow(-2.f * t + 2.f, 2)) + 1.f) * 0.5f;
    // Negative until t reaches 1.70158 / 2.70158, about 0.63; at t = 0.5 it is about -0.088.
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.f + (kBack + 1.f) * Pow(t - 1.f, 3) + kBack * Pow(t - 1.f, 2);
    case Ease::InOutBack:
      return t < 0.5f ? (Pow(2.f * t, 2) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) * 0.5f
                      : (Pow(2.f * t - 2.f, 2) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) + 2.f) * 0.5f;
    case Ease::InElastic: return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
    case Ease::OutElastic: return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) * 0.5f
                      : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) * 0.5f + 1.f;
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
  }
  // Reached only by a value outside the enum, which plays as Linear, the name EaseName reports for
  // it.
  return t;
}

const char* EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (name == kNames[i]) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
