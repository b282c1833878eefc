// The result page, the chest after a win and the settings page, clicked through the real event
// system on the real templates, with rewarded videos from a double: badges by rank, double reward
// and its count-up (a failed video giving nothing), the chest offered after a win, its prize
// table, opening it (and a failed video closing it), what Continue flies into the counter, and the
// settings switches storing their bit and moving their knob.
#include <map>

#include "support/MatchFixture.h"
#include "support/VideoDouble.h"
#include "data/LocalStorgeConst.h"
#include "data/PlayerMgr.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "screens/UIPChestAfterGame.h"
#include "screens/UIPSettings.h"
#include "match/GameConfig.h"
#include "match/MatchEffects.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "ui/UIPSysFloatTips.h"

namespace {

class ResultAndChest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // Set here because each test body boots the game later, and the double has to be in place by
    // then.
    m_VideosAtBoot = &m_Videos;
  }
  /// Rewarded videos answer `res` from now on.
  void VideosAnswer(EAdRes res) { m_Videos.m_Outcomes.assign(16, res); }
  // The path is relative to the root of the page. The result is null for a null page, for a page
  // without a game object and for a path that matches nothing.
  engine::GameObject* At(UIPageCore* page, const std::string& path) {
    engine::Transform* t = page && page->gameObject() ? page->gameObject()->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  std::string TextAt(UIPageCore* page, const std::string& path) {
    engine::GameObject* go = At(page, path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  // True only when the object and all its parents are active. A missing object counts as not
  // shown.
  bool ShownAt(UIPageCore* page, const std::string& path) {
    engine::GameObject* go = At(page, path);
    return go && go->activeInHierarchy();
  }
  /// A win whose result page offers the chest: both buttons wait while a 2 s block runs, and
  /// then the chest page comes up.
  UIPChestAfterGame* WinWithChest(int coin) {
    // Set before the page is shown, so the offer already stands whenever the page asks for it.
    m_Videos.m_ChestOffers = 1;
    UIPGameFinish* page = UIPGameFinish::ShowWithWin(1, 3, coin);
    Frame();
    EXPECT_FALSE(ShownAt(page, "GroupBtns/BtnContinue"));
    EXPECT_FALSE(ShownAt(page, "GroupBtns/BtnDoubleReward"));
    // One frame plus 1.8 s stays below the 2 s block, so the chest must still be absent. The 30
    // frames that follow are half a second at 60 frames a second and carry the time past it.
    Simulate(1.8f);
    EXPECT_EQ(Chest(), nullptr) << "the chest waits for the 2 s block";
    RunUntil([&] { return Chest() != nullptr; }, 30);
    // Null if the chest never came up, so callers assert on the result before they use it.
    return Chest();
  }
  // Gives up silently after 600 frames, about 10 s. A block that never ends is noticed by the
  // expectations that follow.
  void WaitNotBlocking() { RunUntil([] { return !UIBlockOP::instance().isBlocking(); }, 600); }
  // The condition does the work: each check presses close if the tip is there, then reports
  // whether it is gone. It returns at once when there is no tip and stops trying after 120 frames.
  void CloseTip() {
    RunUntil([] {
      if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
      return !UISystem::instance().GetUIPage<UIPTip>();
    }, 120);
  }
  // Looked up afresh on each call, so null means the page is gone. A pointer kept from earlier
  // would dangle once the page deletes itself.
  UIPGameFinish* Result() { return UISystem::instance().GetUIPage<UIPGameFinish>(); }
  UIPChestAfterGame* Chest() { return UISystem::instance().GetUIPage<UIPChestAfterGame>(); }
  int Coins() { return PlayerMgr::instance().pCoin(); }

  // A member rather than a local of the test, so it is still alive while TearDown runs.
  VideoDouble m_Videos;
};

// The fixed seed makes the draws the same on every run. With 20000 draws the standard deviation of
// a 50% share is about 0.0035, so the 0.015 tolerance is roughly four of them and still catches a
// shifted weight.
TEST(ChestPrize, DrawsFollowTheWeightsOfTheTable) {
  engine::Random random(20261224);
  std::map<int, int> seen;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) ++seen[UIPChestAfterGame::GenerateCoinNumInChest(random)];
  const std::map<int, double> expected = {{100, 0.50}, {200, 0.25}, {300, 0.15}, {500, 0.10}};
  // Has to come before the loop, because seen[coins] there inserts a zero entry for a prize that
  // was never drawn and would hide the gap from this count.
  EXPECT_EQ(seen.size(), expected.size()) << "only the table's prizes come out";
  for (const auto& [coins, share] : expected) {
    EXPECT_NEAR(static_cast<double>(seen[coins]) / draws, share, 0.015) << coins << " coins";
  }
}

// Rank 1 appears both as a loss and as a win, with different badges, which shows that the badge
// depends on the result as well as on the rank. Among losses, ranks 1 and 2 share one badge, and 3
// and 7 share another.
TEST_F(ResultAndChest, BadgeFollowsTheRank) {
  Boot(1);
  struct Case {
    bool win;
    int rank;
    const char* badge;
  } cases[] = {{false, 1, "Atlas/paiming2"}, {false, 2, "Atlas/paiming2"}, {false, 3, "Atlas/paiming3"},
               {false, 7, "Atlas/paiming3"}, {true, 1, "Atlas/paiming1"}};
  for (const Case& c : cases) {
    UIPGameFinish* page = c.win ? UIPGameFinish::ShowWithWin(c.rank, 2, 50) : UIPGameFinish::ShowWithLost(c.rank, 0, 0, "");
    Frame();
    auto* badge = At(page, "TxtRank/Image") ? At(page, "TxtRank/Image")->GetComponent<engine::Image>() : nullptr;
    // Asserted because the next line dereferences it.
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->sprite(), c.badge) << "rank " << c.rank << (c.win ? " win" : " loss");
    EXPECT_EQ(TextAt(page, "TxtRank"), std::to_string(c.rank));
    // The page is hidden and given a frame to delete itself, so the next case gets a new page and
    // not the badge of this one.
    page->Hide();
    Frame();
    EXPECT_EQ(Result(), nullptr) << "the result page deletes itself when hidden";
  }
}

// Follows 120 coins through a doubled reward: 120 more are added to the balance, the text counts
// from +120 to +240, and Continue hands 240 to the flying coins.
TEST_F(ResultAndChest, DoubleRewardCountsUpAndContinueFliesTheDoubledCoins) {
  Boot(1);
  CloseTip();
  VideosAnswer(EAdRes::Success);
  // The button needs coins to double and a ready video.
  struct Offer {
    bool ready;
    int coin;
    bool shown;
  } offers[] = {{false, 120, false}, {true, 0, false}, {true, 120, true}};
  for (const Offer& o : offers) {
    m_Videos.m_Ready = o.ready;
    UIPGameFinish* page = UIPGameFinish::ShowWithLost(4, 1, o.coin, "");
    WaitNotBlocking();
    Frame();
    EXPECT_EQ(ShownAt(page, "GroupBtns/BtnDoubleReward"), o.shown) << "ready " << o.ready << ", " << o.coin << " coins";
    // Each offer gets its own page, since the visibility of the button is being checked for a page
    // opened under exactly these conditions.
    page->Hide();
    Frame();
  }
  // Read before the page is shown. The later check on the balance therefore also covers coins
  // added by showing the page.
  int before = Coins();
  UIPGameFinish* page = UIPGameFinish::ShowWithLost(4, 1, 120, "");
  WaitNotBlocking();
  Frame();
  // The button names the extra coins, not the doubled total.
  EXPECT_EQ(TextAt(page, "GroupBtns/BtnDoubleReward/Text"), "+120");
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnDoubleReward"));
  EXPECT_EQ(m_Videos.m_Shown, 1);
  EXPECT_FALSE(ShownAt(page, "GroupBtns/BtnDoubleReward"));
  WaitNotBlocking();
  Frame();
  // Only the extra 120 have reached the balance; showing the page had not added the first 120.
  EXPECT_EQ(Coins(), before + 120);
  EXPECT_TRUE(UIPGameFinish::IS_WATCH_REWARD_AD);
  // Half-way through the 1.5 s count-up the text is between the two numbers.
  Simulate(0.75f);
  // substr(1) drops the plus sign. Half-way from 120 to 240 is 180, and the bounds leave 30 coins
  // on either side for frame timing.
  int mid = std::stoi(TextAt(page, "TxtCoin").substr(1));
  EXPECT_GT(mid, 150);
  EXPECT_LT(mid, 210);
  // 0.75 s and 1 s make 1.75 s, past the end of the 1.5 s count-up, so the text must have settled
  // and Continue must be back.
  Simulate(1.f);
  EXPECT_EQ(TextAt(page, "TxtCoin"), "+240");
  ASSERT_TRUE(ShownAt(page, "GroupBtns/BtnContinue"));
  ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnContinue"));
  EXPECT_EQ(GM().m_CoinFlyNum, 240);
}

// Runs the same steps for each outcome other than Success and expects the same result: the tip, no
// coins, no second offer, and a Continue that still flies the plain 120.
TEST_F(ResultAndChest, FailedDoubleRewardVideoShowsTheTipAndGivesNothing) {
  Boot(1);
  CloseTip();
  struct Case {
    EAdRes res;
  } cases[] = {{EAdRes::Failed}, {EAdRes::Skip}, {EAdRes::NoAd}};
  engine::UiDriver ui(E());
  for (const Case& c : cases) {
    const std::string what = "outcome " + std::to_string(static_cast<int>(c.res));
    VideosAnswer(c.res);
    // Emptied first, so that the newest tip checked below was raised by this case and not by the
    // one before.
    UISystem::instance().pFloatTips()->PopAllTips();
    int before = Coins();
    UIPGameFinish* page = UIPGameFinish::ShowWithLost(4, 1, 120, "");
    WaitNotBlocking();
    Frame();
    ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnDoubleReward")) << what;
    WaitNotBlocking();
    // Longer than the 1.5 s count-up, so a count started by mistake would have changed the "+120"
    // by the time it is read.
    Simulate(2.f);
    const auto& tips = UISystem::instance().pFloatTips()->pTips();
    ASSERT_FALSE(tips.empty()) << what;
    EXPECT_EQ(TextAt(tips.back().mPage.get(), "Text"), GameConfig::GetString("rewarded_video_cantplay")) << what;
    EXPECT_FALSE(ShownAt(page, "GroupBtns/BtnDoubleReward")) << what << ": the offer is not made twice";
    EXPECT_EQ(Coins(), before) << what;
    EXPECT_EQ(TextAt(page, "TxtCoin"), "+120") << what;
    // The flag is static and outlives the page, so a value left over from an earlier page would
    // show here.
    EXPECT_FALSE(UIPGameFinish::IS_WATCH_REWARD_AD) << what;
    EXPECT_EQ(PlayerMgr::instance().pDoubleRewardCount(), 0) << what;
    ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnContinue")) << what;
    EXPECT_EQ(GM().m_CoinFlyNum, 120) << what;
    // The next case starts from the menu, after this page and its flying coins are done with.
    ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 60 * 10)) << what;
  }
}

// A win of 120 coins with a chest that is made to hold 300. The 300 go to the balance when the
// chest opens, and the result page then counts up to 420 without adding anything again.
TEST_F(ResultAndChest, OpenedChestAddsItsPrizeAndContinueFliesTheSum) {
  Boot(1);
  CloseTip();
  VideosAnswer(EAdRes::Success);
  int before = Coins();
  UIPChestAfterGame* chest = WinWithChest(120);
  ASSERT_NE(chest, nullptr);
  UIPGameFinish* page = Result();
  ASSERT_NE(chest->m_Chest.get(), nullptr) << "the chest model is drawn into the page";
  WaitNotBlocking();
  Frame();
  EXPECT_FALSE(ShownAt(chest, "TxtNoThanks")) << "the way out shows only after 2 s";
  // The wait starts after the block has ended, so 2.1 s more is certain to pass the 2 s delay.
  Simulate(2.1f);
  EXPECT_TRUE(ShownAt(chest, "TxtNoThanks"));

  // The prize comes from the game's random numbers: start them where the next draw is 300.
  // Nothing else may draw before the chest: the stage's backdrop draws when a cloud, balloon or
  // floating thing goes round, at a time set by how the match before went, so it is stopped here.
  for (engine::GameObject* go : E().AllObjects()) {
    if (auto* drifting = go->GetComponent<BackgroundObject>()) drifting->enabled(false);
    if (auto* floating = go->GetComponent<FloatEffect>()) floating->enabled(false);
  }
  // Tries seeds on a local generator until its first draw gives 300. That prize has a weight of
  // 15%, so about seven tries are enough on average.
  uint64_t seed = 1;
  for (;; ++seed) {
    engine::Random r(seed);
    if (UIPChestAfterGame::GenerateCoinNumInChest(r) == 300) break;
  }
  // Done right before the click, because any draw made in between would use up the number that was
  // searched for.
  E().random().InitState(seed);
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPChestAfterGame/BtnOpenByVideo"));
  EXPECT_EQ(m_Videos.m_Shown, 1);
  EXPECT_FALSE(ShownAt(chest, "BtnOpenByVideo"));
  EXPECT_FALSE(ShownAt(chest, "TxtNoThanks"));
  WaitNotBlocking();
  Frame();
  // Asserted, since the sums below are all worked out from a prize of 300.
  ASSERT_EQ(chest->m_CoinAward, 300);
  EXPECT_EQ(Coins(), before + 300) << "the prize is added as soon as the chest opens";
  EXPECT_EQ(PlayerMgr::instance().pOpenChestCount(), 1);
  // The animator may sit below the root of the model, so the children are searched as well.
  auto* anim = chest->m_Chest->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->GetBool("open"));

  // The chest closes by itself 3.5 s after opening; the prize then counts up on the result page.
  ASSERT_TRUE(RunUntil([&] { return Chest() == nullptr; }, 60 * 6));
  EXPECT_FALSE(ShownAt(page, "GroupBtns/BtnContinue")) << "Continue waits for the count-up";
  // 120 from the match and 300 from the chest.
  ASSERT_TRUE(RunUntil([&] { return TextAt(page, "TxtCoin") == "+420"; }, 60 * 4));
  ASSERT_TRUE(RunUntil([&] { return ShownAt(page, "GroupBtns/BtnContinue"); }, 60));
  EXPECT_EQ(Coins(), before + 300) << "the count-up adds nothing more";
  ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnContinue"));
  // The flight carries the whole sum on the page, although the 300 were already in the balance.
  EXPECT_EQ(GM().m_CoinFlyNum, 420);
}

// A failed video must end the chest without a prize and leave the result page as it was, with its
// 60 coins and Continue ready.
TEST_F(ResultAndChest, FailedChestVideoClosesTheChestWithoutAPrize) {
  Boot(1);
  CloseTip();
  VideosAnswer(EAdRes::Failed);
  int before = Coins();
  ASSERT_NE(WinWithChest(60), nullptr);
  UIPGameFinish* page = Result();
  WaitNotBlocking();
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPChestAfterGame/BtnOpenByVideo"));
  EXPECT_EQ(m_Videos.m_Shown, 1);
  // 120 frames are 2 s. A chest that had opened would stay for 3.5 s and miss this limit.
  ASSERT_TRUE(RunUntil([&] { return Chest() == nullptr; }, 120));
  EXPECT_EQ(Coins(), before);
  Frame();
  // There is no count-up to wait for, so Continue shows straight away.
  EXPECT_TRUE(ShownAt(page, "GroupBtns/BtnContinue"));
  EXPECT_EQ(TextAt(page, "TxtCoin"), "+60");
  EXPECT_EQ(PlayerMgr::instance().pOpenChestCount(), 0);
}

TEST_F(ResultAndChest, SettingsSwitchStoresItsBitAndMovesItsKnob) {
  Boot(1);
  CloseTip();
  struct Case {
    const char* path;
    UIPSettings::ESwitch which;
    const char* knobOff;
    const char* knobOn;
    int bit;  // its bit in the stored client settings (clear while on)
    // False in every row: the stored bit is set while the switch is off and cleared when it goes
    // on.
    bool bitWhenOn;
  } cases[] = {{"ImgMusic", UIPSettings::ESwitch::Music, "Atlas/icon_39", "Atlas/icon_38", 0, false},
               {"ImgSound", UIPSettings::ESwitch::Sound, "Atlas/icon_41", "Atlas/icon_36", 1, false},
               {"ImgVibrate", UIPSettings::ESwitch::Vibrate, "Atlas/icon_40", "Atlas/icon_37", 6, false}};
  engine::UiDriver ui(E());
  for (const Case& c : cases) {
    PlayerMgr& p = PlayerMgr::instance();
    // All three go off at the start of each case, so the knob under test starts on the left and
    // the switch turned on by the previous case has no influence.
    p.pMusicSwitch(false);
    p.pSoundSwitch(false);
    p.pVibrateSwitch(false);
    ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgSetting"));
    UIPSettings* page = UISystem::instance().GetUIPage<UIPSettings>();
    ASSERT_NE(page, nullptr) << "the settings button opens the settings page";
    WaitNotBlocking();
    Simulate(0.3f);
    engine::GameObject* knob = At(page, std::string(c.path) + "/Knob");
    ASSERT_NE(knob, nullptr);
    auto* rt = dynamic_cast<engine::RectTransform*>(knob->transform());
    // The knob rests at -98 when off and at 98 when on, a travel of 196.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -98.f) << c.path;
    EXPECT_EQ(knob->GetComponent<engine::Image>()->sprite(), c.knobOff);
    EXPECT_EQ(At(page, c.path)->GetComponent<engine::Image>()->sprite(), "Atlas/icon_43");

    ASSERT_TRUE(ui.Click(std::string("UIPSettings/") + c.path));
    EXPECT_TRUE(UIPSettings::IsOn(c.which));
    // The picture has already changed here, before the slide is over.
    EXPECT_EQ(knob->GetComponent<engine::Image>()->sprite(), c.knobOn);
    // Half of the 0.2 s slide, so the knob must be strictly between its ends. The 0.2 s added
    // below make 0.3 s, after which it has to rest exactly at 98.
    Simulate(0.1f);
    EXPECT_GT(rt->anchoredPosition().x, -98.f);
    EXPECT_LT(rt->anchoredPosition().x, 98.f) << "the knob slides over 0.2 s";
    Simulate(0.2f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 98.f);
    // Stored at once.
    EXPECT_EQ(((LocalStorgeConst::GetClientSettings() >> c.bit) & 1u) != 0, c.bitWhenOn) << c.path;
    page->OnClickModalBackground();
    // The page must be gone before the next case clicks the settings button and looks the page up
    // again.
    ASSERT_TRUE(RunUntil([] { return !UISystem::instance().GetUIPage<UIPSettings>(); }, 120));
  }
}

// Without a ready video the auto player waits for the way out and takes it, with no video and no
// coins. With one it opens the chest and wins something.
TEST_F(ResultAndChest, AutoPlayerOpensTheChestWhenAVideoIsReadyAndDeclinesOtherwise) {
  Boot(1);
  CloseTip();
  VideosAnswer(EAdRes::Success);
  EnableAutoPlayer();
  struct Case {
    bool videoReady;
    int videos;      // videos the chest asked for
    bool prize;      // coins were won
    float atLeast;   // seconds before the chest went
  } cases[] = {{false, 0, false, 2.f}, {true, 1, true, 0.f}};
  for (const Case& c : cases) {
    m_Videos.m_Ready = c.videoReady;
    // The double counts across cases, so its counter is cleared for each.
    m_Videos.m_Shown = 0;
    int before = Coins();
    UIPGameFinish::ShowWithWin(1, 2, 120);
    bool finished = false;
    // The chest is opened directly instead of through an offer, which gives the test a callback to
    // tell when it is over.
    UIPChestAfterGame::ShowWithData([&] { finished = true; });
    int frames = 0;
    // The comma expression counts one frame per check and then yields the flag, so frames ends up
    // as the time the chest was up.
    ASSERT_TRUE(RunUntil([&] { return ++frames, finished; }, 60 * 8)) << (c.videoReady ? "open" : "decline");
    // 2 s become at least 120 frames when declining. The 0 for an opened chest sets no lower
    // limit.
    EXPECT_GE(frames, static_cast<int>(c.atLeast * 60.f)) << "declined only once \"no thanks\" showed";
    EXPECT_EQ(m_Videos.m_Shown, c.videos);
    // Only growth is checked, since the prize itself is drawn at random here.
    EXPECT_EQ(Coins() > before, c.prize);
    // Then on to the menu through the result page's continue.
    ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 60 * 10));
  }
}

// The settings page is opened over the menu. The auto player has to close it within 2 s and only
// then go on.
TEST_F(ResultAndChest, AutoPlayerClosesTheSettingsWithTheirCloseButtonAndPlaysOn) {
  Boot(1);
  CloseTip();
  EnableAutoPlayer();
  UIPSettings::CreateAndShow();
  ASSERT_TRUE(RunUntil([] { return !UISystem::instance().GetUIPage<UIPSettings>(); }, 120));
  EXPECT_FALSE(GameMgr::m_Gaming) << "the settings were closed before anything else";
  // Either sign proves that it went on: a running match, or the tip page having come up.
  ASSERT_TRUE(RunUntil([] { return GameMgr::m_Gaming || UIPTip::Exists(); }, 60 * 30));
}

}  // namespace
