// The state machine's previous-state rule and the scene transit with its loading percentage.
#include <gtest/gtest.h>

#include <vector>

#include "support/MatchFixture.h"
#include "app/GameStateMgr.h"
#include "app/SceneMgr.h"
#include "net/NetCodeMgr.h"

namespace {
/// Records what the machine tells it.
class RecordingState : public GSBase {
 public:
  RecordingState(const std::string& n, std::vector<std::string>& log) : GSBase(n), m_Log(log) {}
  void OnActivate(const std::string& prev) override { m_Log.push_back(name() + " on from '" + prev + "'"); }
  void OnDeactivate(const std::string& next) override { m_Log.push_back(name() + " off to '" + next + "'"); }
  std::vector<std::string>& m_Log;
};
}  // namespace

TEST(GameStates, PreviousStateRuleSkipsTheTransit) {
  engine::ResetRegistry::RunAll();
  std::vector<std::string> log;
  GameStateMgr& m = GameStateMgr::instance();
  m.RegisterState(std::make_unique<RecordingState>("A", log));
  m.RegisterState(std::make_unique<RecordingState>("B", log));
  m.RegisterState(std::make_unique<RecordingState>("GSBlank", log));
  m.RegisterState(std::make_unique<RecordingState>("A", log));  // ignored: the name is taken

  m.ChangeToGameState("missing");  // unregistered: nothing happens
  EXPECT_EQ(m.GetTopActiveGameState(), nullptr);
  m.ChangeToGameState("A");
  m.ChangeToGameState("GSBlank");
  m.ChangeToGameState("B");
  m.ChangeToGameState("missing");  // the active state stays and is not deactivated
  EXPECT_EQ(m.GetTopActiveGameState()->name(), "B");
  const std::vector<std::string> expected = {"A on from ''", "A off to 'GSBlank'", "GSBlank on from 'A'",
                                             "GSBlank off to 'B'", "B on from 'A'"};
  EXPECT_EQ(log, expected);
  engine::ResetRegistry::RunAll();
}

class Transit : public MatchFixture {};

TEST_F(Transit, StageEnteredThroughTheTransitSeesTheStateBeforeIt) {
  Boot(2);
  GSBase* top = GameStateMgr::instance().GetTopActiveGameState();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name(), "GSGameStage2");
  EXPECT_EQ(top->prevName(), "");  // the first stage after start-up
  // Win on stage 2 and continue: stage 3 is entered with stage 2 as its previous state.
  StartMatchAndWaitForGo();
  for (EnemyBall* b : LiveBots()) b->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([] { return UIPGameFinish::Shown() != nullptr; }, 60 * 6));
  UIPGameFinish::Shown()->OnClickContinue();
  std::vector<int> shown;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (UIPLoading* page = UISystem::instance().GetUIPage<UIPLoading>()) shown.push_back(page->m_Progress);
        return MenuReady();
      },
      60 * 10));
  top = GameStateMgr::instance().GetTopActiveGameState();
  EXPECT_EQ(top->name(), "GSGameStage3");
  EXPECT_EQ(top->prevName(), "GSGameStage2");
  // The loading page was kept until the stage was set up, then removed.
  EXPECT_EQ(UISystem::instance().GetUIPage<UIPLoading>(), nullptr);
  // Percentages: from 0, never back, at most 3 steps a frame, up to exactly 100.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 100);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_LE(shown[i] - shown[i - 1], 3) << "frame " << i;
  }
}

TEST_F(Transit, TransitToAnUnknownStateEndsOnTheBlankState) {
  Boot(1);
  GameStateMgr::instance().ChangeToGameState("GSNowhere", "stage_01", false);
  Simulate(3.f);
  EXPECT_EQ(GameStateMgr::instance().GetTopActiveGameState()->name(), "GSBlank");
  // With the flag off the loading page went with the load.
  EXPECT_EQ(UISystem::instance().GetUIPage<UIPLoading>(), nullptr);
}

class RootFrame : public MatchFixture {};

TEST_F(RootFrame, TheRootTouchesTheGameServerListenerEveryFrame) {
  Boot();
  // The root's fifth per-frame step made the listener (nothing else asks for it); a fresh game
  // starts without it.
  EXPECT_TRUE(NetCodeMgr::isInstanceExist());
  engine::ResetRegistry::RunAll();
  EXPECT_FALSE(NetCodeMgr::isInstanceExist());
}
