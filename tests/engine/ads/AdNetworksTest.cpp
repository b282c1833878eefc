// The desktop ad networks: what each call reports, in which order, when, and how the build
// settings make them fail. Everything is delivered from the driver's Update on later frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetworkDriver.h"
#include "engine/ads/AdmobNetwork.h"
#include "engine/ads/HouseAdView.h"
#include "engine/ads/UnityAdsNetwork.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Every test starts with an engine seeded with 7. Tests that need a clean network or another seed
// call Boot again, which also replaces the settings, so values set before it are gone.
class AdNetworksTest : public ::testing::Test {
 protected:
  AdNetworksTest() { Boot(7); }
  void Boot(uint64_t seed) {
    // The old engine is destroyed before the registry resets run and before the next engine is
    // made, so two engines do not exist at once.
    eng.reset();
    ResetRegistry::RunAll();
    EngineOptions o;
    o.seed = seed;
    eng = std::make_unique<Engine>(o);
    eng->AddSystem<Input>().SetScreenSize(720, 1280);
    settings = &eng->AddSystem<BuildSettings>();
    ApplicationOptions ao;
    ao.dataDir = SUMOROLL_BINARY_DIR;
    ao.assetRoot = SUMOROLL_ASSET_DIR;
    eng->AddSystem<Application>(*eng, ao);
  }
  /// Steps `seconds` of frames at 60 per second.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame. Without it, a product just under a whole
    // number, such as one for 114 frames, would lose a frame to truncation.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) eng->Frame(1.f / 60);
  }
  HouseAdView* View() { return AdNetworkDriver::Get()->view(); }

  std::unique_ptr<Engine> eng;
  BuildSettings* settings = nullptr;
  std::vector<std::string> log;
};

// The callbacks hold the vector by reference, so it must outlive the ad. Each one adds a line,
// which makes the vector the order of events; the reward's amount and type are dropped.
std::shared_ptr<AdmobRewardedAd> RecordingRewarded(std::vector<std::string>& log) {
  auto ad = AdmobRewardedAd::Create("unit-r");
  ad->onAdLoaded = [&log] { log.push_back("loaded"); };
  ad->onAdFailedToLoad = [&log](const std::string& m) { log.push_back("failed to load: " + m); };
  ad->onAdOpening = [&log] { log.push_back("opening"); };
  ad->onAdFailedToShow = [&log](const std::string& m) { log.push_back("failed to show: " + m); };
  ad->onUserEarnedReward = [&log](double, const std::string&) { log.push_back("reward"); };
  ad->onAdClosed = [&log] { log.push_back("closed"); };
  return ad;
}

// One object implements all three listener interfaces, so the same pointer can go to Initialize,
// Load and Show and their answers land in one ordered log.
struct RecordingUnityListener : IUnityAdsInitializationListener, IUnityAdsLoadListener, IUnityAdsShowListener {
  std::vector<std::string> log;
  void OnInitializationComplete() override { log.push_back("init"); }
  void OnInitializationFailed(UnityAdsInitializationError e, const std::string&) override {
    log.push_back(std::string("init failed ") + ToString(e));
  }
  void OnUnityAdsAdLoaded(const std::string& p) override { log.push_back("loaded " + p); }
  void OnUnityAdsFailedToLoad(const std::string& p, UnityAdsLoadError e, const std::string&) override {
    log.push_back("load failed " + p + " " + ToString(e));
  }
  void OnUnityAdsShowFailure(const std::string& p, UnityAdsShowError e, const std::string&) override {
    log.push_back("show failed " + p + " " + ToString(e));
  }
  void OnUnityAdsShowStart(const std::string& p) override { log.push_back("start " + p); }
  void OnUnityAdsShowClick(const std::string& p) override { log.push_back("click " + p); }
  void OnUnityAdsShowComplete(const std::string& p, UnityAdsShowCompletionState s) override {
    log.push_back("complete " + p + " " + ToString(s));
  }
};

}  // namespace

TEST_F(AdNetworksTest, RewardedAdLoadsAfterItsDelayRewardsAtTheEndAndClosesOnTheButton) {
  settings->Set("ads.admob.load_seconds", "2");
  settings->Set("ads.admob.video_seconds", "5");
  AdmobNetwork::Start();
  auto ad = RecordingRewarded(log);
  ad->LoadAd();
  // 114 frames stay short of the 2 s delay; the next 12 bring the total to 2.1 s and past it.
  Run(1.9);
  EXPECT_TRUE(log.empty());
  Run(0.2);
  ASSERT_EQ(log, (std::vector<std::string>{"loaded"}));
  ASSERT_TRUE(ad->IsLoaded());

  ad->Show();
  EXPECT_EQ(log.size(), 1u) << "nothing is reported from inside Show";
  EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
  Run(0.1);
  ASSERT_NE(View(), nullptr);
  // About 4.9 of the 5 seconds are left here, and the text shows whole seconds.
  EXPECT_EQ(View()->countdownText(), "Reward in 5 s");
  // A rewarded page can be closed from the start, at the price of the reward. An interstitial
  // makes the user wait for its button.
  EXPECT_TRUE(View()->closeVisible());
  Run(5.0);
  EXPECT_EQ(View()->countdownText(), "Reward earned");
  View()->PressClose();
  // The press is not reported at once, so a few frames must pass before the log is read.
  Run(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  EXPECT_EQ(View(), nullptr);
}

// The video length is left at its default, which has to be longer than these 3 seconds for the
// close to count as early.
TEST_F(AdNetworksTest, RewardedAdSkippedEarlyGivesNoReward) {
  settings->Set("ads.admob.load_seconds", "0");
  AdmobNetwork::Start();
  auto ad = RecordingRewarded(log);
  ad->LoadAd();
  Run(0.1);
  ad->Show();
  Run(3);
  View()->PressClose();
  Run(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// Each row changes one setting, or leaves out Start, and lists the whole log expected. No row may
// leave a page on screen.
TEST_F(AdNetworksTest, AdmobFailuresFollowTheSettings) {
  struct Case {
    const char* name;
    const char* value;
    bool start;
    std::vector<std::string> expected;
  } cases[] = {
      {"ads.admob.fill", "0", true, {"failed to load: No fill"}},
      {"ads.admob.load_fail", "1", true, {"failed to load: Internal error"}},
      {"ads.admob.fill", "1", false, {"failed to load: Network not started"}},
      {"ads.admob.show_fail", "1", true, {"loaded", "failed to show: Simulated show failure"}},
  };
  for (const Case& c : cases) {
    // A new engine per row keeps one row's setting, or its started network, from reaching the
    // next; the third row depends on that. The log belongs to the fixture and has to be cleared by
    // hand.
    Boot(7);
    log.clear();
    settings->Set("ads.admob.load_seconds", "0.5");
    settings->Set(c.name, c.value);
    if (c.start) AdmobNetwork::Start();
    auto ad = RecordingRewarded(log);
    ad->LoadAd();
    Run(1);
    // Only the show_fail row gets this far, since the others end with a failed load.
    if (ad->IsLoaded()) ad->Show();
    Run(1);
    EXPECT_EQ(log, c.expected) << c.name << "=" << c.value;
    EXPECT_EQ(View(), nullptr) << c.name;
  }
}

TEST_F(AdNetworksTest, InterstitialCloseButtonAppearsAfterItsDelay) {
  settings->Set("ads.admob.load_seconds", "0");
  settings->Set("ads.admob.close_seconds", "3");
  AdmobNetwork::Start();
  auto ad = AdmobInterstitialAd::Create("unit-i");
  ad->onAdOpened = [this] { log.push_back("opened"); };
  ad->onAdClosed = [this] { log.push_back("closed"); };
  ad->LoadAd();
  Run(0.1);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  Run(1);
  ASSERT_NE(View(), nullptr);
  EXPECT_FALSE(View()->closeVisible());
  EXPECT_EQ(View()->countdownText(), "Close in 2 s");
  // Had this press closed the page, the view would be null at the check after the next run.
  View()->PressClose();  // not there yet: ignored
  // With the first second this makes 3.1 s, just past the 3 s delay.
  Run(2.1);
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->closeVisible());
  View()->PressClose();
  Run(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "closed"}));

  // The load delay is 0, so the second that follows is ample for a load that was going to succeed.
  ad->Destroy();
  ad->LoadAd();
  Run(1);
  EXPECT_FALSE(ad->IsLoaded()) << "a destroyed interstitial never loads again";
}

// With "player" the state depends on whether the video ran to its end. "unknown" and "completed"
// fix the state whatever was watched, which is why the last row reports COMPLETED for an early
// close.
TEST_F(AdNetworksTest, UnityAdsPlacementsReportTheirCompletionState) {
  struct Case {
    const char* completion;
    bool watch;
    const char* expected;
  } cases[] = {
      {"player", true, "complete Android_Rewarded COMPLETED"},
      {"player", false, "complete Android_Rewarded SKIPPED"},
      {"unknown", true, "complete Android_Rewarded UNKNOWN"},
      {"completed", false, "complete Android_Rewarded COMPLETED"},
  };
  for (const Case& c : cases) {
    Boot(7);
    settings->Set("ads.unityads.load_seconds", "1");
    settings->Set("ads.unityads.video_seconds", "4");
    settings->Set("ads.unityads.completion", c.completion);
    RecordingUnityListener l;
    UnityAdsNetwork::Initialize("game", false, &l);
    // Initialization is answered on a later frame and has to be done before Load, which otherwise
    // fails with INITIALIZE_FAILED.
    Run(0.6);
    UnityAdsNetwork::Load("Android_Rewarded", &l);
    Run(1.1);
    ASSERT_TRUE(UnityAdsNetwork::isLoaded("Android_Rewarded"));
    UnityAdsNetwork::Show("Android_Rewarded", &l);
    // Show uses the placement up at once, before the page has opened on a later frame.
    EXPECT_FALSE(UnityAdsNetwork::isLoaded("Android_Rewarded"));
    Run(0.1);
    // A click is reported but leaves the page open, so it can still be closed below.
    View()->PressAd();
    // Together with the 0.1 s already run, 4.1 passes the end of the 4 s video, while 1.0 stops
    // far short of it.
    Run(c.watch ? 4.1 : 1.0);
    View()->PressClose();
    Run(0.1);
    EXPECT_EQ(l.log, (std::vector<std::string>{"init", "loaded Android_Rewarded", "start Android_Rewarded",
                                              "click Android_Rewarded", c.expected}))
        << c.completion << (c.watch ? " watched" : " skipped");
  }
}

TEST_F(AdNetworksTest, UnityAdsFailuresAndGoneListeners) {
  RecordingUnityListener l;
  // Calls made too early still answer through the listener on a later frame, each with its own
  // error: one for the load and another for the show.
  UnityAdsNetwork::Load("Android_Interstitial", &l);  // before initialization
  UnityAdsNetwork::Show("Android_Interstitial", &l);
  Run(0.1);
  EXPECT_EQ(l.log, (std::vector<std::string>{"load failed Android_Interstitial INITIALIZE_FAILED",
                                            "show failed Android_Interstitial NOT_INITIALIZED"}));

  settings->Set("ads.unityads.fill", "0");
  settings->Set("ads.unityads.load_seconds", "0");
  l.log.clear();
  UnityAdsNetwork::Initialize("game", false, &l);
  Run(0.6);
  UnityAdsNetwork::Load("Android_Interstitial", &l);
  Run(0.1);
  // The network is initialized by now but the load found no fill, so the error changes from
  // NOT_INITIALIZED to NOT_READY.
  UnityAdsNetwork::Show("Android_Interstitial", &l);
  Run(0.1);
  EXPECT_EQ(l.log, (std::vector<std::string>{"init", "load failed Android_Interstitial NO_FILL",
                                            "show failed Android_Interstitial NOT_READY"}));

  // The fill setting takes effect although Initialize has already run, so it is not fixed at
  // start-up.
  settings->Set("ads.unityads.fill", "1");
  {
    // Load answers on a later frame even with a delay of 0, and by then this listener has left its
    // scope. The load itself must still complete, as the isLoaded check shows.
    RecordingUnityListener gone;
    UnityAdsNetwork::Load("Android_Interstitial", &gone);
  }  // destroyed before its answer: nothing may reach it
  Run(0.1);
  EXPECT_TRUE(UnityAdsNetwork::isLoaded("Android_Interstitial"));

  // The network above is already initialized, so a failing initialization needs a new engine.
  Boot(7);
  settings->Set("ads.unityads.init_fail", "1");
  RecordingUnityListener f;
  UnityAdsNetwork::Initialize("game", false, &f);
  Run(1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"init failed INTERNAL_ERROR"}));
}

// Two runs with one seed must match choice for choice, and across several seeds both outcomes must
// turn up.
TEST_F(AdNetworksTest, SimulatedViewerClosesAdsAsASeededChoice) {
  // The same seed gives the same choices; the viewer always closes the page itself.
  auto outcomes = [this](uint64_t seed) {
    Boot(seed);
    settings->Set("ads.autoviewer", "1");
    settings->Set("ads.admob.load_seconds", "0");
    settings->Set("ads.admob.video_seconds", "6");
    AdmobNetwork::Start();
    std::vector<std::string> all;
    for (int i = 0; i < 8; ++i) {
      log.clear();
      auto ad = RecordingRewarded(log);
      ad->LoadAd();
      Run(0.1);
      ad->Show();
      // Seven seconds outlast the 6 s video, so the viewer has closed the page whether it watched
      // to the end or not.
      Run(7);
      EXPECT_EQ(View(), nullptr) << "the viewer closed the page";
      // A watched ad logs four lines: loaded, opening, reward and closed. A skipped one lacks the
      // reward and logs three.
      all.push_back(log.size() == 4 ? "watched" : "skipped");
    }
    return all;
  };
  const auto a = outcomes(11), b = outcomes(11);
  EXPECT_EQ(a, b);
  // Eight choices from one seed could all be alike, so five seeds are pooled into 40 before both
  // outcomes are required.
  std::vector<std::string> longer;
  for (uint64_t seed = 1; seed < 6; ++seed) {
    for (auto& o : outcomes(seed)) longer.push_back(o);
  }
  EXPECT_NE(std::count(longer.begin(), longer.end(), "watched"), 0);
  EXPECT_NE(std::count(longer.begin(), longer.end(), "skipped"), 0);
}

// A loaded banner appears without a call to Show. Hide and Show then only switch its visibility:
// the log still holds a single "loaded" at the end.
TEST_F(AdNetworksTest, BannerShowsOnceLoadedAndHides) {
  settings->Set("ads.admob.load_seconds", "1");
  AdmobNetwork::Start();
  auto banner = AdmobBannerView::Create("unit-b", AdmobBannerPosition::Bottom);
  banner->onAdLoaded = [this] { log.push_back("loaded"); };
  banner->LoadAd();
  Run(0.5);
  EXPECT_FALSE(banner->visible());
  Run(0.6);
  EXPECT_TRUE(banner->visible());
  banner->Hide();
  EXPECT_FALSE(banner->visible());
  banner->Show();
  EXPECT_TRUE(banner->visible());
  banner->Destroy();
  EXPECT_FALSE(banner->visible());
  EXPECT_EQ(log, (std::vector<std::string>{"loaded"}));
}
