// UIPTip: the how-to-play tip shown before the first match; closing it deletes it.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPTip : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPTip";
  static UIPTip* CreateAndShow();
  static bool Exists();
  void OnClickClose();
  void OnCreateChild() override;
  void OnHide() override;
  /// Space or Enter closes the tip, like a tap.
  void OnTick(float dt) override;

 private:
  std::vector<engine::Subscription> m_Subs;
};
