/*
 * Connects the match code and the game service to the concrete pages. The ScreenMatchPages methods
 * forward a request to the page or overlay that answers it; the line and buff calls go through
 * MainIfShown first and are dropped while the main page is missing or invisible. InstallScreens
 * registers one ScreenMatchPages object with MatchPages and fills the callback slots of the gates,
 * the game service, UIPMain and UISystem. Those callbacks read the page state when they are
 * called, not when they are installed.
 */
#include "screens/ScreenMatchPages.h"

#include "match/GameConfig.h"
#include "screens/UIPMain.h"

#include "screens/UIDeadSoul.h"
#include "screens/UIFlyCoinEffect.h"
#include "screens/UIGetCoinEffect.h"
#include "screens/UIKickAssTip.h"
#include "screens/UIKillOneTip.h"
#include "screens/UIPVictory.h"
#include "screens/UIPTip.h"
#include "screens/UIPRate.h"
#include "screens/UICountry.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPMain.h"
#include "screens/UIPPause.h"
#include "screens/UIPSettings.h"
#include "screens/UIPUpgrade.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UISystem.h"

MatchMainPage* ScreenMatchPages::ShowMainPage() { return UIPMain::CreateAndShow(); }
void ScreenMatchPages::ShowTip() { UIPTip::CreateAndShow(); }
bool ScreenMatchPages::TipExists() { return UIPTip::Exists(); }
void ScreenMatchPages::ShowWithLost(int rank, int kill, int coin, const std::string& killBy) {
  UIPGameFinish::ShowWithLost(rank, kill, coin, killBy);
}
void ScreenMatchPages::ShowWithWin(int rank, int kill, int coin) { UIPGameFinish::ShowWithWin(rank, kill, coin); }
void ScreenMatchPages::ShowVictory() { UIPVictory::CreateAndShow(); }
void ScreenMatchPages::HideVictory() { UIPVictory::HideIfShown(); }
void ScreenMatchPages::ShowRatePage() { UIPRate::CreateAndShowWithAnimation(); }
// Hands on the effect's own constant (1.5 s), so a caller that waits for the landing stays in step
// if the flight time changes.
float ScreenMatchPages::CoinFlyTime() const { return UIFlyCoinEffect::FLY_TIME; }

engine::Component* ScreenMatchPages::ShowKickAssTip(engine::GameObject* root, const engine::Vector3& offset) {
  return UIKickAssTip::ShowKickAssTip(root, offset);
}
void ScreenMatchPages::ResetKickAssTip(engine::Component& tip) {
  // ShowKickAssTip hands the tip out as a plain Component, so its type is recovered here; for a
  // component of another type the cast gives null and nothing is reset.
  if (auto* kick = dynamic_cast<UIKickAssTip*>(&tip)) kick->ResetDuration();
}
void ScreenMatchPages::ShowKillOneTip(engine::GameObject* root, const engine::Vector3& offset, int number) {
  UIKillOneTip::Create(root, offset, number);
}
// The returned marker can be dropped because it destroys itself when its sequence completes; the
// coin effect below does the same when it arrives.
void ScreenMatchPages::ShowDeadSoulTip(const engine::Vector3& worldPos) { UIDeadSoul::ShowDeadSoulTip(worldPos); }
void ScreenMatchPages::ShowGetCoinEffect(int coin, const engine::Vector3& worldPos, engine::GameObject* follow) {
  UIGetCoinEffect::Create(coin, worldPos, follow);
}
namespace {
UIPMain* MainIfShown() {
  // The existence test comes first, so instance() is reached only once there is a UI system. A
  // page that exists but is not visible counts as absent below.
  UIPMain* main = UISystem::isInstanceExist() ? UISystem::instance().GetUIPage<UIPMain>() : nullptr;
  return main && main->pVisible() ? main : nullptr;
}
}  // namespace

void ScreenMatchPages::ShowBotJoined(const std::string& name) {
  // The text is built only when there is a page to take it; otherwise the message is lost, not
  // queued for later.
  if (UIPMain* main = MainIfShown()) main->PushLine(GameConfig::GetString("UIPGame.bot_joined", {name}));
}

void ScreenMatchPages::ShowStageShrinking() {
  if (UIPMain* main = MainIfShown()) main->PushLine(GameConfig::GetString("UIPGame.stage_shrink"));
}

void ScreenMatchPages::ShowPlayerBuff(const std::string& type, float duration) {
  if (UIPMain* main = MainIfShown()) main->ShowBuff(type, duration);
}

void ScreenMatchPages::HidePlayerBuff() {
  if (UIPMain* main = MainIfShown()) main->HideBuff();
}

engine::Component* ScreenMatchPages::ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& name,
                                                        const engine::Vector3& offset) {
  return UICountry::ShowCountryAndName(root, name, offset);
}

void InstallScreens() {
  // Static, because its address is handed to Install and must stay valid after this function
  // returns.
  static ScreenMatchPages pages;
  MatchPages::Install(&pages);
  KXGameGates::IsPlayBtnVisiable = [] { return UIPMain::IsPlayBtnVisiable(); };
  KXGameGates::IsWatchRewardAd = [] { return UIPGameFinish::IS_WATCH_REWARD_AD; };
  KXGameGates::IsModalPageOpen = [] { return UISystem::pPageController().GetModalPageCnt() > 0; };
  UIPMain::OpenSettingsPage = [] { UIPSettings::CreateAndShow(); };
  KXGame::ShowUpgradePage = [](bool force, const std::string& url) { UIPUpgrade::ShowWithData(force, url); };
  KXGameGates::IsCharacterPanelShowing = [] { return UIPMain::IS_ON_CHOOSE_CHARACTER; };
#ifndef __ANDROID__
  // On desktop the back key that closes no page pauses a running match.
  UISystem::OnBackKeyUnhandled = [] { UIPPause::PauseMatch(); };
  // A pad's Start pauses a running match and, paused, goes back the way the back key does.
  UISystem::OnStartKey = [] {
    // While paused the result is HandleBackKey's own; otherwise it is true only when PauseMatch
    // returns non-null.
    if (UIPPause::Shown()) return UISystem::instance().HandleBackKey();
    return UIPPause::PauseMatch() != nullptr;
  };
#endif
  // While the player's ball is in a running, unpaused match the arrow keys and the stick steer;
  // otherwise (menu, result, pause) they move the key ring between the pages' buttons.
  UISystem::KeysSteerMatch = [] { return UIPPause::CanPause() && !UIPPause::Shown(); };
}
