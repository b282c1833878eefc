// RTInterPos: the nine reference points of a rectangle, as fractions of its width and height
// from its bottom-left corner.
#pragma once

#include "engine/core/Math.h"

enum class RTInterPos { LeftTop, LeftMiddle, LeftBottom, CenterTop, CenterMiddle, CenterBottom, RightTop, RightMiddle,
                        RightBottom };

inline engine::Vector2 RTInterOffset(RTInterPos p) {
  switch (p) {
    case RTInterPos::LeftTop: return {0.f, 1.f};
    case RTInterPos::LeftMiddle: return {0.f, 0.5f};
    case RTInterPos::LeftBottom: return {0.f, 0.f};
    case RTInterPos::CenterTop: return {0.5f, 1.f};
    case RTInterPos::CenterMiddle: return {0.5f, 0.5f};
    case RTInterPos::CenterBottom: return {0.5f, 0.f};
    case RTInterPos::RightTop: return {1.f, 1.f};
    case RTInterPos::RightMiddle: return {1.f, 0.5f};
    case RTInterPos::RightBottom: return {1.f, 0.f};
  }
  return {0.5f, 0.5f};
}
