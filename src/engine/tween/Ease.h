// Ease: the standard easing curves, each a map of [0, 1] onto a curve from 0 to 1.
//
// The families are linear, sine, quad, cubic, quart, quint, expo, circ, back (overshoot
// 1.70158), elastic (period 1/3 for in and out, 0.45 for in-out) and bounce, each as In
// (slow start), Out (slow end) and InOut. Back and elastic leave [0, 1] on the way.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased value at `t`; t is clamped to [0, 1] first, so f(0) = 0 and f(1) = 1 exactly.
float EaseValue(Ease ease, float t);
/// "Linear", "OutBack", ... (the enumerator's name).
const char* EaseName(Ease ease);
/// The ease of a name as EaseName gives it; nullopt for anything else.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
