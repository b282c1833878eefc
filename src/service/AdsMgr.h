// AdsMgr: the paid advertising of the game through the two outside ad networks, Admob and
// UnityAds — rewarded videos, interstitials and the banner.
//
// A component on the persistent "[AdsMgr]" (DoInit). InitSDK starts the networks once (later
// calls do nothing). Each show picks one network at random, weighted by the service's numbers,
// among those with an ad loaded; ads reload after they were shown or failed; every started show
// is reported to the show callback; the outcome of a rewarded video reaches the caller one frame
// after the network's report, a Success sooner than REWARDED_AD_MIN_TIME after the start
// counting as Skip. Network callbacks arrive on the main thread. The static operations are the
// game's entry points and act on the instance (nothing happens before DoInit).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdmobNetwork.h"
#include "engine/ads/UnityAdsNetwork.h"
#include "engine/core/Component.h"
#include "service/EAdRes.h"

class AdsMgr : public engine::Component,
               public engine::IUnityAdsInitializationListener,
               public engine::IUnityAdsLoadListener,
               public engine::IUnityAdsShowListener {
 public:
  enum class EADType { Admob = 0, UnityAds = 1, AudienceNetwork = 2 };
  enum class EPlacementId { Interstitial = 0, Rewarded = 1, Banner = 2 };
  using OnAdShowCB = std::function<void(EPlacementId placementId, EADType adType)>;

  static std::string UNITYADS_INTERSTITIAL;
  static std::string UNITYADS_REWARDED;
  static int UnityAdsInterstitialWeight, AdmobInterstitialWeight;
  static int UnityAdsRewardedWeight, AdmobRewardedWeight;
  static double LAST_REWARDED_AD_BEGIN_TIME;
  static constexpr double REWARDED_AD_MIN_TIME = 3.0;

  static AdsMgr* instance;

  /// Creates "[AdsMgr]" once (kept across scene changes) and stores the show callback.
  static void DoInit(OnAdShowCB onAdShowCB);
  static void InitSDK(const std::string& unityAdsId, const std::string& admobInterstitialUnitId,
                      const std::string& admobRewardedUnitId, const std::string& facebookAdsId,
                      const std::string& admobBannerId);
  static void SetAdsWeight(int unityadsInterstitialWeight, int admobInterstitialWeight, int unityadsRewardedWeight,
                           int admobRewardedWeight);
  /// Shows a rewarded video, or reports Failed at once.
  static void ShowRewardedVideo(std::function<void(EAdRes)> onFinish);
  /// Shows an interstitial; whether one was started.
  static bool ShowInterstitialAd(std::function<void()> onAdClose = {});
  static void ShowBannerAd() {}
  static void HideBannerAd();
  /// Shows the banner view when it exists (the game service client's direct call).
  static void ShowBannerView();
  static bool isSDKInited() { return instance && instance->inited; }
  static bool isAdmobRewardedAdReady();
  static bool isAdmobInterstitialAdReady();
  static bool isUnityAdsRewardedAdReady();
  static bool isUnityAdsInterstitialAdReady();
  /// A rewarded video of either network is loaded.
  static bool isRewardedVideoLoaded() { return isAdmobRewardedAdReady() || isUnityAdsRewardedAdReady(); }

  /// The weighted choice: UnityAds when `draw` < w0 (its weight when loaded), else Admob; no
  /// choice (returns false) when both weights are 0. `draw` is uniform in [0, w0 + w1).
  static bool ChooseNetwork(int unityWeight, bool unityLoaded, int admobWeight, bool admobLoaded,
                            const std::function<int(int total)>& draw, EADType& chosen);

  static void Reset();

  // What the networks hand over (tests read them).
  std::shared_ptr<engine::AdmobRewardedAd> m_RewardedAd;
  std::shared_ptr<engine::AdmobInterstitialAd> m_InterstitialAd;
  std::shared_ptr<engine::AdmobBannerView> m_BannerAd;
  bool m_IsUnityAdsInterstitialLoaded = false;
  bool m_IsUnityAdsRewardedLoaded = false;
  std::function<void(EAdRes)> m_OnRewardVideoFinish;
  std::function<void()> m_OnInterstitialAdFinish;
  bool inited = false;
  std::string _unityAdsId, _admobUnitId, _admobRewardedUnitId, _facebookAdsId, _admobBannerId;
  OnAdShowCB m_OnAdShowCB;

  void OnDestroy() override;

  // UnityAds listener.
  void OnInitializationComplete() override;
  void OnInitializationFailed(engine::UnityAdsInitializationError error, const std::string& message) override;
  void OnUnityAdsAdLoaded(const std::string& placementId) override;
  void OnUnityAdsFailedToLoad(const std::string& placementId, engine::UnityAdsLoadError error,
                              const std::string& message) override;
  void OnUnityAdsShowFailure(const std::string& placementId, engine::UnityAdsShowError error,
                             const std::string& message) override;
  void OnUnityAdsShowStart(const std::string& placementId) override;
  void OnUnityAdsShowClick(const std::string& placementId) override;
  void OnUnityAdsShowComplete(const std::string& placementId, engine::UnityAdsShowCompletionState state) override;

 private:
  void StartSDK(const std::string& unityAdsId, const std::string& admobInterstitialUnitId,
                const std::string& admobRewardedUnitId, const std::string& facebookAdsId,
                const std::string& admobBannerId);
  void CreateRewardedAd();
  void CreateInterstitialAd();
  bool StartRewarded(EADType net);
  bool StartInterstitial(EADType net);
  int Draw(int total);
  void DelayFinishRewarded(EAdRes res);
  void DelayFinishInterstitial();
  engine::Routine CorFinishRewarded(EAdRes res, std::function<void(EAdRes)> cb);
  engine::Routine CorFinishInterstitial(std::function<void()> cb);
  engine::Routine CorReloadUnityAds(std::string placementId);
  double Now() const;
};
