/*
 * Simulates an ad network on top of one process-wide state. Initialize has to succeed first; Load
 * then marks a placement as ready after a delay, and Show uses up that mark and opens a house ad
 * through the driver, turning the page's click and close hooks into listener calls. Results go
 * through Later, which queues them on the driver and drops a call whose listener died while it was
 * queued. Load does its own scheduling, since its state change must not depend on a listener.
 */
#include "engine/ads/UnityAdsNetwork.h"

#include <functional>
#include <set>

#include "engine/ads/AdBehaviour.h"
#include "engine/ads/AdNetworkDriver.h"
#include "engine/ads/HouseAdView.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr const char* kNetwork = "unityads";

struct State {
  bool initializing = false;
  bool initialized = false;
  std::string gameId;
  std::map<std::string, bool> loaded;   // placement -> an ad is ready
  std::set<std::string> loading;
  // Ids are kept instead of addresses because a new listener may be allocated where a destroyed
  // one stood.
  std::set<uint64_t> liveListeners;
  // Starts at 1, which leaves 0 free to stand for no listener in Load.
  uint64_t nextListener = 1;
};

State& S() {
  // Created on first use, so a listener that is itself a static object can register whatever the
  // initialization order. As its constructor finishes after this state's, the state is also
  // destroyed later than that listener.
  static State s;
  return s;
}

struct RegisterReset {
  RegisterReset() { ResetRegistry::Register("UnityAdsNetwork", [] { UnityAdsNetwork::Reset(); }); }
} g_RegisterReset;

/// Delivers `fn(listener)` later on the main thread, if the listener still exists then.
template <class L, class Fn>
void Later(L* listener, double delay, Fn fn) {
  AdNetworkDriver* d = AdNetworkDriver::Get();
  if (!d || !listener) return;
  // Read now, while the listener exists. When the queued call runs the pointer may dangle, so the
  // id is looked up before the pointer is dereferenced.
  const uint64_t id = listener->listenerId();
  d->Schedule(delay, [listener, id, fn = std::move(fn)]() mutable {
    if (S().liveListeners.count(id)) fn(*listener);
  });
}

}  // namespace

const char* ToString(UnityAdsInitializationError e) {
  switch (e) {
    case UnityAdsInitializationError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    case UnityAdsInitializationError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. Leaving out a
  // default case lets compilers warn when a new enumerator is not handled.
  return "?";
}
const char* ToString(UnityAdsLoadError e) {
  switch (e) {
    case UnityAdsLoadError::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
    case UnityAdsLoadError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    case UnityAdsLoadError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
    case UnityAdsLoadError::NO_FILL: return "NO_FILL";
    case UnityAdsLoadError::TIMEOUT: return "TIMEOUT";
  }
  return "?";
}
const char* ToString(UnityAdsShowError e) {
  switch (e) {
    case UnityAdsShowError::NOT_INITIALIZED: return "NOT_INITIALIZED";
    case UnityAdsShowError::NOT_READY: return "NOT_READY";
    case UnityAdsShowError::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
    case UnityAdsShowError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
    case UnityAdsShowError::ALREADY_SHOWING: return "ALREADY_SHOWING";
    case UnityAdsShowError::INTERNAL_ERROR: return "INTERNAL_ERROR";
  }
  return "?";
}
const char* ToString(UnityAdsShowCompletionState s) {
  switch (s) {
    case UnityAdsShowCompletionState::SKIPPED: return "SKIPPED";
    case UnityAdsShowCompletionState::COMPLETED: return "COMPLETED";
    case UnityAdsShowCompletionState::UNKNOWN: return "UNKNOWN";
  }
  return "?";
}

// The listener interfaces inherit this class virtually, so an object that implements several of
// them has a single id.
UnityAdsListener::UnityAdsListener() : m_Id(S().nextListener++) { S().liveListeners.insert(m_Id); }
UnityAdsListener::~UnityAdsListener() { S().liveListeners.erase(m_Id); }

void UnityAdsNetwork::Initialize(const std::string& gameId, bool /*testMode*/, IUnityAdsInitializationListener* listener) {
  State& s = S();
  // A repeated call during or after a successful start is ignored, and its listener hears nothing.
  // After a reported failure both flags are false, so another attempt is possible.
  if (s.initializing || s.initialized) return;
  s.initializing = true;
  s.gameId = gameId;
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  Later(listener, 0.5, [b, gameId](IUnityAdsInitializationListener& l) {
    // Both flags are updated before the listener is called, so it may retry from the failure
    // callback or call Load straight from the completion callback. An empty game id takes
    // precedence over the simulated failure.
    S().initializing = false;
    if (b.initFail || gameId.empty()) {
      l.OnInitializationFailed(gameId.empty() ? UnityAdsInitializationError::INVALID_ARGUMENT
                                              : UnityAdsInitializationError::INTERNAL_ERROR,
                               gameId.empty() ? "No game id" : "Simulated initialization failure");
      return;
    }
    S().initialized = true;
    l.OnInitializationComplete();
  });
}

bool UnityAdsNetwork::isInitialized() { return S().initialized; }
const std::string& UnityAdsNetwork::gameId() { return S().gameId; }

bool UnityAdsNetwork::isLoaded(const std::string& placementId) {
  // Uses find because operator[] would add an entry for each id merely asked about.
  auto it = S().loaded.find(placementId);
  return it != S().loaded.end() && it->second;
}

void UnityAdsNetwork::Load(const std::string& placementId, IUnityAdsLoadListener* listener) {
  // Checked before the id, so an empty id on an uninitialized network reports INITIALIZE_FAILED.
  if (!S().initialized) {
    Later(listener, 0, [placementId](IUnityAdsLoadListener& l) {
      l.OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::INITIALIZE_FAILED, "The network is not initialized");
    });
    return;
  }
  if (placementId.empty()) {
    Later(listener, 0, [](IUnityAdsLoadListener& l) {
      l.OnUnityAdsFailedToLoad("", UnityAdsLoadError::INVALID_ARGUMENT, "No placement id");
    });
    return;
  }
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  S().loading.insert(placementId);
  AdNetworkDriver* d = AdNetworkDriver::Get();
  // Drawn at call time, so the outcome follows the order of the Load calls and not the order in
  // which they finish.
  const double draw = d ? d->Draw() : 0.0;
  if (!d) return;
  // The placement's state changes whether or not the listener is still there to hear it.
  const uint64_t id = listener ? listener->listenerId() : 0;
  d->Schedule(b.loadSeconds, [listener, id, placementId, b, draw] {
    S().loading.erase(placementId);
    // With a fill of 0.8 a draw of 0.79 is filled and 0.8 is not. An unfilled or failed load
    // leaves the mark alone, so an ad that was ready before stays ready.
    const bool filled = !b.loadFail && draw < b.fill;
    if (filled) S().loaded[placementId] = true;
    if (!listener || !S().liveListeners.count(id)) return;
    if (b.loadFail) {
      listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::INTERNAL_ERROR, "Simulated load failure");
    } else if (!filled) {
      listener->OnUnityAdsFailedToLoad(placementId, UnityAdsLoadError::NO_FILL, "No fill for placement " + placementId);
    } else {
      listener->OnUnityAdsAdLoaded(placementId);
    }
  });
}

void UnityAdsNetwork::Show(const std::string& placementId, IUnityAdsShowListener* listener) {
  // Captures by reference because it is used only while Show runs; the inner lambda runs later and
  // therefore copies the id, error and message.
  auto fail = [&](UnityAdsShowError e, const std::string& msg) {
    Later(listener, 0, [placementId, e, msg](IUnityAdsShowListener& l) { l.OnUnityAdsShowFailure(placementId, e, msg); });
  };
  if (!S().initialized) return fail(UnityAdsShowError::NOT_INITIALIZED, "The network is not initialized");
  if (!isLoaded(placementId)) return fail(UnityAdsShowError::NOT_READY, "Placement " + placementId + " is not ready");
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  // Cleared before the remaining failures can occur, so after a simulated failure or a refused
  // view the placement has to be loaded again.
  S().loaded[placementId] = false;
  if (b.showFail) return fail(UnityAdsShowError::INTERNAL_ERROR, "Simulated show failure");
  AdNetworkDriver* d = AdNetworkDriver::Get();
  if (!d) return;
  HouseAdRequest req;
  // The match is case-sensitive: "Rewarded_Main" is rewarded, "rewarded_main" is an interstitial.
  // No onReward is set, since the outcome is reported through the completion state.
  req.rewarded = placementId.find("Rewarded") != std::string::npos;
  req.videoSeconds = b.videoSeconds;
  req.closeSeconds = b.closeSeconds;
  req.onClick = [listener, placementId] {
    Later(listener, 0, [placementId](IUnityAdsShowListener& l) { l.OnUnityAdsShowClick(placementId); });
  };
  const bool rewarded = req.rewarded;
  req.onClose = [listener, placementId, b, rewarded](bool watched) {
    // An interstitial counts as completed however it was closed; a rewarded video closed before
    // its countdown ended counts as skipped. The configured completion below overrides either
    // result.
    UnityAdsShowCompletionState state = watched || !rewarded ? UnityAdsShowCompletionState::COMPLETED
                                                             : UnityAdsShowCompletionState::SKIPPED;
    if (b.completion == AdCompletion::Completed) state = UnityAdsShowCompletionState::COMPLETED;
    if (b.completion == AdCompletion::Skipped) state = UnityAdsShowCompletionState::SKIPPED;
    if (b.completion == AdCompletion::Unknown) state = UnityAdsShowCompletionState::UNKNOWN;
    Later(listener, 0, [placementId, state](IUnityAdsShowListener& l) { l.OnUnityAdsShowComplete(placementId, state); });
  };
  if (!d->OpenView(std::move(req))) return fail(UnityAdsShowError::ALREADY_SHOWING, "Another ad is showing");
  Later(listener, 0, [placementId](IUnityAdsShowListener& l) { l.OnUnityAdsShowStart(placementId); });
}

void UnityAdsNetwork::Reset() {
  // The live ids and the id counter are kept: listeners that still exist would otherwise get no
  // more calls, and ids could repeat.
  State& s = S();
  s.initializing = s.initialized = false;
  s.gameId.clear();
  s.loaded.clear();
  s.loading.clear();
}

}  // namespace engine
