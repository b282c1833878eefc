// LabelLayout: where the bots' name labels go on screen, and how strongly they show. The labels
// nearest the camera keep their place; a label that would overlap one already placed climbs
// above it, at most kMaxLift times, and is hidden when it still finds no room (so a bunch of
// bots shows a short stack of names, not a pile). Labels fade with their ball's distance from
// the camera, and a label that would cross one of the screen's counters is hidden: the
// counters are see-through, a name under one would show through. Screen pixels, y up.
#pragma once

#include <vector>

#include "engine/ui/RectTransform.h"

class LabelLayout {
 public:
  struct Label {
    engine::Rect rect;     ///< where the label wants to be
    float distance = 0.f;  ///< its ball's distance from the camera (world units)
  };
  struct Place {
    float lift = 0.f;   ///< pixels above the wanted place
    float alpha = 1.f;  ///< 0 hidden, 1 full
  };

  /// Gap kept between two stacked labels, as a share of the label's height.
  static constexpr float kGap = 0.1f;
  /// How many times a label may climb over the labels below it.
  static constexpr int kMaxLift = 2;
  /// Full strength up to kNear from the camera, down to kFarAlpha at kFar and beyond.
  static constexpr float kNear = 20.f;
  static constexpr float kFar = 34.f;
  static constexpr float kFarAlpha = 0.35f;

  /// The place of every label, in the order given. `counters`: rects no label may cross.
  static std::vector<Place> Arrange(const std::vector<Label>& labels, const std::vector<engine::Rect>& counters);
  /// The strength of a label at `distance` from the camera.
  static float DistanceAlpha(float distance);
  static bool Overlap(const engine::Rect& a, const engine::Rect& b);
};
