/*
 * Decides when ads, the rating page and the reward chest may appear, from the client switches and
 * the player's counters. No ad network stands behind it: a rewarded video answers NoAd through its
 * callback and an interstitial reports false. The classes keep their state in statics, which the
 * reset registry clears through the Reset methods.
 */
#include <random>

#include "app/AdsMgr.h"
#include "app/KXAds.h"
#include "app/KXGame.h"
#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/GameConfig.h"
#include "match/MatchUtil.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPMain.h"
#include "screens/UISystem.h"

bool KXGameGates::WAS_SHOW_RATE_PATE = false;
int KXGameGates::RATE_PAGE_WIN_COUNT = 0;
int KXGameGates::CHEST_CHANCE_PERCENT = 0;
bool AdsMgr::s_Inited = false;
AdsMgr::OnAdShowCB AdsMgr::s_OnAdShow;
std::function<void()> KXAds::m_OnClickAd;
bool KXAds::s_SmallWindowShown = false;

namespace {
// The constructor runs during static initialisation, so the reset is registered before main
// starts.
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("AdServices", [] {
      KXGameGates::Reset();
      AdsMgr::Reset();
      KXAds::Reset();
    });
  }
} g_RegisterReset;
}  // namespace

// [SECTION] Gates

void KXGameGates::DoInit() {}

bool KXGameGates::CanShowVideoAd() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_SELF_VIDEO_AD) && UIPMain::IsPlayBtnVisiable();
}

bool KXGameGates::CanShowBannerAd() { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }

bool KXGameGates::isRewardedAdReady() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_REWARED_AD_BUTTON) && AdsMgr::isRewardedVideoLoaded();
}

// A threshold of 0, the value after a reset, switches the page off. With a threshold of 5, a
// player with 4 wins is refused and one with 5 passes.
bool KXGameGates::CanShowRatePage() {
  if (WAS_SHOW_RATE_PATE || PlayerMgr::instance().pIsRate()) return false;
  return RATE_PAGE_WIN_COUNT > 0 && PlayerMgr::instance().pWinCount() >= RATE_PAGE_WIN_COUNT;
}

bool KXGameGates::CanShowChestAfterGame() {
  // Tested before the draw, so no random number is used up when there is no ad to offer.
  if (!isRewardedAdReady()) return false;
  return match::RandInt(0, 100) < CHEST_CHANCE_PERCENT;
}

bool KXGameGates::CanShowGameOverAd() {
  // Play counts 0 to 3 are refused; 4 is the first that passes.
  return !UIPGameFinish::IS_WATCH_REWARD_AD && PlayerMgr::instance().pPlayCount() > 3;
}

void KXGameGates::ShowRewardedVideo(std::function<void(EAdRes)> onFinish) {
  // No network is loaded: the answer comes one frame later, as it would from a network.
  if (!onFinish) return;
  // The lambda keeps its own copy of the callback, because it runs after this call has returned.
  if (GameConfig::instance) {
    GameConfig::instance->DelayDo(1, [onFinish] { onFinish(EAdRes::NoAd); });
  } else {
    // Without a GameConfig nothing can delay the answer, so the callback runs before this function
    // returns.
    onFinish(EAdRes::NoAd);
  }
}

void KXGameGates::BeginUploadPlayerStatus(bool force) { KXGame::BeginUploadPlayerStatus(force); }

void KXGameGates::OnAdShow(int, int) {}

void KXGameGates::Reset() {
  WAS_SHOW_RATE_PATE = false;
  RATE_PAGE_WIN_COUNT = 0;
  CHEST_CHANCE_PERCENT = 0;
}

// [SECTION] Ad networks

void AdsMgr::DoInit(OnAdShowCB onAdShow) { s_OnAdShow = std::move(onAdShow); }

void AdsMgr::InitSDK(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&) {
  s_Inited = true;
  engine::Debug::Log("AdsMgr", "Ad networks started (none is part of this build)");
}

bool AdsMgr::ShowInterstitialAd(std::function<void()>) { return false; }

void AdsMgr::Reset() {
  s_Inited = false;
  s_OnAdShow = nullptr;
}

// [SECTION] Self-promotion ads

void KXAds::DoInit(int, int, int, int, bool) { s_SmallWindowShown = false; }

void KXAds::Reset() {
  m_OnClickAd = nullptr;
  s_SmallWindowShown = false;
}
