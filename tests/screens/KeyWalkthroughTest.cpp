// A new player's way through the game with one kind of input only: from the first launch
// through the settings, the character shop and a won match on every stage, each result page
// (the first win's chest opened by a video, the second's declined), back to the menu. With the
// mouse every press is a click at the button; with the keys the arrow keys move the ring to the
// button and Enter presses it, and during a match the same arrows steer the ball.
#include <set>

#include "support/MatchFixture.h"
#include "support/VideoDouble.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIPChestAfterGame.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPRate.h"
#include "screens/UIPSettings.h"
#include "ui/UIKeyNavigator.h"

namespace {

enum class Kind { Mouse, Keys };

class Walkthrough : public MatchFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  engine::Input& In() { return *engine::Input::Current(); }
  UIKeyNavigator& Nav() { return *UISystem::instance().pKeyNavigator(); }
  std::vector<engine::GameObject*> Targets() { return Nav().Targets(UISystem::pPageController().Pages()); }
  engine::GameObject* Target(const std::string& name) {
    for (engine::GameObject* go : Targets()) {
      if (go->name() == name) return go;
    }
    return nullptr;
  }
  static engine::Vector2 Centre(engine::GameObject* go) {
    auto c = dynamic_cast<engine::RectTransform*>(go->transform())->GetScreenCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  void Key(engine::Key k) {
    In().FeedKey(k, true);
    Frame();
    In().FeedKey(k, false);
    Frame();
  }
  /// Presses the button `name` the kind's way; false when it cannot be pressed now.
  bool Press(const std::string& name) {
    engine::GameObject* go = Target(name);
    if (!go) return false;
    if (GetParam() == Kind::Mouse) {
      engine::Vector2 at = Centre(go);
      In().FeedMouseButton(0, true, at);
      Frame();
      In().FeedMouseButton(0, false, at);
      Frame();
      return true;
    }
    for (int i = 0; i < 24 && Nav().focused() != go; ++i) {
      engine::GameObject* from = Nav().focused();
      if (!from) {
        Key(engine::Key::Down);
        continue;
      }
      engine::Vector2 d = Centre(go) - Centre(from);
      if (std::fabs(d.x) > std::fabs(d.y)) Key(d.x > 0.f ? engine::Key::Right : engine::Key::Left);
      else Key(d.y > 0.f ? engine::Key::Up : engine::Key::Down);
    }
    EXPECT_EQ(Nav().focused(), go) << "the arrow keys never reached " << name;
    if (Nav().focused() != go) return false;
    Key(engine::Key::Enter);
    Frame();  // the ring's press lifts a frame after it went down
    return true;
  }
  /// Runs until `name` can be pressed (pages animate in, blocks end), then presses it.
  bool PressWhenThere(const std::string& name, int maxFrames = 60 * 6) {
    if (!RunUntil([&] { return Target(name) != nullptr; }, maxFrames)) return false;
    return Press(name);
  }
  template <class T>
  static bool Open() {
    T* p = UISystem::instance().GetUIPage<T>();
    return p && p->pVisible();
  }
};

TEST_P(Walkthrough, FirstLaunchThroughSettingsShopAndEveryStage) {
  // Rewarded videos are ready, and the first two wins offer the chest.
  VideoDouble videos;
  videos.m_ChestOffers = 2;
  m_VideosAtBoot = &videos;
  Boot();
  PlayerMgr& profile = PlayerMgr::instance();

  // Settings: open, flip the music, close.
  bool music = profile.pMusicSwitch();
  ASSERT_TRUE(PressWhenThere("ImgSetting"));
  ASSERT_TRUE(RunUntil([] { return Open<UIPSettings>(); }, 60));
  ASSERT_TRUE(PressWhenThere("ImgMusic"));
  EXPECT_NE(profile.pMusicSwitch(), music);
  ASSERT_TRUE(PressWhenThere("ImgClose"));
  ASSERT_TRUE(RunUntil([] { return !Open<UIPSettings>(); }, 60));

  // The shop: open; with the keys the carousel steps right and stops at the first character.
  ASSERT_TRUE(PressWhenThere("ImgCharacter"));
  ASSERT_TRUE(RunUntil([] { return UIPMain::IS_ON_CHOOSE_CHARACTER; }, 60));
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  if (GetParam() == Kind::Keys) {
    Simulate(0.5f);
    int first = main->pCurrShowCharacterIdx();
    Key(engine::Key::Right);
    Simulate(0.3f);
    EXPECT_EQ(main->pCurrShowCharacterIdx(), first + 1);
    Key(engine::Key::Left);
    Simulate(0.3f);
    Key(engine::Key::Left);
    Simulate(0.3f);
    EXPECT_EQ(main->pCurrShowCharacterIdx(), std::max(first - 1, 0));
  }
  ASSERT_TRUE(PressWhenThere("ImgClose"));
  ASSERT_TRUE(RunUntil([] { return !UIPMain::IS_ON_CHOOSE_CHARACTER; }, 60));

  // Every stage, won: play, the first-match tip, the match, the result, back to the menu.
  std::set<int> stages;
  for (int round = 0; round < 13; ++round) {
    ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 60 * 10)) << "round " << round;
    ASSERT_TRUE(PressWhenThere("BtnPlay")) << "round " << round;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (Target("ImgOK")) Press("ImgOK");  // the first-match tip
          return GameMgr::m_Gaming;
        },
        60 * 30))
        << "round " << round << ": no match";
    stages.insert(profile.pStageId());
    // The arrows steer now: the ring is gone and a held arrow turns the ball.
    Frame();
    EXPECT_TRUE(In().keysSteer());
    EXPECT_EQ(Nav().focused(), nullptr);
    if (round == 0) {
      In().FeedKey(engine::Key::Right, true);
      Simulate(0.3f);
      In().FeedKey(engine::Key::Right, false);
      EXPECT_GT(GM().m_Ball->transform()->forward().x, 0.5f) << "the right arrow did not steer";
    }
    int coinsBefore = profile.pCoin();
    for (EnemyBall* b : LiveBots()) b->m_Ball->transform()->position(Void());
    ASSERT_TRUE(RunUntil([] { return UIPGameFinish::Shown() != nullptr; }, 60 * 8)) << "round " << round;
    const int matchCoins = UIPGameFinish::Shown()->m_CoinNum;
    int prize = 0;
    if (round < 2) {
      // The chest comes up over the result page; the first is opened, the second declined.
      ASSERT_TRUE(RunUntil([] { return Open<UIPChestAfterGame>(); }, 60 * 4)) << "round " << round << ": no chest";
      UIPChestAfterGame* chest = UISystem::instance().GetUIPage<UIPChestAfterGame>();
      int shown = videos.m_Shown;
      ASSERT_TRUE(PressWhenThere(round == 0 ? "BtnOpenByVideo" : "TxtNoThanks")) << "round " << round;
      EXPECT_EQ(videos.m_Shown - shown, round == 0 ? 1 : 0);
      if (round == 0) {
        ASSERT_TRUE(RunUntil([&] { return chest->m_CoinAward > 0; }, 60)) << "the chest did not open";
        prize = chest->m_CoinAward;
      }
      ASSERT_TRUE(RunUntil([] { return !UISystem::instance().GetUIPage<UIPChestAfterGame>(); }, 60 * 6));
      EXPECT_EQ(profile.pCoin(), coinsBefore + matchCoins + prize) << "round " << round;
    }
    ASSERT_TRUE(PressWhenThere("BtnContinue")) << "round " << round;
    EXPECT_EQ(GM().m_CoinFlyNum, matchCoins + prize) << "round " << round << ": Continue flies the match's coins and the prize";
    // Whatever asks on the way back (the rating prompt) is answered the same way.
    ASSERT_TRUE(RunUntil(
        [&] {
          if (Open<UIPRate>() && Target("ImgUnlike")) Press("ImgUnlike");
          return MenuReady();
        },
        60 * 12))
        << "round " << round << ": not back at the menu";
    EXPECT_EQ(profile.pCoin(), coinsBefore + matchCoins + prize) << "round " << round;
  }
  EXPECT_EQ(stages.size(), 13u) << "13 wins play the 13 stages";
  EXPECT_EQ(profile.pWinCount(), 13);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Walkthrough, ::testing::Values(Kind::Mouse, Kind::Keys),
                         [](const ::testing::TestParamInfo<Kind>& p) { return p.param == Kind::Mouse ? "Mouse" : "Keys"; });

}  // namespace
