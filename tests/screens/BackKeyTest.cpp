// The back key (Escape, a gamepad's B) on the real pages: it closes the topmost page that may be
// closed, never a forced prompt nor what lies under it, and during a match it pauses the game on
// a page whose buttons resume, open the settings or leave for the menu.
#include "support/MatchFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDriver.h"
#include "screens/UIPPause.h"
#include "screens/UIPSettings.h"
#include "screens/UIPUpgrade.h"

namespace {

class BackKey : public MatchFixture {
 protected:
  void PressBack() {
    engine::Input& in = *engine::Input::Current();
    in.FeedKey(engine::Key::Escape, true);
    Frame();
    in.FeedKey(engine::Key::Escape, false);
    Simulate(0.5f);  // hide animations end
  }
  template <class T>
  static bool Open() {
    T* p = UISystem::instance().GetUIPage<T>();
    return p && p->pVisible();
  }
  UIPMain* Main() { return UISystem::instance().GetUIPage<UIPMain>(); }
};

TEST_F(BackKey, ClosesTheTopClosablePageAndStopsAtAForcedPrompt) {
  Boot(1);
  // Settings over the menu: the settings close, the menu stays, and a second press in the menu
  // pauses nothing (no match runs).
  UIPSettings::CreateAndShow();
  Simulate(0.4f);
  PressBack();
  EXPECT_FALSE(Open<UIPSettings>());
  EXPECT_TRUE(Main()->pVisible());
  PressBack();
  EXPECT_TRUE(Main()->pVisible());
  EXPECT_EQ(UIPPause::Shown(), nullptr);

  // A forced upgrade over the settings: the key reaches neither.
  UIPSettings::CreateAndShow();
  Simulate(0.4f);
  UIPUpgrade::ShowWithData(true, "");
  Simulate(0.4f);
  PressBack();
  EXPECT_TRUE(Open<UIPUpgrade>());
  EXPECT_TRUE(Open<UIPSettings>()) << "the forced prompt holds the key for the pages below it";
  UISystem::instance().DeleteUIPage(UISystem::instance().GetUIPage<UIPUpgrade>());
  Frame();
  PressBack();
  EXPECT_FALSE(Open<UIPSettings>());

  // The character panel is part of the menu page: the key closes the panel, not the page.
  Main()->OnClickCharacter();
  Simulate(0.5f);
  ASSERT_TRUE(UIPMain::IS_ON_CHOOSE_CHARACTER);
  PressBack();
  EXPECT_FALSE(UIPMain::IS_ON_CHOOSE_CHARACTER);
  EXPECT_TRUE(Main()->pVisible());
}

TEST_F(BackKey, PausesTheMatchClockUntilResumed) {
  Boot(1);
  StartMatchAndWaitForGo();
  Simulate(1.f);
  PressBack();
  ASSERT_NE(UIPPause::Shown(), nullptr);
  float clock = GM().m_GameTime;
  engine::Vector3 ball = GM().m_Ball->transform()->position();
  std::vector<engine::Vector3> bots;
  for (EnemyBall* b : LiveBots()) bots.push_back(b->m_Ball->transform()->position());
  Simulate(2.f);
  EXPECT_EQ(GM().m_GameTime, clock);
  EXPECT_EQ(GM().m_Ball->transform()->position(), ball);
  auto live = LiveBots();
  ASSERT_EQ(live.size(), bots.size());
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i]->m_Ball->transform()->position(), bots[i]);

  // The resume button gives the time back.
  engine::UiDriver ui(E());
  EXPECT_TRUE(ui.Click("UIPPause/BtnResume"));
  Simulate(0.5f);
  EXPECT_EQ(UIPPause::Shown(), nullptr);
  EXPECT_EQ(E().time().timeScale(), 1.f);
  EXPECT_GT(GM().m_GameTime, clock);
  EXPECT_TRUE(GameMgr::m_Gaming);

  // The back key on the pause page resumes too; a pause page removed by other means never
  // leaves the game frozen.
  PressBack();
  ASSERT_NE(UIPPause::Shown(), nullptr);
  PressBack();
  EXPECT_EQ(UIPPause::Shown(), nullptr);
  EXPECT_EQ(E().time().timeScale(), 1.f);
  PressBack();
  ASSERT_NE(UIPPause::Shown(), nullptr);
  UISystem::instance().DeleteUIPage(UIPPause::Shown());
  Frame();
  EXPECT_EQ(E().time().timeScale(), 1.f);
}

TEST_F(BackKey, PauseOpensSettingsOverItAndLeavesForTheMenuWithoutCoins) {
  Boot(1);
  StartMatchAndWaitForGo();
  int coins = PlayerMgr::instance().pCoin();
  PressBack();
  ASSERT_NE(UIPPause::Shown(), nullptr);
  engine::UiDriver ui(E());
  EXPECT_TRUE(ui.Click("UIPPause/BtnSettings"));
  Simulate(0.4f);
  ASSERT_TRUE(Open<UIPSettings>());
  PressBack();
  EXPECT_FALSE(Open<UIPSettings>()) << "the key closes the settings first";
  ASSERT_NE(UIPPause::Shown(), nullptr) << "and the game stays paused under them";
  EXPECT_EQ(E().time().timeScale(), 0.f);

  EXPECT_TRUE(ui.Click("UIPPause/BtnMenu"));
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600)) << "the menu never came back";
  EXPECT_FALSE(GameMgr::m_Gaming);
  EXPECT_EQ(E().time().timeScale(), 1.f);
  EXPECT_EQ(PlayerMgr::instance().pCoin(), coins);
  EXPECT_EQ(UIPPause::Shown(), nullptr);
}

}  // namespace
