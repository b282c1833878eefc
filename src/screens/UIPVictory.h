// UIPVictory: shown for 3 s after a win, before the result page.
#pragma once

#include "ui/UISystem.h"

class UIPVictory : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPVictory";
  static UIPVictory* CreateAndShow();
  static void HideIfShown();
  void OnShow() override;
};
