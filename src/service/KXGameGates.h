// KXGameGates: the yes/no questions the match and the pages ask the game service client —
// may a video ad, the banner, the rating prompt, the chest or the game-over interstitial show,
// is a rewarded video ready — answered from the remote switches (KXGame) and the profile, and
// the rewarded-video request whose outcome arrives one frame later.
//
// A small first form: the game service work (switch numbers, newbie delay, the connection)
// completes these in KXGame. Until switch values arrive every gate that needs one is closed.
#pragma once

#include <functional>

enum class EAdRes { Success = 0, Skip = 1, Failed = 2, NoAd = 3 };

class KXGameGates {
 public:
  /// The rating prompt was shown in this run.
  static bool WAS_SHOW_RATE_PATE;
  /// Remote numbers: 3 wins before the rating prompt, 4 the chest chance in percent.
  static int RATE_PAGE_WIN_COUNT;
  static int CHEST_CHANCE_PERCENT;

  /// The pages' answers, installed by them at start-up (unset reads as no): is the main page's
  /// play button showing, was the result page's reward video watched.
  static std::function<bool()> IsPlayBtnVisiable;
  static std::function<bool()> IsWatchRewardAd;

  static void DoInit();
  static bool CanShowVideoAd();
  static bool CanShowBannerAd();
  static bool isRewardedAdReady();
  static bool CanShowRatePage();
  static bool CanShowChestAfterGame();
  static bool CanShowGameOverAd();
  /// Shows a rewarded video through the ad manager; `onFinish` gets the outcome a little later
  /// (through the profile's delayed call, at once when none is installed).
  static void ShowRewardedVideo(std::function<void(EAdRes)> onFinish);
  static void BeginUploadPlayerStatus(bool force);
  static void OnAdShow(int placementId, int adType);
  static void Reset();
};
