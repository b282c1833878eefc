/*
 * Simulates rewarded, interstitial and banner ads with timers and locally drawn views. A load
 * waits out its delay, then LoadOutcome picks success or a message, and the object updates its
 * flags before telling its listener. Showing a full-screen ad uses up the loaded flag and opens a
 * view through the driver, whose hooks queue further callbacks; the banner builds its own strip
 * instead. Later carries these callbacks and holds the ad weakly. Ads must be owned by a
 * shared_ptr, since loading calls shared_from_this.
 */
#include "engine/ads/AdmobNetwork.h"

#include "engine/ads/AdBehaviour.h"
#include "engine/ads/AdNetworkDriver.h"
#include "engine/ads/HouseAdView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr const char* kNetwork = "admob";
// Shared by all ad objects and tested when a load finishes, so a load begun before Start can still
// succeed.
bool s_Started = false;

// The constructor registers the reset during static initialisation, so no other code has to call
// it.
struct RegisterReset {
  RegisterReset() { ResetRegistry::Register("AdmobNetwork", [] { AdmobNetwork::Reset(); }); }
} g_RegisterReset;

/// Schedules `fn` on the driver while `owner` is alive; without an engine nothing is delivered.
template <class T, class Fn>
void Later(const std::shared_ptr<T>& owner, double delay, Fn fn) {
  AdNetworkDriver* d = AdNetworkDriver::Get();
  if (!d) return;
  // A weak pointer keeps the queue from prolonging the ad's life. An empty owner, as from a failed
  // weak.lock(), is harmless here: the callback simply never runs.
  std::weak_ptr<T> weak = owner;
  d->Schedule(delay, [weak, fn = std::move(fn)]() mutable {
    if (auto self = weak.lock()) fn(*self);
  });
}

/// The outcome of one load: "" when an ad fills, else the failure message.
std::string LoadOutcome(const AdBehaviour& b) {
  if (!AdmobNetwork::started()) return "Network not started";
  if (b.loadFail) return "Internal error";
  AdNetworkDriver* d = AdNetworkDriver::Get();
  // Draw is below 1, so fill 1 always succeeds and fill 0 always fails. With fill 0.7, a draw of
  // 0.69 fills and 0.7 does not.
  if (d && d->Draw() >= b.fill) return "No fill";
  return "";
}

}  // namespace

void AdmobNetwork::Start() { s_Started = true; }
bool AdmobNetwork::started() { return s_Started; }
void AdmobNetwork::Reset() { s_Started = false; }

// [SECTION] Rewarded

void AdmobRewardedAd::LoadAd() {
  if (m_Loading || m_Loaded) return;
  m_Loading = true;
  // The behaviour is fixed when the load begins; changing the settings during the wait affects
  // only the next load.
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  Later(shared_from_this(), b.loadSeconds, [b](AdmobRewardedAd& self) {
    // Cleared before the callbacks, so a failure handler can call LoadAd again at once.
    self.m_Loading = false;
    const std::string failure = LoadOutcome(b);
    if (failure.empty()) {
      self.m_Loaded = true;
      if (self.onAdLoaded) self.onAdLoaded();
    } else if (self.onAdFailedToLoad) {
      self.onAdFailedToLoad(failure);
    }
  });
}

void AdmobRewardedAd::Show() {
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  auto self = shared_from_this();
  if (!m_Loaded || b.showFail) {
    // The message depends on m_Loaded, so it is chosen before the flag is cleared. A simulated
    // failure also uses up the ad, and another show needs a new load.
    const std::string msg = m_Loaded ? "Simulated show failure" : "The ad is not ready";
    m_Loaded = false;
    Later(self, 0, [msg](AdmobRewardedAd& s) { if (s.onAdFailedToShow) s.onAdFailedToShow(msg); });
    return;
  }
  // Used up before the view opens, so the ad is also spent when another one is showing.
  m_Loaded = false;
  AdNetworkDriver* d = AdNetworkDriver::Get();
  if (!d) return;
  HouseAdRequest req;
  req.rewarded = true;
  req.videoSeconds = b.videoSeconds;
  std::weak_ptr<AdmobRewardedAd> weak = self;
  // The reward function is copied into both view hooks. The shared flag lets the copies see each
  // other's call, so the reward is queued once at most.
  auto rewarded = std::make_shared<bool>(false);
  auto reward = [weak, rewarded] {
    if (*rewarded) return;
    *rewarded = true;
    Later(weak.lock(), 0, [](AdmobRewardedAd& s) { if (s.onUserEarnedReward) s.onUserEarnedReward(1, "reward"); });
  };
  // Skipped leaves this hook unset, and onClose rewards only for Completed, so no reward can
  // follow. Player and Unknown behave alike here.
  if (b.completion != AdCompletion::Skipped) req.onReward = reward;
  req.onClose = [weak, reward, b](bool) {
    // The reward is queued before the close. Both have delay 0, so the driver's serial order
    // delivers onUserEarnedReward ahead of onAdClosed.
    if (b.completion == AdCompletion::Completed) reward();  // forced: rewarded however it ended
    Later(weak.lock(), 0, [](AdmobRewardedAd& s) { if (s.onAdClosed) s.onAdClosed(); });
  };
  if (!d->OpenView(std::move(req))) {
    Later(self, 0, [](AdmobRewardedAd& s) { if (s.onAdFailedToShow) s.onAdFailedToShow("Another ad is showing"); });
    return;
  }
  Later(self, 0, [](AdmobRewardedAd& s) { if (s.onAdOpening) s.onAdOpening(); });
}

// [SECTION] Interstitial

void AdmobInterstitialAd::LoadAd() {
  if (m_Destroyed || m_Loading || m_Loaded) return;
  m_Loading = true;
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  Later(shared_from_this(), b.loadSeconds, [b](AdmobInterstitialAd& self) {
    self.m_Loading = false;
    // Destroy may have been called during the wait; the load then ends without setting the flag or
    // calling anyone.
    if (self.m_Destroyed) return;
    const std::string failure = LoadOutcome(b);
    if (failure.empty()) {
      self.m_Loaded = true;
      if (self.onAdLoaded) self.onAdLoaded();
    } else if (self.onAdFailedToLoad) {
      self.onAdFailedToLoad(failure);
    }
  });
}

void AdmobInterstitialAd::Show() {
  if (m_Destroyed || !m_Loaded) return;  // the caller asks IsLoaded first; nothing to report
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  m_Loaded = false;
  AdNetworkDriver* d = AdNetworkDriver::Get();
  // This class has no callback for a failed show, so the caller only sees IsLoaded turn false.
  if (!d || b.showFail) return;
  HouseAdRequest req;
  req.closeSeconds = b.closeSeconds;
  std::weak_ptr<AdmobInterstitialAd> weak = shared_from_this();
  req.onClose = [weak](bool) {
    // m_Destroyed is tested at delivery, since Destroy can come between queuing and running.
    Later(weak.lock(), 0, [](AdmobInterstitialAd& s) { if (!s.m_Destroyed && s.onAdClosed) s.onAdClosed(); });
  };
  if (!d->OpenView(std::move(req))) return;
  Later(shared_from_this(), 0, [](AdmobInterstitialAd& s) { if (!s.m_Destroyed && s.onAdOpened) s.onAdOpened(); });
}

void AdmobInterstitialAd::Destroy() {
  // Stays set for good and silences callbacks already queued. A view that is already open is not
  // closed by this.
  m_Destroyed = true;
  m_Loaded = false;
}

// [SECTION] Banner

AdmobBannerView::~AdmobBannerView() {
  // The strip hangs under the driver's object, so it would outlive this view if it were not
  // destroyed here. After Destroy the reference is empty and nothing is left to do.
  if (GameObject* go = m_Object.get()) go->engine().Destroy(go);
}

void AdmobBannerView::LoadAd() {
  // Unlike the other formats, a loaded banner may load again. If that reload fails, m_Loaded stays
  // true and the strip remains as it was.
  if (m_Destroyed || m_Loading) return;
  m_Loading = true;
  const AdBehaviour b = AdBehaviour::For(kNetwork);
  Later(shared_from_this(), b.loadSeconds, [b](AdmobBannerView& self) {
    self.m_Loading = false;
    if (self.m_Destroyed) return;
    const std::string failure = LoadOutcome(b);
    if (!failure.empty()) {
      if (self.onAdFailedToLoad) self.onAdFailedToLoad(failure);
      return;
    }
    self.m_Loaded = true;
    // Applied before the callback, so a listener that calls Hide in onAdLoaded has the last word.
    self.Apply();
    if (self.onAdLoaded) self.onAdLoaded();
  });
}

void AdmobBannerView::Show() {
  m_Shown = true;
  Apply();
}

void AdmobBannerView::Hide() {
  m_Shown = false;
  Apply();
}

void AdmobBannerView::Destroy() {
  m_Destroyed = true;
  m_Loaded = false;
  if (GameObject* go = m_Object.get()) go->engine().Destroy(go);
  m_Object.reset();
}

bool AdmobBannerView::visible() const {
  const GameObject* go = m_Object.get();
  return go && go->activeSelf();
}

void AdmobBannerView::Apply() {
  // Visibility is derived from the three flags on each change, so Show and LoadAd may come in
  // either order. The strip is built the first time it is wanted and afterwards only switched on
  // or off.
  const bool want = m_Shown && m_Loaded && !m_Destroyed;
  GameObject* go = m_Object.get();
  if (!go && want) {
    AdNetworkDriver* d = AdNetworkDriver::Get();
    if (!d) return;
    Engine& e = d->engine();
    // Parented to the driver's persistent object so that the banner survives scene changes.
    go = e.CreateGameObject("Banner", d->transform());
    go->AddComponent<RectTransform>();
    // One below the full-screen ad, which therefore covers the banner.
    go->AddComponent<Canvas>()->sortingOrder(HouseAdView::kSortingOrder - 1);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->m_ReferenceResolution = {720.f, 1280.f};
    scaler->m_ScreenMatchMode = ScreenMatchMode::Expand;
    go->AddComponent<GraphicRaycaster>();
    GameObject* strip = e.CreateGameObject("Strip", go->transform());
    auto* rt = strip->AddComponent<RectTransform>();
    const bool top = m_Position == AdmobBannerPosition::Top;
    // Anchor and pivot share the same point, so the strip sits flush with the screen edge: y = 1
    // for the top, y = 0 for the bottom.
    rt->anchors({0.5f, top ? 1.f : 0.f});
    rt->pivot({0.5f, top ? 1.f : 0.f});
    rt->sizeDelta({640.f, 100.f});
    strip->AddComponent<Image>()->m_Color = Color(0.12f, 0.16f, 0.3f, 1.f);
    GameObject* label = e.CreateGameObject("Text", strip->transform());
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->sizeDelta({620.f, 90.f});
    auto* text = label->AddComponent<Text>();
    text->fontSize(28);
    text->m_Alignment = TextAnchor::MiddleCenter;
    text->text("Stack Up Tower - free to play");
    text->raycastTarget(false);
    m_Object = go;
  }
  if (go) go->SetActive(want);
}

}  // namespace engine
