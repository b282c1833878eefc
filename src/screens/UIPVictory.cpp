/*
 * Opens and hides the win page; when it is shown, the music is stopped before the winning sound
 * starts.
 */
#include "screens/UIPVictory.h"

#include "match/GameConfig.h"
#include "match/MatchAudio.h"
#include "ui/PageWidgets.h"

UIPVictory* UIPVictory::CreateAndShow() {
  UIPVictory* p = UISystem::instance().CreateAndGetUIPage<UIPVictory>("UIPage/");
  if (p) p->AnimationShow();
  return p;
}

void UIPVictory::HideIfShown() {
  if (auto* p = UISystem::instance().GetUIPage<UIPVictory>()) p->Hide();
}

void UIPVictory::OnShow() {
  // A page without the title object skips the text but keeps the sound.
  if (gameObject() && gameObject()->transform()->Find("Banner/TxtTitle")) pagewidgets::SetTextKey(gameObject(), "Banner/TxtTitle", "UIPVictory.title");
  MatchAudio::StopMusicFade();
  GameConfig::PlayGameSound("Marimba SHORT WIN", 0.f);
}
