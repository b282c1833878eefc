#include "screens/UIPRate.h"

#include "engine/input/Input.h"
#include "match/MatchData.h"
#include "service/KXAds.h"
#include "service/KXGameGates.h"
#include "ui/PageWidgets.h"

UIPRate* UIPRate::CreateAndShowWithAnimation() {
  UIPRate* p = UISystem::instance().CreateAndGetUIPage<UIPRate>("UIPage/");
  if (!p) return nullptr;
  KXAds::HideSmallWindowsAds();
  p->AnimationShow();
  return p;
}

void UIPRate::OnClickLike() {
  match::ProfileRateLike();
  AnimationHide();
}

void UIPRate::OnClickUnlike() {
  match::ProfileRateUnlike();
  AnimationHide();
}

void UIPRate::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("Panel")) return;  // a page without its template: state only
  using namespace pagewidgets;
  BindClick(r, "Panel/BtnLike", [this] { OnClickLike(); }, m_Subs);
  BindClick(r, "Panel/BtnUnlike", [this] { OnClickUnlike(); }, m_Subs);
  BindClick(r, "Panel/BtnClose", [this] { OnClickClose(); }, m_Subs);
  SetTextKey(r, "Panel/TxtTitle", "UIPRate.title");
  SetTextKey(r, "Panel/BtnLike/Label", "UIPRate.like");
  SetTextKey(r, "Panel/BtnUnlike/Label", "UIPRate.unlike");
}

void UIPRate::OnTick(float) {
  engine::Input* in = engine::Input::Current();
  if (pVisible() && in && in->GetKeyDown(engine::Key::Escape)) OnClickClose();
}

void UIPRate::OnHide() {
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}
