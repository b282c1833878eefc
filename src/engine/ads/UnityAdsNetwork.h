// UnityAdsNetwork: the desktop form of the ad network the game calls "UnityAds" — placements
// loaded and shown by id, results reported to listener objects.
//
// A placement whose id contains "Rewarded" shows a rewarded video, any other an interstitial.
// Ads are house ads of the studio (HouseAdView). Every callback is delivered on the main thread
// through the AdNetworkDriver, never from inside the call that caused it; a listener that has
// been destroyed is skipped. Timing and failures follow AdBehaviour::For("unityads")
// (build settings ads.unityads.*).
#pragma once

#include <map>
#include <string>

namespace engine {

enum class UnityAdsInitializationError { INTERNAL_ERROR, INVALID_ARGUMENT };
enum class UnityAdsLoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class UnityAdsShowError { NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INVALID_ARGUMENT, ALREADY_SHOWING, INTERNAL_ERROR };
enum class UnityAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

const char* ToString(UnityAdsInitializationError e);
const char* ToString(UnityAdsLoadError e);
const char* ToString(UnityAdsShowError e);
const char* ToString(UnityAdsShowCompletionState s);

/// Base of the listeners: while an object lives the network may call it; its destructor
/// withdraws it from every pending callback.
class UnityAdsListener {
 public:
  UnityAdsListener();
  virtual ~UnityAdsListener();
  UnityAdsListener(const UnityAdsListener&) = delete;
  UnityAdsListener& operator=(const UnityAdsListener&) = delete;
  uint64_t listenerId() const { return m_Id; }

 private:
  uint64_t m_Id;
};

class IUnityAdsInitializationListener : public virtual UnityAdsListener {
 public:
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) = 0;
};

class IUnityAdsLoadListener : public virtual UnityAdsListener {
 public:
  virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error, const std::string& message) = 0;
};

class IUnityAdsShowListener : public virtual UnityAdsListener {
 public:
  virtual void OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError error, const std::string& message) = 0;
  virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowComplete(const std::string& placementId, UnityAdsShowCompletionState state) = 0;
};

class UnityAdsNetwork {
 public:
  static void Initialize(const std::string& gameId, bool testMode, IUnityAdsInitializationListener* listener);
  static bool isInitialized();
  static void Load(const std::string& placementId, IUnityAdsLoadListener* listener);
  static void Show(const std::string& placementId, IUnityAdsShowListener* listener);
  /// Whether the placement has an ad loaded and not yet shown.
  static bool isLoaded(const std::string& placementId);
  static const std::string& gameId();
  static void Reset();
};

}  // namespace engine
