/*
 * Prompts for an upgrade, with one flag deciding both the wording and whether the page can be
 * dismissed. ShowWithData hands the flag and the address to the page, OnShow picks the text from
 * the flag, and the button passes the address to the application without hiding the page. OnHide
 * deletes it.
 */
#include "screens/UIPUpgrade.h"

#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/UIPSettings.h"
#include "service/KXAds.h"
#include "service/KXGameGates.h"
#include "ui/PageWidgets.h"

UIPUpgrade* UIPUpgrade::ShowWithData(bool forceUpgrade, const std::string& upgradeUrl) {
  UIPUpgrade* p = UISystem::instance().CreateAndGetUIPage<UIPUpgrade>("UIPage/");
  if (!p) return nullptr;
  // Both are set before AnimationShow because OnShow reads the flag to choose the tip; set later,
  // a forced prompt could show the optional text.
  p->m_ForceUpgrade = forceUpgrade;
  p->m_UpgradeUrl = upgradeUrl;
  p->AnimationShow();
  return p;
}

void UIPUpgrade::OnClickUpgrade() {
  // With an empty address the button does nothing.
  if (!pVisible() || m_UpgradeUrl.empty()) return;
  // Only web addresses are opened; anything else is logged by the opener.
  if (engine::Application* app = engine::Application::Current()) app->OpenURL(m_UpgradeUrl);
}

void UIPUpgrade::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("BtnUpgrade")) return;  // a page without its template: state only
  pagewidgets::BindClick(r, "BtnUpgrade", [this] { OnClickUpgrade(); }, m_Subs);
}

void UIPUpgrade::OnShow() {
  engine::GameObject* r = gameObject();
  if (r && r->transform()->Find("TxtTip")) {
    pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtTip"),
                         GameConfig::GetString(m_ForceUpgrade ? "UIPUpgrade.forceupgradetip" : "UIPUpgrade.upgradetip"));
    pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtInfo"), UIPSettings::InfoLine());
  }
  KXAds::HideSmallWindowsAds();
}

void UIPUpgrade::OnClickModalBackground() {
  // Pairs with pClosable, which refuses the back key by the same flag.
  if (!m_ForceUpgrade && pVisible()) AnimationHide();
}

void UIPUpgrade::OnHide() {
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}

