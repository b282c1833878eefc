/*
 * Runs the small pages around a match: the victory banner, the how-to-play tip, the rating prompt
 * and the loading line. The tip and the prompt bind their buttons in OnCreate and delete
 * themselves in OnHide, so a tap and a key press share one clean-up path. Without its template a
 * page still works as state, with the widget steps skipped.
 */
#include "screens/SmallPages.h"

#include "service/KXAds.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "match/GameConfig.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "ui/PageWidgets.h"

UIPVictory* UIPVictory::CreateAndShow() {
  UIPVictory* p = UISystem::instance().CreateAndGetUIPage<UIPVictory>("UIPage/");
  p->ShowWithAnimation();
  return p;
}

void UIPVictory::HideIfShown() {
  // Looks the page up instead of creating it, so hiding with no victory page does nothing.
  if (auto* p = UISystem::instance().GetUIPage<UIPVictory>()) p->Hide();
}

void UIPVictory::OnShow() {
  if (root() && root()->transform()->Find("Banner/TxtTitle")) pagewidgets::SetTextKey(root(), "Banner/TxtTitle", "UIPVictory.title");
  MatchAudio::StopMusicFade();
  GameConfig::PlayGameSound("Marimba SHORT WIN", 0.f);
}

UIPTip* UIPTip::CreateAndShow() {
  UIPTip* p = UISystem::instance().CreateAndGetUIPage<UIPTip>("UIPage/");
  p->Show();
  return p;
}

// True for a tip that exists, visible or not; before there is a UI system the answer is false.
bool UIPTip::Exists() { return UISystem::isInstanceExist() && UISystem::instance().GetUIPage<UIPTip>() != nullptr; }

void UIPTip::OnClickClose() { Hide(); }

void UIPTip::OnCreate() {
  engine::GameObject* r = root();
  if (!r || !r->transform()->Find("BtnClose")) return;  // a page without its template: state only
  // The subscription is kept in a member because the handler captures this and must not outlive
  // the page.
  pagewidgets::BindClick(r, "BtnClose", [this] { OnClickClose(); }, m_Subs);
  pagewidgets::SetTextKey(r, "Panel/TxtTip", "UIPTips.how_to_play");
  pagewidgets::SetTextKey(r, "Panel/TxtHint", "UIPMain.tap_to_start");
}

void UIPTip::DoUpdate(float) {
  // The key is asked for last, so a press is not taken while the tip is invisible or input is
  // blocked.
  if (isVisible() && !UIBlockOP::instance().isBlocking() && pagewidgets::TakeConfirmKey()) OnClickClose();
}
void UIPTip::OnHide() { UISystem::instance().DeleteUIPage(this); }

UIPRate* UIPRate::CreateAndShowWithAnimation() {
  UIPRate* p = UISystem::instance().CreateAndGetUIPage<UIPRate>("UIPage/");
  KXAds::HideSmallWindowsAds();
  p->ShowWithAnimation();
  return p;
}

void UIPRate::OnClickLike() {
  // The answer goes to the profile before the page starts to hide; OnClickClose hides it without
  // recording one.
  match::ProfileRateLike();
  HideWithAnimation();
}

void UIPRate::OnClickUnlike() {
  match::ProfileRateUnlike();
  HideWithAnimation();
}

void UIPRate::OnCreate() {
  engine::GameObject* r = root();
  if (!r || !r->transform()->Find("Panel")) return;  // a page without its template: state only
  using namespace pagewidgets;
  BindClick(r, "Panel/BtnLike", [this] { OnClickLike(); }, m_Subs);
  BindClick(r, "Panel/BtnUnlike", [this] { OnClickUnlike(); }, m_Subs);
  BindClick(r, "Panel/BtnClose", [this] { OnClickClose(); }, m_Subs);
  SetTextKey(r, "Panel/TxtTitle", "UIPRate.title");
  SetTextKey(r, "Panel/BtnLike/Label", "UIPRate.like");
  SetTextKey(r, "Panel/BtnUnlike/Label", "UIPRate.unlike");
}

void UIPRate::DoUpdate(float) {
  engine::Input* in = engine::Input::Current();
  if (isVisible() && in && in->GetKeyDown(engine::Key::Escape)) OnClickClose();
}

void UIPRate::OnHide() {
  // Counterpart of the hide in CreateAndShowWithAnimation, made only if the gate allows ads at
  // this moment.
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}

void UIPLoading::DoUpdate(float) {
  engine::GameObject* r = root();
  if (!r || !r->transform()->Find("TxtLoading")) return;
  // Clamped for display only: -5 shows 0% and 130 shows 100%, while m_Progress keeps its value.
  int pct = m_Progress < 0 ? 0 : (m_Progress > 100 ? 100 : m_Progress);
  pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtLoading"),
                       GameConfig::GetString("UIPLoading.loading") + " " + std::to_string(pct) + "%");
}
