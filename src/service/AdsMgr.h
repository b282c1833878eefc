// AdsMgr: the manager of the two outside ad networks, as far as the match uses it. No network
// SDK is part of this build: interstitials are never shown and rewarded videos answer NoAd.
#pragma once

#include <functional>
#include <string>

class AdsMgr {
 public:
  using OnAdShowCB = std::function<void(int placementId, int adType)>;
  static void DoInit(OnAdShowCB onAdShow);
  /// Starts the networks with their ids (called 5 s after start-up).
  static void InitSDK(const std::string& unityAdsId, const std::string& admobInterstitialUnitId,
                      const std::string& admobRewardedUnitId, const std::string& facebookAdsId,
                      const std::string& admobBannerId);
  static bool isSDKInited() { return s_Inited; }
  /// True when an interstitial was shown (never without a network).
  static bool ShowInterstitialAd(std::function<void()> onClose = {});
  static void ShowBannerAd() {}
  static bool isRewardedVideoLoaded() { return false; }
  static void Reset();

 private:
  static bool s_Inited;
  static OnAdShowCB s_OnAdShow;
};
