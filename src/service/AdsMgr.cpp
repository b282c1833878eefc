/*
 * Picks an ad network for each show, starts it and carries its outcome back to the caller. DoInit
 * must come first, then InitSDK, which registers this component as the UnityAds listener and
 * creates the Admob ads. A show stores the caller's callback, draws a network among the loaded
 * ones and starts it; the network's event then moves the callback into a routine that calls it a
 * frame later. Rewarded videos and interstitials each have one pending callback, whichever network
 * plays. UnityAds readiness is kept in two flags set by events, while Admob readiness is asked
 * from the ad object.
 */
#include "service/AdsMgr.h"

#include <string>

#include "engine/ads/AdNetworkDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// Reset repeats these start values, so a change here needs the same change there, or a reset
// brings the old value back.
std::string AdsMgr::UNITYADS_INTERSTITIAL = "Android_Interstitial";
std::string AdsMgr::UNITYADS_REWARDED = "Android_Rewarded";
int AdsMgr::UnityAdsInterstitialWeight = 10;
int AdsMgr::AdmobInterstitialWeight = 10;
int AdsMgr::UnityAdsRewardedWeight = 10;
int AdsMgr::AdmobRewardedWeight = 10;
double AdsMgr::LAST_REWARDED_AD_BEGIN_TIME = 0;
AdsMgr* AdsMgr::instance = nullptr;

namespace {

constexpr const char* kTag = "AdsMgr";

struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("AdsMgr", [] { AdsMgr::Reset(); }); }
} g_RegisterReset;

void Log(const std::string& text) { engine::Debug::Log(kTag, text); }

// Whole amounts lose their decimals: 10.0 gives "10", while 2.5 goes through std::to_string and
// gives "2.500000".
std::string AmountText(double amount) {
  const long long whole = static_cast<long long>(amount);
  return static_cast<double>(whole) == amount ? std::to_string(whole) : std::to_string(amount);
}

}  // namespace

// [SECTION] Start-up

void AdsMgr::DoInit(OnAdShowCB onAdShowCB) {
  // A second call leaves the first component and its callback in place; the new callback is
  // dropped.
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    engine::Debug::LogError(kTag, "DoInit without a running engine");
    return;
  }
  engine::GameObject* go = e->CreateGameObject("[AdsMgr]");
  e->DontDestroyOnLoad(go);
  instance = go->AddComponent<AdsMgr>();
  instance->m_OnAdShowCB = std::move(onAdShowCB);
}

void AdsMgr::OnDestroy() {
  // Only the current instance clears the pointer, so destroying an older component can't wipe out
  // a newer one.
  if (instance == this) instance = nullptr;
}

void AdsMgr::Reset() {
  UNITYADS_INTERSTITIAL = "Android_Interstitial";
  UNITYADS_REWARDED = "Android_Rewarded";
  UnityAdsInterstitialWeight = AdmobInterstitialWeight = 10;
  UnityAdsRewardedWeight = AdmobRewardedWeight = 10;
  LAST_REWARDED_AD_BEGIN_TIME = 0;
  instance = nullptr;
}

void AdsMgr::InitSDK(const std::string& unityAdsId, const std::string& admobInterstitialUnitId,
                     const std::string& admobRewardedUnitId, const std::string& facebookAdsId,
                     const std::string& admobBannerId) {
  if (!instance || instance->inited) return;
  instance->StartSDK(unityAdsId, admobInterstitialUnitId, admobRewardedUnitId, facebookAdsId, admobBannerId);
}

void AdsMgr::StartSDK(const std::string& unityAdsId, const std::string& admobInterstitialUnitId,
                      const std::string& admobRewardedUnitId, const std::string& facebookAdsId,
                      const std::string& admobBannerId) {
  inited = true;
  _unityAdsId = unityAdsId;
  _admobUnitId = admobInterstitialUnitId;
  _admobRewardedUnitId = admobRewardedUnitId;
  _facebookAdsId = facebookAdsId;
  _admobBannerId = admobBannerId;
  // UnityAds ads are requested only when OnInitializationComplete arrives, whereas the Admob ads
  // below are created right away.
  engine::UnityAdsNetwork::Initialize(unityAdsId, false, this);
  engine::AdmobNetwork::Start();
  CreateRewardedAd();
  CreateInterstitialAd();
  if (!admobBannerId.empty()) {
    if (m_BannerAd) m_BannerAd->Destroy();
    m_BannerAd = engine::AdmobBannerView::Create(admobBannerId, engine::AdmobBannerPosition::Bottom);
    m_BannerAd->LoadAd();
  }
}

void AdsMgr::SetAdsWeight(int unityadsInterstitialWeight, int admobInterstitialWeight, int unityadsRewardedWeight,
                          int admobRewardedWeight) {
  UnityAdsInterstitialWeight = unityadsInterstitialWeight;
  AdmobInterstitialWeight = admobInterstitialWeight;
  UnityAdsRewardedWeight = unityadsRewardedWeight;
  AdmobRewardedWeight = admobRewardedWeight;
}

// Replaces the rewarded ad and wires its events; onAdClosed calls this again because an Admob
// rewarded ad is good for one show only.
void AdsMgr::CreateRewardedAd() {
  m_RewardedAd = engine::AdmobRewardedAd::Create(_admobRewardedUnitId);
  m_RewardedAd->onAdLoaded = [] { Log("HandleRewardedAdLoaded event received"); };
  m_RewardedAd->onAdFailedToLoad = [](const std::string& m) {
    Log("HandleRewardedAdFailedToLoad event received with message: " + m);
  };
  m_RewardedAd->onAdOpening = [] { Log("HandleRewardedAdOpening event received"); };
  m_RewardedAd->onAdFailedToShow = [this](const std::string& m) {
    Log("HandleRewardedAdFailedToShow event received with message: " + m);
    DelayFinishRewarded(EAdRes::Failed);
  };
  // When the reward comes before the close, this takes the callback away, so the check in
  // onAdClosed finds none and sends no Skip after the Success.
  m_RewardedAd->onUserEarnedReward = [this](double amount, const std::string& type) {
    Log("HandleRewardedAdRewarded event received for " + AmountText(amount) + " " + type);
    DelayFinishRewarded(EAdRes::Success);
  };
  m_RewardedAd->onAdClosed = [this] {
    Log("HandleRewardedAdClosed event received");
    // Closed without a reward: the caller still hears an outcome (Skip), so a page waiting
    // for it never waits forever.
    if (m_OnRewardVideoFinish) DelayFinishRewarded(EAdRes::Skip);
    CreateRewardedAd();
  };
  // LoadAd isn't reached without a unit id; calling the handler by hand puts the reason in the log
  // as for a failed load.
  if (_admobRewardedUnitId.empty()) {
    m_RewardedAd->onAdFailedToLoad("no rewarded unit id");
    return;
  }
  m_RewardedAd->LoadAd();
}

void AdsMgr::CreateInterstitialAd() {
  if (m_InterstitialAd) m_InterstitialAd->Destroy();
  m_InterstitialAd.reset();
  // An empty unit id leaves the pointer null, so isAdmobInterstitialAdReady stays false and only
  // UnityAds can be drawn.
  if (_admobUnitId.empty()) return;
  m_InterstitialAd = engine::AdmobInterstitialAd::Create(_admobUnitId);
  m_InterstitialAd->onAdLoaded = [] { Log("HandleAdLoaded event received"); };
  m_InterstitialAd->onAdFailedToLoad = [](const std::string& m) {
    Log("HandleFailedToReceiveAd event received with message: " + m);
  };
  m_InterstitialAd->onAdOpened = [] { Log("HandleAdOpened event received"); };
  m_InterstitialAd->onAdClosed = [this] {
    Log("HandleAdClosed event received");
    CreateInterstitialAd();
    DelayFinishInterstitial();
  };
  m_InterstitialAd->LoadAd();
}

// [SECTION] Loaded states

bool AdsMgr::isAdmobRewardedAdReady() { return instance && instance->m_RewardedAd && instance->m_RewardedAd->IsLoaded(); }
bool AdsMgr::isAdmobInterstitialAdReady() {
  return instance && instance->m_InterstitialAd && instance->m_InterstitialAd->IsLoaded();
}
bool AdsMgr::isUnityAdsRewardedAdReady() { return instance && instance->m_IsUnityAdsRewardedLoaded; }
bool AdsMgr::isUnityAdsInterstitialAdReady() { return instance && instance->m_IsUnityAdsInterstitialLoaded; }

// [SECTION] Showing

bool AdsMgr::ChooseNetwork(int unityWeight, bool unityLoaded, int admobWeight, bool admobLoaded,
                           const std::function<int(int)>& draw, EADType& chosen) {
  // A network without a loaded ad gets weight 0 and can't be drawn. With weights 10 and 10 and
  // both loaded, draws 0 to 9 mean UnityAds and 10 to 19 Admob; with only Admob loaded w0 is 0, so
  // no draw is below it.
  const int w0 = unityLoaded ? unityWeight : 0;
  const int w1 = admobLoaded ? admobWeight : 0;
  if (w0 + w1 <= 0) return false;
  const int r = draw(w0 + w1);
  chosen = r < w0 ? EADType::UnityAds : EADType::Admob;
  return true;
}

// Turns the driver's fraction into a whole number from 0 to total - 1: 0.5 of 20 gives 10. A
// fraction of 1.0 would give 20, so the last line brings it down to 19. Without a driver the
// result is 0, which picks UnityAds whenever its weight counts.
int AdsMgr::Draw(int total) {
  engine::AdNetworkDriver* d = engine::AdNetworkDriver::Get();
  const double u = d ? d->Draw() : 0.0;
  const int r = static_cast<int>(u * total);
  return r < total ? r : total - 1;
}

double AdsMgr::Now() const { return engine().time().realtimeSinceStartup(); }

void AdsMgr::ShowRewardedVideo(std::function<void(EAdRes)> onFinish) {
  if (!instance) {
    if (onFinish) onFinish(EAdRes::Failed);
    return;
  }
  AdsMgr& m = *instance;
  // Stored before the start so that an outcome reported from inside Show finds it, and copied
  // because the failing path below still calls onFinish, there without the frame's delay.
  m.m_OnRewardVideoFinish = onFinish;
  EADType net{};
  const bool choice = ChooseNetwork(UnityAdsRewardedWeight, m.m_IsUnityAdsRewardedLoaded, AdmobRewardedWeight,
                                    isAdmobRewardedAdReady(), [&m](int t) { return m.Draw(t); }, net);
  if (choice && m.StartRewarded(net)) return;
  m.m_OnRewardVideoFinish = nullptr;
  if (onFinish) onFinish(EAdRes::Failed);
}

bool AdsMgr::StartRewarded(EADType net) {
  if (net == EADType::UnityAds) {
    if (!m_IsUnityAdsRewardedLoaded) return false;
    if (m_OnAdShowCB) m_OnAdShowCB(EPlacementId::Rewarded, EADType::UnityAds);
    // Taken after the show callback and right before Show, so the time the callback needs doesn't
    // count towards REWARDED_AD_MIN_TIME.
    LAST_REWARDED_AD_BEGIN_TIME = Now();
    engine::UnityAdsNetwork::Show(UNITYADS_REWARDED, this);
    return true;
  }
  if (!m_RewardedAd || !m_RewardedAd->IsLoaded()) return false;
  if (m_OnAdShowCB) m_OnAdShowCB(EPlacementId::Rewarded, EADType::Admob);
  LAST_REWARDED_AD_BEGIN_TIME = Now();
  m_RewardedAd->Show();
  return true;
}

bool AdsMgr::ShowInterstitialAd(std::function<void()> onAdClose) {
  if (!instance) return false;
  AdsMgr& m = *instance;
  EADType net{};
  if (!ChooseNetwork(UnityAdsInterstitialWeight, m.m_IsUnityAdsInterstitialLoaded, AdmobInterstitialWeight,
                     isAdmobInterstitialAdReady(), [&m](int t) { return m.Draw(t); }, net)) {
    // onAdClose is not called when no network could be drawn; the caller has to go on by itself.
    return false;
  }
  m.m_OnInterstitialAdFinish = std::move(onAdClose);
  return m.StartInterstitial(net);
}

bool AdsMgr::StartInterstitial(EADType net) {
  if (net == EADType::UnityAds) {
    if (!m_IsUnityAdsInterstitialLoaded) return false;
    if (m_OnAdShowCB) m_OnAdShowCB(EPlacementId::Interstitial, EADType::UnityAds);
    engine::UnityAdsNetwork::Show(UNITYADS_INTERSTITIAL, this);
    return true;
  }
  if (!isAdmobInterstitialAdReady()) return false;
  if (m_OnAdShowCB) m_OnAdShowCB(EPlacementId::Interstitial, EADType::Admob);
  m_InterstitialAd->Show();
  return true;
}

void AdsMgr::HideBannerAd() {
  if (instance && instance->m_BannerAd) instance->m_BannerAd->Hide();
}

void AdsMgr::ShowBannerView() {
  if (instance && instance->m_BannerAd) instance->m_BannerAd->Show();
}

// [SECTION] Delayed finish

void AdsMgr::DelayFinishRewarded(EAdRes res) {
  // The callback leaves the member at once, so a video requested during the waiting frame can
  // store its own without mixing the two. The explicit null is needed because a moved-from
  // std::function may still hold something.
  auto cb = std::move(m_OnRewardVideoFinish);
  m_OnRewardVideoFinish = nullptr;
  StartRoutine(CorFinishRewarded(res, std::move(cb)));
}

engine::Routine AdsMgr::CorFinishRewarded(EAdRes res, std::function<void(EAdRes)> cb) {
  co_await engine::WaitFrame{};
  // Started at 100.0, a Success that reaches this line at 102.5 becomes Skip, and at 103.0 it
  // stays Success. Skip and Failed pass unchanged.
  if (res == EAdRes::Success && Now() - LAST_REWARDED_AD_BEGIN_TIME < REWARDED_AD_MIN_TIME) res = EAdRes::Skip;
  if (cb) cb(res);
}

void AdsMgr::DelayFinishInterstitial() {
  if (!m_OnInterstitialAdFinish) return;
  auto cb = std::move(m_OnInterstitialAdFinish);
  m_OnInterstitialAdFinish = nullptr;
  StartRoutine(CorFinishInterstitial(std::move(cb)));
}

engine::Routine AdsMgr::CorFinishInterstitial(std::function<void()> cb) {
  co_await engine::WaitFrame{};
  if (cb) cb();
}

// [SECTION] UnityAds events

void AdsMgr::OnInitializationComplete() {
  Log("UnityAds OnInitializationComplete");
  m_IsUnityAdsInterstitialLoaded = false;
  m_IsUnityAdsRewardedLoaded = false;
  engine::UnityAdsNetwork::Load(UNITYADS_INTERSTITIAL, this);
  engine::UnityAdsNetwork::Load(UNITYADS_REWARDED, this);
}

void AdsMgr::OnInitializationFailed(engine::UnityAdsInitializationError error, const std::string& message) {
  Log(std::string("UnityAds OnInitializationFailed error=") + engine::ToString(error) + " message=" + message);
}

void AdsMgr::OnUnityAdsAdLoaded(const std::string& placementId) {
  Log("UnityAds OnUnityAdsAdLoaded placementId=" + placementId);
  if (placementId == UNITYADS_INTERSTITIAL) m_IsUnityAdsInterstitialLoaded = true;
  if (placementId == UNITYADS_REWARDED) m_IsUnityAdsRewardedLoaded = true;
}

void AdsMgr::OnUnityAdsFailedToLoad(const std::string& placementId, engine::UnityAdsLoadError error,
                                    const std::string& message) {
  Log("UnityAds OnUnityAdsFailedToLoad placementId=" + placementId + " error=" + engine::ToString(error) +
      " message=" + message);
  // If the new attempt fails too, it comes back here, so attempts go on about 10 seconds apart
  // until one succeeds.
  StartRoutine(CorReloadUnityAds(placementId));
}

// The id is taken by value because the routine outlives the event's reference across the wait.
engine::Routine AdsMgr::CorReloadUnityAds(std::string placementId) {
  co_await engine::WaitRealtime{10.f};
  if (placementId == UNITYADS_INTERSTITIAL) m_IsUnityAdsInterstitialLoaded = false;
  if (placementId == UNITYADS_REWARDED) m_IsUnityAdsRewardedLoaded = false;
  engine::UnityAdsNetwork::Load(placementId, this);
}

void AdsMgr::OnUnityAdsShowFailure(const std::string& placementId, engine::UnityAdsShowError error,
                                   const std::string& message) {
  Log("UnityAds OnUnityAdsShowFailure placementId=" + placementId + " error=" + engine::ToString(error) +
      " message=" + message);
  if (placementId == UNITYADS_INTERSTITIAL) m_IsUnityAdsInterstitialLoaded = false;
  if (placementId == UNITYADS_REWARDED) m_IsUnityAdsRewardedLoaded = false;
}

void AdsMgr::OnUnityAdsShowStart(const std::string& placementId) {
  Log("UnityAds OnUnityAdsShowStart placementId=" + placementId);
}

void AdsMgr::OnUnityAdsShowClick(const std::string& placementId) {
  Log("UnityAds OnUnityAdsShowClick placementId=" + placementId);
}

void AdsMgr::OnUnityAdsShowComplete(const std::string& placementId, engine::UnityAdsShowCompletionState state) {
  Log("UnityAds OnUnityAdsShowComplete placementId=" + placementId + " res=" + engine::ToString(state));
  if (placementId == UNITYADS_REWARDED) {
    // The start value covers the rest: a state other than COMPLETED or SKIPPED is reported as
    // Failed.
    EAdRes res = EAdRes::Failed;
    if (state == engine::UnityAdsShowCompletionState::COMPLETED) res = EAdRes::Success;
    if (state == engine::UnityAdsShowCompletionState::SKIPPED) res = EAdRes::Skip;
    // The callback runs a frame later, after the flag below is cleared, so a caller asking for
    // another video at once isn't offered the one just used.
    DelayFinishRewarded(res);
    m_IsUnityAdsRewardedLoaded = false;
    engine::UnityAdsNetwork::Load(UNITYADS_REWARDED, this);
  } else if (placementId == UNITYADS_INTERSTITIAL) {
    m_IsUnityAdsInterstitialLoaded = false;
    engine::UnityAdsNetwork::Load(UNITYADS_INTERSTITIAL, this);
    DelayFinishInterstitial();
  }
}
