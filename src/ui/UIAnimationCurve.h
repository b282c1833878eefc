// UIAnimationCurve: a curve of Hermite keys (time, value, in- and out-tangent) that shapes a
// tween's eased factor. The default keys (0,0 → 1,1 with tangent 1) give the factor unchanged.
#pragma once

#include <vector>

struct UICurveKey {
  float time = 0.f, value = 0.f, inTangent = 0.f, outTangent = 0.f;
};

class UIAnimationCurve {
 public:
  UIAnimationCurve() : m_Keys{{0.f, 0.f, 0.f, 1.f}, {1.f, 1.f, 1.f, 0.f}} {}
  explicit UIAnimationCurve(std::vector<UICurveKey> keys) : m_Keys(std::move(keys)) {}
  /// The curve at `t`; before the first key its value, after the last key its value; an empty
  /// curve gives `t`.
  float Evaluate(float t) const {
    if (m_Keys.empty()) return t;
    if (t <= m_Keys.front().time) return m_Keys.front().value;
    if (t >= m_Keys.back().time) return m_Keys.back().value;
    for (size_t i = 0; i + 1 < m_Keys.size(); ++i) {
      const UICurveKey& a = m_Keys[i];
      const UICurveKey& b = m_Keys[i + 1];
      if (t > b.time) continue;
      float dt = b.time - a.time;
      if (dt <= 0.f) return b.value;
      float u = (t - a.time) / dt, u2 = u * u, u3 = u2 * u;
      float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
      return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
    }
    return m_Keys.back().value;
  }
  std::vector<UICurveKey> m_Keys;
};
