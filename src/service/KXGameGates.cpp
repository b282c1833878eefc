#include "service/KXGameGates.h"

#include "data/PlayerMgr.h"
#include "data/ProfileLinks.h"
#include "engine/core/Engine.h"
#include "service/AdsMgr.h"
#include "service/KXGame.h"

bool KXGameGates::WAS_SHOW_RATE_PATE = false;
int KXGameGates::RATE_PAGE_WIN_COUNT = 0;
int KXGameGates::CHEST_CHANCE_PERCENT = 0;
std::function<bool()> KXGameGates::IsPlayBtnVisiable;
std::function<bool()> KXGameGates::IsWatchRewardAd;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("KXGameGates", [] { KXGameGates::Reset(); });
  }
} g_RegisterReset;

bool Ask(const std::function<bool()>& query) { return query && query(); }
}  // namespace

void KXGameGates::DoInit() {}

bool KXGameGates::CanShowVideoAd() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_SELF_VIDEO_AD) && Ask(IsPlayBtnVisiable);
}

bool KXGameGates::CanShowBannerAd() { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }

bool KXGameGates::isRewardedAdReady() {
  return KXGame::GetSwitchBool(ESwitchValueType::SHOW_REWARED_AD_BUTTON) && AdsMgr::isRewardedVideoLoaded();
}

bool KXGameGates::CanShowRatePage() {
  if (WAS_SHOW_RATE_PATE || PlayerMgr::instance().pIsRate()) return false;
  return RATE_PAGE_WIN_COUNT > 0 && PlayerMgr::instance().pWinCount() >= RATE_PAGE_WIN_COUNT;
}

bool KXGameGates::CanShowChestAfterGame() {
  if (!isRewardedAdReady()) return false;
  engine::Engine* e = engine::Engine::current();
  return e && e->random().Range(0, 100) < CHEST_CHANCE_PERCENT;
}

bool KXGameGates::CanShowGameOverAd() {
  return !Ask(IsWatchRewardAd) && PlayerMgr::instance().pPlayCount() > 3;
}

void KXGameGates::ShowRewardedVideo(std::function<void(EAdRes)> onFinish) {
  // No network is loaded: the answer comes a little later, as it would from a network.
  if (!onFinish) return;
  if (ProfileLinks::DelayDo) {
    ProfileLinks::DelayDo(1, [onFinish] { onFinish(EAdRes::NoAd); });
  } else {
    onFinish(EAdRes::NoAd);
  }
}

void KXGameGates::BeginUploadPlayerStatus(bool force) { KXGame::BeginUploadPlayerStatus(force); }

void KXGameGates::OnAdShow(int, int) {}

void KXGameGates::Reset() {
  WAS_SHOW_RATE_PATE = false;
  RATE_PAGE_WIN_COUNT = 0;
  CHEST_CHANCE_PERCENT = 0;
  IsPlayBtnVisiable = nullptr;
  IsWatchRewardAd = nullptr;
}
