// UIPDebug: a frames-per-second counter for testing (nothing in the game opens it).
#pragma once

#include "ui/UISystem.h"

class UIPDebug : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPDebug";
  void OnTick(float deltaTime) override;

  float m_UpdateFreq = 0.f;  ///< seconds counted since the last reading
  float m_FrameCnt = 0.f;    ///< frames counted since the last reading
};
