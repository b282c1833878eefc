#include "screens/UIPTip.h"

#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "ui/PageWidgets.h"
#include "ui/UIBlockOP.h"

UIPTip* UIPTip::CreateAndShow() {
  UIPTip* p = UISystem::instance().CreateAndGetUIPage<UIPTip>("UIPage/");
  if (p) p->AnimationShow();
  return p;
}

bool UIPTip::Exists() {
  // A tip on its way out no longer holds the match back.
  UIPTip* p = UISystem::isInstanceExist() ? UISystem::instance().GetUIPage<UIPTip>() : nullptr;
  return p && p->pVisible();
}

void UIPTip::OnClickClose() {
  if (pVisible()) AnimationHide();
}

void UIPTip::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("ImgOK")) return;  // a page without its template: state only
  pagewidgets::BindClick(r, "ImgOK", [this] { OnClickClose(); }, m_Subs);
  // A new player is told plainly that the other balls are played by the computer, and what
  // the props do: the two flags, the spring, the red ring where a prop lands, the bomb.
  pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "Panel/TxtTip"),
                       GameConfig::GetString("UIPTips.how_to_play") + "\n" + GameConfig::GetString("UIPTips.computer_players") +
                           "\n\n" + GameConfig::GetString("UIPTips.props"));
}

void UIPTip::OnTick(float) {
  if (pVisible() && !UIBlockOP::instance().isBlocking() && pagewidgets::TakeConfirmKey()) OnClickClose();
}

void UIPTip::OnHide() { UISystem::instance().DeleteUIPage(this); }
