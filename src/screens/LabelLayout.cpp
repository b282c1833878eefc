#include "screens/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using engine::Rect;

bool LabelLayout::Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

float LabelLayout::DistanceAlpha(float distance) {
  if (!(distance > kNear)) return 1.f;  // NaN counts as near: shown rather than lost
  float t = std::min(1.f, (distance - kNear) / (kFar - kNear));
  return 1.f + (kFarAlpha - 1.f) * t;
}

std::vector<LabelLayout::Place> LabelLayout::Arrange(const std::vector<Label>& labels, const std::vector<Rect>& counters) {
  std::vector<Place> out(labels.size());
  std::vector<size_t> order(labels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Nearest first; equal distances keep the given order, so the layout does not flicker.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a].distance < labels[b].distance; });
  std::vector<Rect> placed;
  for (size_t i : order) {
    Rect r = labels[i].rect;
    Place& p = out[i];
    p.alpha = DistanceAlpha(labels[i].distance);
    bool free = false;
    for (int lift = 0;; ++lift) {
      // The highest placed label this one would overlap: climb just above it.
      const Rect* hit = nullptr;
      for (const Rect& q : placed) {
        if (Overlap(r, q) && (!hit || q.y + q.height > hit->y + hit->height)) hit = &q;
      }
      if (!hit) {
        free = true;
        break;
      }
      if (lift == kMaxLift) break;
      r.y = hit->y + hit->height + r.height * kGap;
    }
    if (!free) {
      p.alpha = 0.f;
      continue;
    }
    p.lift = r.y - labels[i].rect.y;
    for (const Rect& c : counters) {
      if (Overlap(r, c)) p.alpha = 0.f;
    }
    // A hidden label takes no room, so the names around it keep their own places.
    if (p.alpha > 0.f) placed.push_back(r);
  }
  return out;
}
