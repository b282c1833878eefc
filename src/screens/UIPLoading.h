// UIPLoading: the loading page of the scene transit: shows a percentage.
#pragma once

#include <string>

#include "ui/UISystem.h"

class UIPLoading : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPLoading";
  void SetProgress(int progress) { m_Progress = progress; }
  void OnShow() override { OnTick(0.f); }
  /// Shows the loading line with the percentage.
  void OnTick(float dt) override;
  int m_Progress = 0;
};
