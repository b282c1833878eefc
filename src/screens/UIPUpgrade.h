// UIPUpgrade: the upgrade prompt the game service asks for — optional (a tap on the background
// closes it) or forced (nothing closes it). The button opens the upgrade address and the page
// stays. It deletes itself when hidden.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPUpgrade : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPUpgrade";
  static UIPUpgrade* ShowWithData(bool forceUpgrade, const std::string& upgradeUrl);

  void OnClickUpgrade();
  void OnCreateChild() override;
  void OnShow() override;
  void OnHide() override;
  void OnClickModalBackground() override;
  /// The back key closes an optional prompt like a tap beside it; a forced one stays.
  bool pClosable() const override { return !m_ForceUpgrade; }

  bool m_ForceUpgrade = false;
  std::string m_UpgradeUrl;

 private:
  std::vector<engine::Subscription> m_Subs;
};
