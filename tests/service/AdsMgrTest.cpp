// The ad manager over the desktop ad networks: the weighted choice, the one-frame delayed
// finish with the too-fast rule, the one-time start, interstitials without an Admob unit, and
// the show counts the profile keeps.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ads/AdNetworkDriver.h"
#include "engine/ads/HouseAdView.h"
#include "service/AdsMgr.h"
#include "service/KXGame.h"
#include "service/ServiceFixture.h"

using engine::UnityAdsShowCompletionState;

namespace {

// Fixture for tests that drive AdsMgr either through its public calls or by setting its static and
// instance fields directly. SetUp runs for each test, so every one begins after a new DoInit with
// KXGame::OnAdShow as the show hook.
class AdsMgrTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // With 0.1 s loads the Pump waits for a ready ad end quickly; a test that needs another timing
    // sets it before it starts the SDK.
    settings->Set("ads.admob.load_seconds", "0.1");
    settings->Set("ads.unityads.load_seconds", "0.1");
    AdsMgr::DoInit(KXGame::OnAdShow);
  }
  // Starts both networks and waits until each has a rewarded ad. The ASSERT in here leaves this
  // helper alone, so a test goes on even when the ads did not load.
  void StartAll() {
    AdsMgr::InitSDK("u1", "i1", "r1", "", "");
    ASSERT_TRUE(Pump([] { return AdsMgr::isAdmobRewardedAdReady() && AdsMgr::isUnityAdsRewardedAdReady(); }));
  }
  std::optional<EAdRes> result;
  // The optional tells "nothing reported yet" apart from every result, so a test that shows more
  // than once must reset it between shows. The callback writes into the fixture and must not
  // outlive it.
  std::function<void(EAdRes)> Record() {
    return [this](EAdRes r) { result = r; };
  }
};

}  // namespace

// With weights 45 and 40 the draw runs over 85 numbers: 0 to 44 pick UnityAds and 45 to 84 pick
// Admob, so the cases sit on both sides of that border.
TEST_F(AdsMgrTest, WeightedChoiceSplitsTheDrawsByWeight) {
  struct Case {
    int unityW;
    bool unityLoaded;
    int admobW;
    bool admobLoaded;
    int draw;
    std::optional<AdsMgr::EADType> chosen;
  } cases[] = {
      {45, true, 40, true, 0, AdsMgr::EADType::UnityAds},  {45, true, 40, true, 44, AdsMgr::EADType::UnityAds},
      {45, true, 40, true, 45, AdsMgr::EADType::Admob},    {45, true, 40, true, 84, AdsMgr::EADType::Admob},
      {45, false, 40, true, 0, AdsMgr::EADType::Admob},    {45, true, 40, false, 39, AdsMgr::EADType::UnityAds},
      {45, false, 0, true, 0, std::nullopt},               {0, true, 0, true, 0, std::nullopt},
      {45, false, 40, false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    int total = -1;
    AdsMgr::EADType chosen{};
    // The draw is passed in as a function, which makes the choice repeatable: it notes the total
    // it was offered and returns the number of the case.
    const bool any = AdsMgr::ChooseNetwork(c.unityW, c.unityLoaded, c.admobW, c.admobLoaded,
                                           [&](int t) { total = t; return c.draw; }, chosen);
    ASSERT_EQ(any, c.chosen.has_value()) << c.unityW << "/" << c.admobW << " draw " << c.draw;
    if (any) {
      EXPECT_EQ(chosen, *c.chosen) << c.unityW << "/" << c.admobW << " draw " << c.draw;
      // A network that is not loaded adds nothing to the total. In the case 45 unloaded against 40
      // loaded the range is 40, and draw 0 already means Admob.
      EXPECT_EQ(total, (c.unityLoaded ? c.unityW : 0) + (c.admobLoaded ? c.admobW : 0));
    }
  }
}

// A loaded ad is not enough: its network also needs a weight above zero. UnityAds is kept out by a
// failed start, which leaves Admob loaded but with no share of the draw.
TEST_F(AdsMgrTest, OnlyAdmobLoadedWithWeightZeroFailsAtOnce) {
  settings->Set("ads.unityads.init_fail", "1");
  AdsMgr::InitSDK("u1", "i1", "r1", "", "");
  ASSERT_TRUE(Pump([] { return AdsMgr::isAdmobRewardedAdReady(); }));
  EXPECT_FALSE(AdsMgr::isUnityAdsRewardedAdReady());
  // The last two arguments are the rewarded weights, UnityAds first and Admob second.
  AdsMgr::SetAdsWeight(10, 10, 10, 0);
  AdsMgr::ShowRewardedVideo(Record());
  ASSERT_TRUE(result.has_value()) << "reported at once, not a frame later";
  EXPECT_EQ(*result, EAdRes::Failed);
  EXPECT_EQ(PlayerMgr::instance().pAdmobShowCount(), 0);

  // Without this reset the Failed left from the first show would satisfy the check below.
  result.reset();
  AdsMgr::Reset();  // before any start nothing is loaded either
  AdsMgr::ShowRewardedVideo(Record());
  EXPECT_EQ(result, EAdRes::Failed);
  EXPECT_FALSE(AdsMgr::ShowInterstitialAd());
}

// Sets the callback and the begin time by hand and then calls the network's completion handler, so
// no video has to run.
TEST_F(AdsMgrTest, CompletionReportsAreDelayedOneFrameAndTooFastSuccessIsSkip) {
  StartAll();
  struct Case {
    UnityAdsShowCompletionState state;
    double secondsSinceStart;
    EAdRes expected;
  } cases[] = {
      {UnityAdsShowCompletionState::COMPLETED, 30, EAdRes::Success},
      {UnityAdsShowCompletionState::COMPLETED, 2, EAdRes::Skip},
      {UnityAdsShowCompletionState::SKIPPED, 30, EAdRes::Skip},
      {UnityAdsShowCompletionState::UNKNOWN, 30, EAdRes::Failed},
  };
  for (const Case& c : cases) {
    result.reset();
    AdsMgr::instance->m_OnRewardVideoFinish = Record();
    // Moves the start of the ad into the past. COMPLETED after 30 s is a Success, but the same
    // report after 2 s counts as Skip.
    AdsMgr::LAST_REWARDED_AD_BEGIN_TIME = eng->time().realtimeSinceStartup() - c.secondsSinceStart;
    AdsMgr::instance->OnUnityAdsShowComplete(AdsMgr::UNITYADS_REWARDED, c.state);
    EXPECT_FALSE(result.has_value()) << "not in the network's own call";
    EXPECT_EQ(AdsMgr::instance->m_OnRewardVideoFinish, nullptr) << "cleared when the finish starts";
    eng->Frame(1.f / 60);
    ASSERT_TRUE(result.has_value()) << engine::ToString(c.state);
    EXPECT_EQ(*result, c.expected) << engine::ToString(c.state) << " after " << c.secondsSinceStart << " s";
  }
}

TEST_F(AdsMgrTest, RewardedVideosEndToEndCountShowsPerNetwork) {
  // Both videos last 30 s, which leaves room for a case that closes early and one that watches to
  // the end.
  settings->Set("ads.admob.video_seconds", "30");
  settings->Set("ads.unityads.video_seconds", "30");
  StartAll();
  struct Case {
    int unityW, admobW;
    bool watch;
    EAdRes expected;
  } cases[] = {{0, 10, true, EAdRes::Success}, {10, 0, true, EAdRes::Success}, {0, 10, false, EAdRes::Skip},
               {10, 0, false, EAdRes::Skip}};
  int admobShows = 0, unityShows = 0;
  for (const Case& c : cases) {
    // A shown ad is used up, so every round waits until both networks are loaded again; otherwise
    // the weights could pick a network with nothing to show.
    ASSERT_TRUE(Pump([] { return AdsMgr::isAdmobRewardedAdReady() && AdsMgr::isUnityAdsRewardedAdReady(); }));
    // A weight of 0 for one network forces the choice of the other, whatever number is drawn.
    AdsMgr::SetAdsWeight(10, 10, c.unityW, c.admobW);
    result.reset();
    AdsMgr::ShowRewardedVideo(Record());
    (c.admobW ? admobShows : unityShows) += 1;
    EXPECT_EQ(PlayerMgr::instance().pAdmobShowCount(), admobShows) << "counted when started";
    EXPECT_EQ(PlayerMgr::instance().pUnityAdsShowCount(), unityShows);
    Frames(2);
    engine::HouseAdView* view = engine::AdNetworkDriver::Get()->view();
    ASSERT_NE(view, nullptr);
    // At 60 frames a second 30 * 60 + 5 frames run just past the end of the video, while 5 * 60
    // frames close it after 5 of its 30 seconds.
    Frames(c.watch ? 30 * 60 + 5 : 5 * 60);
    view->PressClose();
    ASSERT_TRUE(Pump([&] { return result.has_value(); }, 2.0));
    EXPECT_EQ(*result, c.expected) << (c.admobW ? "Admob" : "UnityAds") << (c.watch ? " watched" : " skipped");
  }
}

// Every id differs between the two calls, so an id taken from the second one would show in the
// checks.
TEST_F(AdsMgrTest, SecondStartChangesNothing) {
  AdsMgr::InitSDK("u1", "i1", "r1", "", "b1");
  AdsMgr::InitSDK("u2", "i2", "r2", "f2", "b2");
  EXPECT_EQ(AdsMgr::instance->_unityAdsId, "u1");
  EXPECT_EQ(AdsMgr::instance->_admobUnitId, "i1");
  EXPECT_EQ(AdsMgr::instance->_admobRewardedUnitId, "r1");
  EXPECT_EQ(AdsMgr::instance->_admobBannerId, "b1");
  EXPECT_EQ(engine::UnityAdsNetwork::gameId(), "u1");
}

TEST_F(AdsMgrTest, EmptyInterstitialUnitLeavesInterstitialsToUnityAds) {
  settings->Set("ads.unityads.close_seconds", "1");
  AdsMgr::InitSDK("u1", "", "r1", "", "");
  EXPECT_EQ(AdsMgr::instance->m_InterstitialAd, nullptr);
  ASSERT_TRUE(Pump([] { return AdsMgr::isUnityAdsInterstitialAdReady(); }));
  // Admob gets 1000 against 10 for interstitials. Were it still in the draw it would win nearly
  // every time, so a UnityAds show means the missing unit kept it out.
  AdsMgr::SetAdsWeight(10, 1000, 10, 10);
  bool closed = false;
  EXPECT_TRUE(AdsMgr::ShowInterstitialAd([&] { closed = true; }));
  EXPECT_EQ(PlayerMgr::instance().pUnityAdsShowCount(), 1);
  EXPECT_EQ(PlayerMgr::instance().pAdmobShowCount(), 0);
  // 70 frames are about 1.17 s, just past the 1 s after which the ad may be closed.
  Frames(70);
  ASSERT_NE(engine::AdNetworkDriver::Get()->view(), nullptr);
  engine::AdNetworkDriver::Get()->view()->PressClose();
  ASSERT_TRUE(Pump([&] { return closed; }, 2.0));
  EXPECT_FALSE(AdsMgr::ShowInterstitialAd()) << "used up until it reloads";
}
