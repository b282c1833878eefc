/*
 * Each answer is worked out afresh from the class-wide switch values, the profile and the hooks
 * the screens install, so it can change between two calls. The only state kept here is those hooks
 * and the flag for the rating prompt. Video and upload requests are passed straight on.
 */
#include "service/KXGameGates.h"

#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"
#include "service/AdsMgr.h"
#include "service/KXGame.h"

bool KXGameGates::WAS_SHOW_RATE_PATE = false;
std::function<bool()> KXGameGates::IsPlayBtnVisiable;
std::function<bool()> KXGameGates::IsWatchRewardAd;
std::function<bool()> KXGameGates::IsCharacterPanelShowing;
std::function<bool()> KXGameGates::IsModalPageOpen;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("KXGameGates", [] { KXGameGates::Reset(); });
  }
} g_RegisterReset;

// An unset hook answers no, so it never blocks a negated test; CanShowVideoAd, however, stays
// false until IsPlayBtnVisiable is installed.
bool Ask(const std::function<bool()>& query) { return query && query(); }
}  // namespace

void KXGameGates::DoInit() {}

bool KXGameGates::CanShowVideoAd() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_SELF_VIDEO_AD) &&
         !(KXGame::instance && KXGame::instance->m_DelayShowSelfAds) && !Ask(IsCharacterPanelShowing) &&
         !Ask(IsModalPageOpen) && Ask(IsPlayBtnVisiable);
}

bool KXGameGates::CanShowBannerAd() { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }

bool KXGameGates::isRewardedAdReady() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_REWARED_AD_BUTTON) && AdsMgr::isRewardedVideoLoaded();
}

// The wins > 0 test keeps the prompt closed while the threshold is still 0, which even a player
// without wins would meet. A threshold of 3 opens it from the third win on.
bool KXGameGates::CanShowRatePage() {
  if (WAS_SHOW_RATE_PATE || PlayerMgr::instance().pIsRate()) return false;
  const int wins = KXGame::GetSwitchNumber(ESwitchValueType::SHOW_RATE_WHEN_WIN_COUNT);
  return wins > 0 && PlayerMgr::instance().pWinCount() >= wins;
}

bool KXGameGates::CanShowChestAfterGame() {
  if (!isRewardedAdReady()) return false;
  engine::Engine* e = engine::Engine::Current();
  return e && e->random().Range(0, 100) < KXGame::GetSwitchNumber(ESwitchValueType::SHOW_CHEST_AFTER_GAME_ODDS);
}

// No switch is involved: a play count of 3 still answers no, 4 is the first to pass.
bool KXGameGates::CanShowGameOverAd() {
  return !Ask(IsWatchRewardAd) && PlayerMgr::instance().pPlayCount() > 3;
}

void KXGameGates::ShowRewardedVideo(std::function<void(EAdRes)> onFinish) {
  AdsMgr::ShowRewardedVideo(std::move(onFinish));
}

void KXGameGates::BeginUploadPlayerStatus(bool force) { KXGame::BeginUploadPlayerStatus(force); }

void KXGameGates::Reset() {
  WAS_SHOW_RATE_PATE = false;
  IsPlayBtnVisiable = nullptr;
  IsWatchRewardAd = nullptr;
  IsCharacterPanelShowing = nullptr;
  IsModalPageOpen = nullptr;
}
