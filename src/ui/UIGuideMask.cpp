/*
 * Reads and writes the cover's opacity on the Graphic found at or below this object; with none,
 * reading gives 0 and writing does nothing.
 */
#include "ui/UIGuideMask.h"

#include "engine/ui/Graphic.h"

float UIGuideMask::pMaskAlpha() const {
  auto* g = gameObject()->GetComponentInChildren<engine::Graphic>(true);
  return g ? g->color().a : 0.f;
}

void UIGuideMask::pMaskAlpha(float a) {
  auto* g = gameObject()->GetComponentInChildren<engine::Graphic>(true);
  if (!g) return;
  engine::Color c = g->color();
  c.a = a;
  g->color(c);
}
