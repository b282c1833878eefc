// The upgrade prompt (forced or optional), the frame counter and the first-match tip, on the real
// templates through the real page system.
#include "support/MatchFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/UIPDebug.h"
#include "screens/UIPSettings.h"
#include "screens/UIPUpgrade.h"

namespace {

class SmallPages : public MatchFixture {
 protected:
  std::string TextAt(UIPageCore* page, const std::string& path) {
    engine::Transform* t = page && page->gameObject() ? page->gameObject()->transform()->Find(path) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
};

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
    EXPECT_EQ(TextAt(page, "TxtInfo").rfind("Player ID:", 0), 0u) << TextAt(page, "TxtInfo");
    page->OnClickModalBackground();
    page->OnClickUpgrade();  // an empty address opens nothing and keeps the page
    Simulate(0.5f);
    UIPUpgrade* after = UISystem::instance().GetUIPage<UIPUpgrade>();
    EXPECT_EQ(after == nullptr, c.closes) << (c.force ? "forced" : "optional");
    if (after) {
      EXPECT_TRUE(after->pVisible());
      UISystem::instance().DeleteUIPage(after);
      Frame();
    }
  }
}

TEST_F(SmallPages, FrameCounterReadsFramesOverTheTimeCounted) {
  Boot(1);
  UIPDebug* page = UISystem::instance().CreateAndGetUIPage<UIPDebug>("UIPage/");
  ASSERT_NE(page, nullptr);
  page->Show();
  // 13 frames of 0.04 s: the reading comes on the 13th (0.52 s > 0.5 s) and says 25 FPS.
  for (int i = 0; i < 12; ++i) page->OnTick(0.04f);
  EXPECT_EQ(TextAt(page, "TxtFPS"), "");
  page->OnTick(0.04f);
  EXPECT_EQ(TextAt(page, "TxtFPS"), "25 FPS");
  EXPECT_EQ(page->m_FrameCnt, 0.f);
  EXPECT_EQ(page->m_UpdateFreq, 0.f);
}

TEST_F(SmallPages, FirstMatchTipSaysTheOpponentsAreComputerPlayers) {
  Boot(1);
  UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>();
  if (!tip) tip = UIPTip::CreateAndShow();
  ASSERT_NE(tip, nullptr);
  Frame();
  std::string shown = TextAt(tip, "Panel/TxtTip");
  EXPECT_NE(shown.find(GameConfig::GetString("UIPTips.computer_players")), std::string::npos) << shown;
  EXPECT_NE(shown.find(GameConfig::GetString("UIPTips.how_to_play")), std::string::npos) << shown;
}

TEST_F(SmallPages, EscapeClosesSettingsAndAnOptionalUpgradeButNotAForcedOne) {
  Boot(1);
  struct Case {
    const char* name;
    std::function<UIPageCore*()> open;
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
    Frame();
    in.FeedKey(engine::Key::Escape, false);
    Simulate(0.5f);
    EXPECT_EQ(!c.exists(), c.closes) << c.name;
    if (c.exists()) {
      UISystem::instance().DeleteUIPage(page);
      Frame();
    }
  }
}

}  // namespace
