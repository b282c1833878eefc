// UIGuideMask: a full-screen cover used by the guide masks and by the screen fade and blink of
// the UI system; its alpha is the cover's opacity. The target rect (rect or circle form) is kept
// for guides that want to point at a widget; the game shows no guides.
#pragma once

#include "engine/ui/RectTransform.h"
#include "ui/UIComponent.h"

namespace engine {
class Graphic;
}

class UIGuideMask : public UIComponent {
 public:
  float pMaskAlpha() const;
  void pMaskAlpha(float a);
  engine::Ref<engine::RectTransform> m_Target;
  bool m_IsCircle = false;
};
