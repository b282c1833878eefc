#include "screens/SmallPages.h"

#include "app/KXAds.h"
#include "app/KXGame.h"
#include "match/GameConfig.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"

UIPVictory* UIPVictory::CreateAndShow() {
  UIPVictory* p = UISystem::instance().CreateAndGetUIPage<UIPVictory>("UIPage/");
  p->ShowWithAnimation();
  return p;
}

void UIPVictory::HideIfShown() {
  if (auto* p = UISystem::instance().GetUIPage<UIPVictory>()) p->Hide();
}

void UIPVictory::OnShow() {
  MatchAudio::StopMusicFade();
  GameConfig::PlayGameSound("Marimba SHORT WIN", 0.f);
}

UIPTip* UIPTip::CreateAndShow() {
  UIPTip* p = UISystem::instance().CreateAndGetUIPage<UIPTip>("UIPage/");
  p->Show();
  return p;
}

bool UIPTip::Exists() { return UISystem::isInstanceExist() && UISystem::instance().GetUIPage<UIPTip>() != nullptr; }

void UIPTip::OnClickClose() { Hide(); }
void UIPTip::OnHide() { UISystem::instance().DeleteUIPage(this); }

UIPRate* UIPRate::CreateAndShowWithAnimation() {
  UIPRate* p = UISystem::instance().CreateAndGetUIPage<UIPRate>("UIPage/");
  KXAds::HideSmallWindowsAds();
  p->ShowWithAnimation();
  return p;
}

void UIPRate::OnClickLike() {
  match::ProfileRateLike();
  HideWithAnimation();
}

void UIPRate::OnClickUnlike() {
  match::ProfileRateUnlike();
  HideWithAnimation();
}

void UIPRate::OnHide() {
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}

engine::Transform* UIPBlankRoot::RootTransform() {
  UIPBlankRoot* p = UISystem::instance().CreateAndGetUIPage<UIPBlankRoot>("UIPage/");
  if (!p->isVisible()) p->Show();
  return p->root() ? p->root()->transform() : nullptr;
}
