#include "screens/UIPTip.h"

#include "ui/PageWidgets.h"

UIPTip* UIPTip::CreateAndShow() {
  UIPTip* p = UISystem::instance().CreateAndGetUIPage<UIPTip>("UIPage/");
  p->Show();
  return p;
}

bool UIPTip::Exists() { return UISystem::isInstanceExist() && UISystem::instance().GetUIPage<UIPTip>() != nullptr; }

void UIPTip::OnClickClose() { Hide(); }

void UIPTip::OnCreate() {
  engine::GameObject* r = root();
  if (!r || !r->transform()->Find("BtnClose")) return;  // a page without its template: state only
  pagewidgets::BindClick(r, "BtnClose", [this] { OnClickClose(); }, m_Subs);
  pagewidgets::SetTextKey(r, "Panel/TxtTip", "UIPTips.how_to_play");
  pagewidgets::SetTextKey(r, "Panel/TxtHint", "UIPMain.tap_to_start");
}

void UIPTip::DoUpdate(float) {
  if (isVisible() && !UIBlockOP::instance().isBlocking() && pagewidgets::TakeConfirmKey()) OnClickClose();
}

void UIPTip::OnHide() { UISystem::instance().DeleteUIPage(this); }
