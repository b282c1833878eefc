// A whole match on the real stages, and the rules around falls, kills, rank and coins.
#include "support/MatchFixture.h"

#include "match/GameConfig.h"
#include "match/PropItem.h"
#include "screens/UIKillOneTip.h"
#include "engine/ui/Text.h"
#include "ui/UIBlockOP.h"

using engine::Vector3;

class MatchFlow : public MatchFixture {};

TEST_F(MatchFlow, WholeMatchFromReadyToResult) {
  Boot(1);
  int spawnPoints = GM().m_PlayerPos->transform()->childCount();
  int playsBefore = PlayerMgr::instance().pPlayCount();
  EnableAutoPlayer();
  ASSERT_TRUE(RunUntil([this] { return !Events("profile").empty(); }, 60 * 240)) << "no result in 4 minutes";

  auto ready = Events("match_ready");
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0]["stage"], 1);
  EXPECT_EQ(ready[0]["scene"], "stage_01");
  EXPECT_EQ(ready[0]["spawn_points"], spawnPoints);
  int places = ready[0]["prop_places"];
  EXPECT_EQ(ready[0]["ground_props"], static_cast<int>(std::ceil(0.25 * places)));
  EXPECT_EQ(static_cast<int>(Events("bot_join").size()), spawnPoints - 1);
  ASSERT_EQ(Events("go").size(), 1u);

  auto end = Events("match_end");
  ASSERT_EQ(end.size(), 1u);
  int alive = end[0]["alive_bots"];
  EXPECT_EQ(end[0]["rank"], alive + 1);
  EXPECT_EQ(end[0]["kills"], GM().m_KillCnt);
  EXPECT_EQ(end[0]["coins"], GM().m_CoinGet);
  bool win = end[0]["result"] == "win";
  EXPECT_EQ(win, GM().m_Win);
  EXPECT_EQ(!win, GM().pBall().m_Dead);
  // Every kill the player made paid 50 + 10 x the victim's kills.
  int paid = 0;
  for (auto& k : Events("kill")) {
    if (k["killer"] == 0) {
      EXPECT_EQ(k["coins"], 50 + 10 * k["victim_kills"].get<int>());
      paid += k["coins"].get<int>();
    }
  }
  int propCoins = 0;
  for (auto& p : Events("prop_fell")) propCoins += p["coins"].get<int>();
  EXPECT_EQ(paid + propCoins, GM().m_CoinGet);
  auto profile = Events("profile");
  EXPECT_EQ(profile[0]["play_count"], playsBefore + 1);
  EXPECT_EQ(profile[0]["stage_id"], win ? 2 : 1);
  // The result page is up and continue leads into the next match on the right stage.
  UIPGameFinish* result = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (result = UIPGameFinish::Shown()) != nullptr; }, 60 * 5));
  EXPECT_EQ(result->m_Rank, end[0]["rank"].get<int>());
  m_Auto.reset();
  result->OnClickContinue();
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 60 * 10));
  EXPECT_EQ(GameMgr::m_StageId, win ? 2 : 1);
  EXPECT_EQ(GM().m_KillCnt, 0);
  EXPECT_EQ(GM().m_AliveCnt, 0);
}

TEST_F(MatchFlow, AliveCountAndRankOnLoss) {
  Boot(1);
  int spawnPoints = GM().m_PlayerPos->transform()->childCount();
  StartMatchAndWaitForGo();
  EXPECT_EQ(GM().m_AliveCnt, spawnPoints);  // the player and one bot per further spawn point
  // Take three bots out so the loss comes with a known field, then drop the player.
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 4u);
  for (size_t i = 0; i < 3; ++i) bots[i]->m_Ball->transform()->position(Void());
  Simulate(0.5f);
  int alive = EnemyBall::GetEnemyAliveNum();
  EXPECT_EQ(alive, spawnPoints - 1 - 3);
  GM().m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().pBall().m_Dead; }, 60));
  auto end = Events("match_end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]["result"], "lost");
  EXPECT_EQ(end[0]["rank"], EnemyBall::GetEnemyAliveNum() + 1);
  EXPECT_EQ(PlayerMgr::instance().pStageId(), 1);  // a loss keeps the stage
}

TEST_F(MatchFlow, FallTimersPlayerAfterPoint3BotAfterPoint2) {
  Boot(1);
  StartMatchAndWaitForGo();
  EnemyBall* bot = LiveBots().at(0);
  bot->m_Ball->transform()->position(Void() + Vector3{10, 0, 0});
  GM().m_Ball->transform()->position(Void());
  int botFrames = -1, playerFrames = -1;
  for (int f = 1; f <= 40 && (botFrames < 0 || playerFrames < 0); ++f) {
    Frame();
    if (botFrames < 0 && bot->pDead()) botFrames = f;
    if (playerFrames < 0 && GM().pBall().m_Dead) playerFrames = f;
  }
  // The count starts in the first frame without floor and must exceed the limit, summed in
  // single precision frame by frame as the game does.
  auto framesToExceed = [](float limit) {
    float t = 0.f;
    int n = 0;
    while (t <= limit) {
      t += 1.f / 60.f;
      ++n;
    }
    return n;
  };
  EXPECT_EQ(botFrames, framesToExceed(0.2f));
  EXPECT_EQ(playerFrames, framesToExceed(0.3f));
  EXPECT_GE(playerFrames, 18);
  EXPECT_GE(botFrames, 12);
}

TEST_F(MatchFlow, ReturningOverTheFloorResetsTheFallCount) {
  Boot(1);
  StartMatchAndWaitForGo();
  Vector3 safe = GM().m_Ball->transform()->position();
  GM().m_Ball->transform()->position(Void());
  Simulate(0.25f);
  EXPECT_FALSE(GM().pBall().m_Dead);
  GM().m_Ball->transform()->position(safe);
  Simulate(0.05f);
  EXPECT_EQ(GM().pBall().m_ResetTime, 0.f);
  GM().m_Ball->transform()->position(Void());
  Simulate(0.25f);
  EXPECT_FALSE(GM().pBall().m_Dead);
}

TEST_F(MatchFlow, KillWindowAndCoinsPerKill) {
  Boot(1);
  StartMatchAndWaitForGo();
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 3u);
  // A bot the player touched 4.9 s before it falls is the player's kill; it had 2 kills.
  EnemyBall* victim = bots[0];
  victim->m_KillCnt = 2;
  victim->body().m_LastCollider = GM().pBall().m_Collider;
  victim->body().m_LastCollisionTime = GM().m_GameTime - 4.9f + 13.f / 60.f;
  float massBefore = GM().pBall().m_Mass;
  int coinsBefore = GM().m_CoinGet;
  victim->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([&] { return victim->pDead(); }, 30));
  EXPECT_EQ(GM().m_KillCnt, 1);
  EXPECT_EQ(GM().m_CoinGet - coinsBefore, 70);
  EXPECT_NEAR(GM().pBall().m_Mass / massBefore, 1.3f * 1.3f * 1.3f, 1e-4f);
  EXPECT_NEAR(GM().pBall().m_LastTargetBiggerScale.x, 1.15f * 1.15f * 1.15f, 1e-4f);
  ASSERT_NE(UIKillOneTip::instance, nullptr);
  ASSERT_NE(UIKillOneTip::instance->m_Text, nullptr);
  EXPECT_EQ(UIKillOneTip::instance->m_Text->text(), "+ 3");

  // Touched 5.0 s or more before the fall: nobody is credited.
  EnemyBall* stale = bots[1];
  stale->body().m_LastCollider = GM().pBall().m_Collider;
  stale->body().m_LastCollisionTime = GM().m_GameTime - 5.f + 13.f / 60.f;
  stale->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([&] { return stale->pDead(); }, 30));
  EXPECT_EQ(GM().m_KillCnt, 1);
  auto falls = Events("fall");
  ASSERT_GE(falls.size(), 2u);
  EXPECT_EQ(falls.back()["killer"], nullptr);
}

TEST_F(MatchFlow, PlayersFallCreditsTheBotThatTouchedItLast) {
  Boot(1);
  StartMatchAndWaitForGo();
  EnemyBall* killer = LiveBots().at(0);
  GM().m_KillCnt = 1;
  GM().pBall().m_LastCollider = killer->pCollider();
  GM().m_LastColliderCountryAndPlayerName = killer->m_CountryAndPlayerName;
  GM().pBall().m_LastCollisionTime = GM().m_GameTime;
  float massBefore = killer->body().m_Mass;
  GM().m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().pBall().m_Dead; }, 40));
  EXPECT_EQ(killer->m_KillCnt, 1);
  EXPECT_NEAR(killer->body().m_Mass / massBefore, 1.3f * 1.3f, 1e-4f);  // the player had 1 kill: 2 steps
  auto end = Events("match_end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]["killer"], killer->m_CountryAndPlayerName.playerName);
}

TEST_F(MatchFlow, LastBotFreezesAfterThePlayersFall) {
  Boot(1);
  StartMatchAndWaitForGo();
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 3u);
  GM().m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().pBall().m_Dead; }, 40));
  // Knock every bot but one out; the survivor stops and stays where it is.
  for (size_t i = 1; i < bots.size(); ++i) {
    if (!bots[i]->pDead()) bots[i]->m_Ball->transform()->position(Void());
  }
  Simulate(0.5f);
  auto live = LiveBots();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_TRUE(live[0]->m_Stop);
  Vector3 at = live[0]->m_Ball->transform()->position();
  Simulate(1.f);
  EXPECT_LT(engine::math::Distance(at, live[0]->m_Ball->transform()->position()), 1e-3f);
  // With one ball left, no more props fall from the sky.
  int skyBefore = PropItem::m_PropBuffCount;
  GM().CreatePropFromSky();
  EXPECT_EQ(PropItem::m_PropBuffCount, skyBefore);
}

TEST_F(MatchFlow, WinAdvancesTheStageAndWrapsAfterTheLast) {
  Boot(13);
  StartMatchAndWaitForGo();
  for (EnemyBall* b : LiveBots()) b->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().m_Win; }, 40));
  EXPECT_EQ(PlayerMgr::instance().pStageId(), 1);
  EXPECT_TRUE(GameMgr::LAST_GAME_IS_WIN);
  EXPECT_EQ(Events("match_end").at(0)["rank"], 1);
  // The result page comes 3 s after the win, after the victory page.
  EXPECT_EQ(UIPGameFinish::Shown(), nullptr);
  Simulate(3.1f);
  ASSERT_NE(UIPGameFinish::Shown(), nullptr);
  EXPECT_TRUE(UIPGameFinish::Shown()->m_Win);
}

TEST_F(MatchFlow, ContinueFliesTheMatchCoinsIntoTheCounter) {
  Boot(1);
  StartMatchAndWaitForGo();
  GM().m_CoinGet = 120;  // as if earned in the match
  int before = PlayerMgr::instance().pCoin();
  GM().m_Ball->transform()->position(Void());
  UIPGameFinish* result = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (result = UIPGameFinish::Shown()) != nullptr; }, 60));
  EXPECT_EQ(PlayerMgr::instance().pCoin(), before + 120);  // banked at the fall
  EXPECT_EQ(result->m_CoinNum, 120);
  EXPECT_FALSE(result->m_DoubleShown);  // no rewarded video is ready without an ad network
  result->OnClickDoubleReward();        // so the button does nothing
  Simulate(0.5f);
  EXPECT_EQ(result->m_CoinNum, 120);
  result->OnClickContinue();
  EXPECT_EQ(GM().m_CoinFlyNum, 120);
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600));
  // The next stage set-up flies the coins in while input is blocked, then counts up.
  EXPECT_EQ(GM().m_CoinFlyNum, 0);
  EXPECT_TRUE(UIBlockOP::instance().isBlocking());
  Simulate(1.6f);
  EXPECT_FALSE(UIBlockOP::instance().isBlocking());
  Simulate(1.1f);
  EXPECT_EQ(UISystem::instance().GetUIPage<UIPMain>()->m_CoinShown, PlayerMgr::instance().pCoin());
}

TEST_F(MatchFlow, PlayersContactsFilterOnlyTheStageNonBotsAndDeadBots) {
  Boot(1);
  StartMatchAndWaitForGo();
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 2u);
  auto playerBumps = [this] {
    int n = 0;
    for (auto& b : Events("bump")) n += b["a"] == 0 ? 1 : 0;
    return n;
  };
  // A dead bot gives no bump.
  bots[1]->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([&] { return bots[1]->pDead(); }, 40));
  int before = playerBumps();
  GM().OnMyBallTriggerEnter(*bots[1]->pCollider());
  EXPECT_EQ(playerBumps(), before);
  // After the player's fall a live bot still bumps the falling ball, as before it.
  GM().m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().pBall().m_Dead; }, 40));
  before = playerBumps();
  GM().OnMyBallTriggerEnter(*bots[0]->pCollider());
  EXPECT_EQ(playerBumps(), before + 1);
  EXPECT_EQ(GM().pBall().m_LastCollider.get(), bots[0]->pCollider());
}
