// UIPTip: the how-to-play tip shown before the first match. Only its OK button (or Space /
// Enter, or the back key) closes it, not a tap beside it; closing it deletes it.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPTip : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPTip";
  static UIPTip* CreateAndShow();
  static bool Exists();
  /// What the OK button does.
  void OnClickClose();
  /// The back key closes the tip, like its button.
  bool pClosable() const override { return true; }
  void OnBackKey() override { OnClickClose(); }
  void OnCreateChild() override;
  void OnHide() override;
  /// Space or Enter closes the tip, like the OK button.
  void OnTick(float dt) override;

 private:
  std::vector<engine::Subscription> m_Subs;
};
