// The upgrade prompt (forced or optional), the frame counter and the first-match tip, on the real
// templates through the real page system.
#include "support/MatchFixture.h"
#include "engine/core/BuildSettings.h"
#include "engine/input/Input.h"
#include "engine/render/WindowMode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlLauncher.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "match/GameConfig.h"
#include "service/KXGame.h"
#include "ui/UIFloatTips.h"
#include "ui/UIPSysFloatTips.h"
#include "screens/UIPDebug.h"
#include "screens/UIPSettings.h"
#include "screens/UIPUpgrade.h"

namespace {

/// Remembers what the game asked the platform to open.
struct RecordingLauncher : engine::UrlLauncher {
  // Keeps only the last argument and reports success without opening anything. argv must not be
  // empty, because back() needs an element.
  bool Launch(const std::vector<std::string>& argv) override {
    opened.push_back(argv.back());
    return true;
  }
  std::vector<std::string> opened;
};

class SmallPages : public MatchFixture {
 protected:
  std::string TextAt(UIPageCore* page, const std::string& path) {
    engine::Transform* t = page && page->gameObject() ? page->gameObject()->transform()->Find(path) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Null once the prompt has been deleted, which is what RateGone waits for.
  UIPRate* Rate() { return UISystem::instance().GetUIPage<UIPRate>(); }
  /// Runs until the rating prompt is gone (its hide takes 0.25 s).
  bool RateGone() {
    // 60 frames are 1 s, four times the length of the hide. The result is false if the prompt is
    // still there after that.
    return RunUntil([this] { return Rate() == nullptr; }, 60);
  }
};

// Both kinds of prompt get the same two actions, a tap on the background and the upgrade button.
// Only the optional one may be gone afterwards, and the forced one must still be visible.
TEST_F(SmallPages, ForcedUpgradeCanNotBeDismissedAnOptionalOneCan) {
  Boot(1);
  struct Case {
    bool force;
    const char* tipKey;
    bool closes;
  } cases[] = {{true, "UIPUpgrade.forceupgradetip", false}, {false, "UIPUpgrade.upgradetip", true}};
  for (const Case& c : cases) {
    UIPUpgrade* page = UIPUpgrade::ShowWithData(c.force, "");
    ASSERT_NE(page, nullptr);
    Simulate(0.4f);
    EXPECT_EQ(TextAt(page, "TxtTip"), GameConfig::GetString(c.tipKey));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the prefix.
    EXPECT_EQ(TextAt(page, "TxtInfo").rfind("Player ID:", 0), 0u) << TextAt(page, "TxtInfo");
    page->OnClickModalBackground();
    page->OnClickUpgrade();  // an empty address opens nothing and keeps the page
    Simulate(0.5f);
    // Looked up again, because the old pointer dangles once the optional prompt has deleted
    // itself.
    UIPUpgrade* after = UISystem::instance().GetUIPage<UIPUpgrade>();
    EXPECT_EQ(after == nullptr, c.closes) << (c.force ? "forced" : "optional");
    if (after) {
      EXPECT_TRUE(after->pVisible());
      // The forced prompt never leaves by itself, so it is deleted by hand. Otherwise the optional
      // case would find it still open.
      UISystem::instance().DeleteUIPage(after);
      Frame();
    }
  }
}

// OnTick is called by hand with a fixed step, so the reading depends on these numbers alone and
// not on the frame time of the test run.
TEST_F(SmallPages, FrameCounterReadsFramesOverTheTimeCounted) {
  Boot(1);
  UIPDebug* page = UISystem::instance().CreateAndGetUIPage<UIPDebug>("UIPage/");
  ASSERT_NE(page, nullptr);
  page->Show();
  // 13 frames of 0.04 s: the reading comes on the 13th (0.52 s > 0.5 s) and says 25 FPS.
  for (int i = 0; i < 12; ++i) page->OnTick(0.04f);
  // 12 steps of 0.04 s make 0.48 s, still under the half second, so nothing has been written yet.
  EXPECT_EQ(TextAt(page, "TxtFPS"), "");
  page->OnTick(0.04f);
  EXPECT_EQ(TextAt(page, "TxtFPS"), "25 FPS");
  // Both sums go back to zero after a reading, so the next one covers only the frames that follow
  // it.
  EXPECT_EQ(page->m_FrameCnt, 0.f);
  EXPECT_EQ(page->m_UpdateFreq, 0.f);
}

TEST_F(SmallPages, FirstMatchTipSaysTheOpponentsAreComputerPlayers) {
  Boot(1);
  UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>();
  // Boot may already have brought the tip up; one is created only when it has not.
  if (!tip) tip = UIPTip::CreateAndShow();
  ASSERT_NE(tip, nullptr);
  Frame();
  std::string shown = TextAt(tip, "Panel/TxtTip");
  // Searched for rather than compared, because the one text holds both this string and the one
  // checked next.
  EXPECT_NE(shown.find(GameConfig::GetString("UIPTips.computer_players")), std::string::npos) << shown;
  EXPECT_NE(shown.find(GameConfig::GetString("UIPTips.how_to_play")), std::string::npos) << shown;
}

// Sends a real key press through the input system to each kind of page, unlike the upgrade test
// above, which calls the handlers of the page directly.
TEST_F(SmallPages, EscapeClosesSettingsAndAnOptionalUpgradeButNotAForcedOne) {
  Boot(1);
  struct Case {
    const char* name;
    std::function<UIPageCore*()> open;
    // Each case brings its own lookup, since GetUIPage needs the concrete page type, which the
    // base pointer returned by open no longer tells.
    std::function<bool()> exists;
    bool closes;
  } cases[] = {
      {"settings", [] { return UIPSettings::CreateAndShow(); },
       [] { return UISystem::instance().GetUIPage<UIPSettings>() != nullptr; }, true},
      {"optional upgrade", [] { return UIPUpgrade::ShowWithData(false, ""); },
       [] { return UISystem::instance().GetUIPage<UIPUpgrade>() != nullptr; }, true},
      {"forced upgrade", [] { return UIPUpgrade::ShowWithData(true, ""); },
       [] { return UISystem::instance().GetUIPage<UIPUpgrade>() != nullptr; }, false},
  };
  engine::Input& in = *engine::Input::Current();
  for (const Case& c : cases) {
    UIPageCore* page = c.open();
    ASSERT_NE(page, nullptr) << c.name;
    Simulate(0.4f);
    in.FeedKey(engine::Key::Escape, true);
    // The key stays down for one whole frame, so the press is seen before the release is fed.
    Frame();
    in.FeedKey(engine::Key::Escape, false);
    Simulate(0.5f);
    EXPECT_EQ(!c.exists(), c.closes) << c.name;
    if (c.exists()) {
      // page is used again only after the lookup has confirmed that it still exists; for a closed
      // page the pointer would dangle.
      UISystem::instance().DeleteUIPage(page);
      Frame();
    }
  }
}

// Crosses both answers with both channels. The store opens only for a like on the store channel,
// the thanks tip follows an unlike on either, and every answer is uploaded.
TEST_F(SmallPages, RatePromptAnswersStoreTheRatingAndOnlyTheStoreChannelOpensTheStore) {
  Boot(1);
  const int store = static_cast<int>(ESPID::GOOGLE_PLAY), other = static_cast<int>(ESPID::TAPTAP);
  struct Case {
    const char* widget;
    int channel;
    int rate;           // the profile's answer afterwards: 1 like, -1 unlike
    bool opensStore;
    bool thanks;        // the "rate_thanks" tip shows
  } cases[] = {{"UIPRate/ImgLike", store, 1, true, false},  // each answer differs from the one before
               {"UIPRate/ImgUnlike", other, -1, false, true},
               {"UIPRate/ImgLike", other, 1, false, false},
               {"UIPRate/ImgUnlike", store, -1, false, true}};
  RecordingLauncher launcher;
  // The application keeps a pointer to this local launcher, which is why it is taken out again at
  // the end.
  engine::Application::Current()->SetUrlLauncher(&launcher);
  engine::UiDriver ui(E());
  for (const Case& c : cases) {
    std::string what = std::string(c.widget) + " on channel " + std::to_string(c.channel);
    // Set before the prompt is created, so the whole case runs on this channel.
    engine::BuildSettings::Current()->Set("build.sp_id", std::to_string(c.channel));
    UISystem::instance().pFloatTips()->PopAllTips();
    launcher.opened.clear();
    // The counter keeps running across cases, so the check below compares against this starting
    // value.
    int forced = KXGame::forcedUploadRequests();
    ASSERT_NE(UIPRate::CreateAndShowWithAnimation(), nullptr);
    Simulate(0.4f);
    ASSERT_TRUE(ui.Click(c.widget)) << what;
    EXPECT_TRUE(RateGone()) << what;
    // Folds two profile flags into one number: 0 while nothing has been answered, otherwise 1 for
    // like and -1 for unlike.
    EXPECT_EQ(PlayerMgr::instance().pIsRate() ? (PlayerMgr::instance().pIsRateLike() ? 1 : -1) : 0, c.rate) << what;
    // The whole list is compared, so opening the store twice fails just as not opening it does.
    EXPECT_EQ(launcher.opened, c.opensStore ? std::vector<std::string>{engine::BuildSettings::String("build.store_url")}
                                            : std::vector<std::string>{})
        << what;
    EXPECT_EQ(KXGame::forcedUploadRequests(), forced + 1) << what << ": the answer is uploaded at once";
    const auto& tips = UISystem::instance().pFloatTips()->pTips();
    // The empty check comes first because back() on an empty list is undefined. The tips were
    // cleared above, so the newest belongs to this answer.
    bool thanked = !tips.empty() && TextAt(tips.back().mPage.get(), "Text") == GameConfig::GetString("rate_thanks");
    EXPECT_EQ(thanked, c.thanks) << what;
  }
  // Must happen before the launcher goes out of scope, or the application would be left with a
  // dangling pointer.
  engine::Application::Current()->SetUrlLauncher(nullptr);
}

TEST_F(SmallPages, RatePromptIgnoresATapBesideItForItsFirstSecondAndAHalf) {
  Boot(1);
  engine::UiDriver ui(E());
  const engine::Vector2 beside{6.f, 6.f};  // the dimmed background, clear of the card
  ASSERT_NE(UIPRate::CreateAndShowWithAnimation(), nullptr);
  Simulate(1.3f);
  ui.ClickAt(beside);
  // Longer than the 0.25 s hide. Had the early tap been accepted, the prompt would already be gone
  // at the check below.
  Simulate(0.3f);
  ASSERT_NE(Rate(), nullptr) << "a tap 1.3 s after showing closed the prompt";
  EXPECT_TRUE(Rate()->pVisible());
  // 1.3 s, 0.3 s and 0.2 s make 1.8 s since showing, past the 1.5 s limit.
  Simulate(0.2f);
  ui.ClickAt(beside);
  EXPECT_TRUE(RateGone()) << "a tap after 1.5 s closes it";
  EXPECT_FALSE(PlayerMgr::instance().pIsRate()) << "closing beside the prompt is not an answer";
}

TEST_F(SmallPages, RateStarsLightUpToTheOneTapped) {
  Boot(1);
  engine::UiDriver ui(E());
  UIPRate* rate = UIPRate::CreateAndShowWithAnimation();
  ASSERT_NE(rate, nullptr);
  Simulate(0.4f);
  // Asserted because the fifth star is read by index below.
  ASSERT_EQ(rate->m_ImgStar.size(), 5u);
  // Writes one character per star: 1 for fully opaque, 0 for fully clear, and ? for anything
  // between, which matches no expected pattern.
  auto alphas = [&] {
    std::string out;
    for (auto& s : rate->m_ImgStar) out += s->color().a == 1.f ? '1' : (s->color().a == 0.f ? '0' : '?');
    return out;
  };
  EXPECT_EQ(alphas(), "11111") << "every star starts lit";
  // Kept before any tap, to show at the end that dimming and lighting changes only the alpha and
  // not the tint.
  const engine::Color tint = rate->m_ImgStar[4]->color();
  struct Case {
    const char* star;
    const char* lit;
  } cases[] = {{"Star3", "11100"}, {"Star5", "11111"}, {"Star1", "10000"}, {"Star4", "11110"}};
  for (const Case& c : cases) {
    // A clear star still takes the tap: it sits over its empty slot.
    ASSERT_TRUE(ui.Click(std::string("UIPRate/Image/") + c.star)) << c.star;
    EXPECT_EQ(alphas(), c.lit) << c.star;
  }
  // The last tap was on Star4, so the fifth star is clear now and only its red, green and blue are
  // compared.
  engine::Color now = rate->m_ImgStar[4]->color();
  EXPECT_EQ(now.r, tint.r);
  EXPECT_EQ(now.g, tint.g);
  EXPECT_EQ(now.b, tint.b);
  EXPECT_FALSE(PlayerMgr::instance().pIsRate()) << "stars store nothing";
  EXPECT_TRUE(rate->pVisible());
}

// Covers both directions: a click asks the window to switch and moves the knob, and a window that
// switches by itself moves the knob without being asked again.
TEST_F(SmallPages, FullscreenSwitchAsksTheWindowAndIsHiddenWithoutOne) {
  Boot(1);
  // A stand-in window that switches when asked.
  bool full = false;
  std::vector<bool> asked;
  // Installs a getter and a setter that refer to the two locals above, so they must be uninstalled
  // before the test returns.
  engine::WindowMode::Install({[&] { return full; }, [&](bool on) {
                                 asked.push_back(on);
                                 full = on;
                               }});
  UIPSettings* page = UIPSettings::CreateAndShow();
  ASSERT_NE(page, nullptr);
  Simulate(0.4f);
  engine::Transform* sw = page->gameObject()->transform()->Find("ImgFullscreen");
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE(sw->gameObject()->activeInHierarchy());
  auto* knob = dynamic_cast<engine::RectTransform*>(sw->GetChild(0));
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, -98.f);
  EXPECT_EQ(knob->gameObject()->GetComponent<engine::Image>()->sprite(), "Atlas/knob_fullscreen_off");
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPSettings/ImgFullscreen"));
  // Long enough for the 0.2 s slide to finish, so the exact end position can be expected.
  Simulate(0.3f);
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 98.f);
  EXPECT_EQ(knob->gameObject()->GetComponent<engine::Image>()->sprite(), "Atlas/knob_fullscreen_on");
  ASSERT_TRUE(ui.Click("UIPSettings/ImgFullscreen"));
  // Checked before any time is simulated: the window is asked on the click itself, not when the
  // slide ends. The extra parentheses keep the macro from splitting its arguments at the comma in
  // the braces.
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  Simulate(0.3f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, -98.f);
  // The window's own key switches it while the page is open: the knob follows.
  full = true;
  Simulate(0.3f);
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 98.f);
  EXPECT_EQ(asked.size(), 2u) << "following the window asks it nothing";
  // The old page was built while a window was installed, so it is removed and a new one is opened
  // for the case without one.
  UISystem::instance().DeleteUIPage(page);
  Frame();

  // Without a window that can switch (a phone, a run without a window) there is no switch.
  engine::WindowMode::Uninstall();
  page = UIPSettings::CreateAndShow();
  Simulate(0.4f);
  // activeSelf shows that the switch itself is turned off, not merely hidden by a parent. Its
  // label has to go with it.
  EXPECT_FALSE(page->gameObject()->transform()->Find("ImgFullscreen")->gameObject()->activeSelf());
  EXPECT_FALSE(page->gameObject()->transform()->Find("LblFullscreen")->gameObject()->activeSelf());
}

}  // namespace
