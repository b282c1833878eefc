// AdmobNetwork: the desktop form of the ad network the game calls "Admob" — rewarded ads,
// interstitials and a banner view, each an object made for an ad-unit id.
//
// Ads are house ads of the studio (HouseAdView). Every callback is delivered on the main thread
// through the AdNetworkDriver, never from inside the call that caused it. Timing and failures
// follow AdBehaviour::For("admob") (build settings ads.admob.*). An object that was destroyed
// (or dropped by its owner) gets no further callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class AdmobNetwork {
 public:
  /// Starts the network (its completion is not reported); loads fail until it is started.
  static void Start();
  static bool started();
  static void Reset();
};

/// A rewarded ad for one unit id: load, ask whether loaded, show.
class AdmobRewardedAd : public std::enable_shared_from_this<AdmobRewardedAd> {
 public:
  explicit AdmobRewardedAd(std::string unitId) : m_UnitId(std::move(unitId)) {}
  static std::shared_ptr<AdmobRewardedAd> Create(std::string unitId) { return std::make_shared<AdmobRewardedAd>(std::move(unitId)); }

  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;
  std::function<void()> onAdOpening;
  std::function<void(const std::string& message)> onAdFailedToShow;
  std::function<void(double amount, const std::string& type)> onUserEarnedReward;
  std::function<void()> onAdClosed;

  void LoadAd();
  bool IsLoaded() const { return m_Loaded; }
  void Show();
  const std::string& unitId() const { return m_UnitId; }

 private:
  std::string m_UnitId;
  bool m_Loaded = false;
  bool m_Loading = false;
};

/// An interstitial for one unit id.
class AdmobInterstitialAd : public std::enable_shared_from_this<AdmobInterstitialAd> {
 public:
  explicit AdmobInterstitialAd(std::string unitId) : m_UnitId(std::move(unitId)) {}
  static std::shared_ptr<AdmobInterstitialAd> Create(std::string unitId) { return std::make_shared<AdmobInterstitialAd>(std::move(unitId)); }

  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;
  std::function<void()> onAdOpened;
  std::function<void()> onAdClosed;

  void LoadAd();
  bool IsLoaded() const { return m_Loaded && !m_Destroyed; }
  void Show();
  /// No callback follows; the object can not load again.
  void Destroy();
  bool destroyed() const { return m_Destroyed; }

 private:
  std::string m_UnitId;
  bool m_Loaded = false;
  bool m_Loading = false;
  bool m_Destroyed = false;
};

enum class AdmobBannerPosition { Top, Bottom };

/// A banner view of the standard size (320 x 50 units, drawn at twice that on the 720-wide
/// reference screen) at the top or bottom of the screen, shown once loaded until hidden.
class AdmobBannerView : public std::enable_shared_from_this<AdmobBannerView> {
 public:
  AdmobBannerView(std::string unitId, AdmobBannerPosition position) : m_UnitId(std::move(unitId)), m_Position(position) {}
  ~AdmobBannerView();
  static std::shared_ptr<AdmobBannerView> Create(std::string unitId, AdmobBannerPosition position) {
    return std::make_shared<AdmobBannerView>(std::move(unitId), position);
  }

  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;

  void LoadAd();
  void Show();
  void Hide();
  void Destroy();
  bool loaded() const { return m_Loaded; }
  /// Requested visible (it draws once loaded).
  bool shown() const { return m_Shown; }
  /// Drawn on screen right now.
  bool visible() const;

 private:
  void Apply();

  std::string m_UnitId;
  AdmobBannerPosition m_Position;
  bool m_Loaded = false;
  bool m_Loading = false;
  bool m_Shown = true;  // a banner view shows itself when its ad arrives
  bool m_Destroyed = false;
  Ref<GameObject> m_Object;
};

}  // namespace engine
