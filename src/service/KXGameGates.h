// KXGameGates: the yes/no questions the match and the pages ask the game service client —
// may a video ad, the banner, the rating prompt, the chest or the game-over interstitial show,
// is a rewarded video ready — answered from the remote switches (KXGame) and the profile, and
// the rewarded-video request whose outcome arrives one frame later.
//
// Until switch values arrive every gate that needs one is closed. The pages' answers come
// through hooks the screens install (unset reads as no / not showing).
#pragma once

#include <functional>

#include "service/EAdRes.h"

class KXGameGates {
 public:
  /// The rating prompt was shown in this run.
  static bool WAS_SHOW_RATE_PATE;
  /// The pages' answers, installed by them at start-up (unset reads as no): is the main page's
  /// play button showing, was the result page's reward video watched.
  static std::function<bool()> IsPlayBtnVisiable;
  static std::function<bool()> IsWatchRewardAd;
  /// Is the main page showing its character panel; is a modal page open.
  static std::function<bool()> IsCharacterPanelShowing;
  static std::function<bool()> IsModalPageOpen;

  static void DoInit();
  static bool CanShowVideoAd();
  static bool CanShowBannerAd();
  static bool isRewardedAdReady();
  static bool CanShowRatePage();
  static bool CanShowChestAfterGame();
  static bool CanShowGameOverAd();
  /// Shows a rewarded video through the ad manager; `onFinish` gets the outcome one frame after
  /// the network reports it, or Failed at once when no video can start.
  static void ShowRewardedVideo(std::function<void(EAdRes)> onFinish);
  static void BeginUploadPlayerStatus(bool force);
  static void Reset();
};
