// Stage shrink, sky props, buffs and flags, and the bots' edge turn, on the real stages.
#include "support/MatchFixture.h"

#include "data/PropConfigMgr.h"
#include "match/GameConfig.h"
#include "match/PropItem.h"
#include "engine/physics/SphereCollider.h"
#include "match/StageFloor.h"

using engine::Vector3;

class StageAndProps : public MatchFixture {
 protected:
  const PropConfigUnit& Prop(int id) {
    auto p = PropConfigMgr::GetConfigUnit(id);
    EXPECT_TRUE(p) << "prop " << id;
    return *p;
  }
  /// Keeps every ball still where it is (the player's speed 0, the bots stopped), so long
  /// timings can be watched without bumps, falls or a win.
  /// The first floor piece of the stage as its scene builds it (sizes before any shrink).
  static const StageFloor& Floor0() {
    engine::GameObject* floor = engine::GameObject::Find("Floor0");
    EXPECT_NE(floor, nullptr);
    return *floor->GetComponent<StageFloor>();
  }
  void ParkPlayer() {
    GM().pBall().m_Speed = 0.f;
    for (EnemyBall* b : LiveBots()) b->m_Stop = true;
  }
};

TEST_F(StageAndProps, StageShrinksFrom10sTo50sThenStays) {
  Boot(7);
  StartMatchAndWaitForGo();
  Vector3 first = GM().m_StageFirstScale;
  Vector3 smallest = GM().m_StageMinScale;
  ASSERT_LT(smallest.x, first.x);
  // Keep the match going without the balls: the clock drives the shrink.
  GM().pBall().m_Speed = 0.f;
  Simulate(9.9f);
  EXPECT_FLOAT_EQ(GM().m_Stage->transform()->localScale().x, first.x);
  Simulate(20.1f);  // 30 s of match time: half way
  float t = GM().m_StageScaleCurrTime / GM().m_StageScaleTime;
  EXPECT_NEAR(t, 0.5f, 0.01f);
  EXPECT_NEAR(GM().m_Stage->transform()->localScale().x, first.x + (smallest.x - first.x) * t, 1e-4f);
  EXPECT_FLOAT_EQ(GM().m_Stage->transform()->localScale().y, first.y);
  Simulate(21.f);  // past 50 s
  EXPECT_FLOAT_EQ(GM().m_Stage->transform()->localScale().x, smallest.x);
  Simulate(2.f);
  EXPECT_FLOAT_EQ(GM().m_Stage->transform()->localScale().x, smallest.x);
  // One scale line per second of shrinking.
  auto lines = Events("stage_scale");
  EXPECT_GE(lines.size(), 39u);
  EXPECT_LE(lines.size(), 42u);
}

TEST_F(StageAndProps, SkyPropsEverySevenSecondsAtMostFour) {
  Boot(7);
  StartMatchAndWaitForGo();
  // Nothing may use the props up: the player's ball waits in the middle of the big round stage
  // without its prop pusher, and the bots stand still far away (two balls must be alive).
  GM().pBall().m_Speed = 0.f;
  Vector3 p = GM().m_Ball->transform()->position();
  GM().m_Ball->transform()->position({0.f, p.y, 0.f});
  GM().m_Ball->transform()->GetChild(0)->gameObject()->SetActive(false);
  auto bots = LiveBots();
  for (size_t i = 0; i < bots.size(); ++i) {
    bots[i]->m_Stop = true;
    float a = static_cast<float>(i) * 0.5f;
    bots[i]->m_Ball->transform()->position({9.f * std::sin(a), p.y, 9.f * std::cos(a)});
  }
  auto skyTimes = [this] {
    std::vector<float> t;
    for (auto& e : Events("prop_spawn")) {
      if (e["sky"] == true) t.push_back(e["t"]);
    }
    return t;
  };
  Simulate(7.5f);
  auto t1 = skyTimes();
  ASSERT_EQ(t1.size(), 1u);
  EXPECT_NEAR(t1[0], 7.f, 0.05f);
  Simulate(21.f);  // 28.5 s: one every 7 s, and the fourth holds the rest back
  auto t4 = skyTimes();
  ASSERT_EQ(t4.size(), 4u);
  EXPECT_NEAR(t4[3] - t4[2], 7.f, 0.05f);
  EXPECT_EQ(PropItem::m_PropBuffCount, 4);
  Simulate(10.f);
  EXPECT_EQ(skyTimes().size(), 4u);
  EXPECT_LT(PropItem::m_CreateOneBuffPropTime, 0.f);
  // The first frame after one is gone, the next one comes.
  PropItem* used = nullptr;
  for (engine::GameObject* go : E().AllObjects()) {
    if (auto* item = go->GetComponent<PropItem>(); item && item->isFunctionProp() && !item->m_Dead) used = item;
  }
  ASSERT_NE(used, nullptr);
  used->transform()->position(Void());  // pushed off: it falls and is gone
  ASSERT_TRUE(RunUntil([] { return PropItem::m_PropBuffCount == 3; }, 120));
  Frame();
  EXPECT_EQ(skyTimes().size(), 5u);
  EXPECT_FLOAT_EQ(PropItem::m_CreateOneBuffPropTime, 7.f);
}

TEST_F(StageAndProps, NewBuffReplacesTheOldAndItsEndCallNeverFires) {
  Boot(1);
  StartMatchAndWaitForGo();
  ParkPlayer();
  GM().OnSpeedUpBufferGet(0, 0.f, Prop(102));
  int speedEnd = GM().pBall().m_SpeedBufferDelay;
  ASSERT_GT(speedEnd, 0);
  EXPECT_FLOAT_EQ(GM().pBall().m_SpeedBuffer, Prop(102).m_Power);
  engine::GameObject* oldFlag = GM().pBall().m_BufferFlag.get();
  ASSERT_NE(oldFlag, nullptr);
  Simulate(1.f);
  GM().OnSlowDownBufferGet(0, 0.f, Prop(103));
  EXPECT_FALSE(GameConfig::instance->IsDelayDoPending(speedEnd));
  EXPECT_FLOAT_EQ(GM().pBall().m_SpeedBuffer, -Prop(103).m_Power);
  EXPECT_NE(GM().pBall().m_BufferFlag.get(), oldFlag);
  // The slow-down lasts its own duration, not what was left of the speed-up.
  Simulate(Prop(103).m_Duration - 0.1f);
  EXPECT_FLOAT_EQ(GM().pBall().m_SpeedBuffer, -Prop(103).m_Power);
  Simulate(0.2f);
  EXPECT_FLOAT_EQ(GM().pBall().m_SpeedBuffer, 0.f);
  EXPECT_FALSE(GM().pBall().m_BufferFlag);
  // A spring buff grows the collider by its power and gives it back at the end.
  auto* sphere = GM().m_Ball->GetComponent<engine::SphereCollider>();
  float r0 = sphere->radius();
  GM().OnSpringBufferGet(0, 0.f, Prop(104));
  EXPECT_NEAR(sphere->radius(), r0 + Prop(104).m_Power, 1e-5f);
  Simulate(Prop(104).m_Duration + 0.1f);
  EXPECT_NEAR(sphere->radius(), r0, 1e-5f);
  EXPECT_FLOAT_EQ(GM().pBall().m_SpringBuffer, 0.f);
}

TEST_F(StageAndProps, FlagIsSteadyThenBlinksForTheLastPart) {
  Boot(1);
  StartMatchAndWaitForGo();
  ParkPlayer();
  // A 5 s buff: steady 3.5 s, then 1.5 s of blinking, starting hidden, 0.15 s per phase.
  GM().AddSpeedBuffer(0.5f, 5.f);
  engine::Ref<engine::Transform> flag = GM().pBall().m_BufferFlag->transform();
  auto hidden = [&] { return flag && flag->position().y > GM().m_Ball->transform()->position().y + 100.f; };
  int steadyFrames = 0;
  while (!hidden() && steadyFrames < 400) {
    Frame();
    ++steadyFrames;
  }
  EXPECT_NEAR(steadyFrames / 60.f, 3.5f, 2.f / 60.f);
  int hiddenFrames = 0;
  while (hidden() && hiddenFrames < 100) {
    Frame();
    ++hiddenFrames;
  }
  EXPECT_NEAR(hiddenFrames / 60.f, 0.15f, 2.f / 60.f);
  // A 10 s buff blinks only for its last 2 s (0.3 x 10 is capped at 2).
  GM().ClearAllBuffer();
  Frame();
  GM().AddSpeedBuffer(0.5f, 10.f);
  flag = GM().pBall().m_BufferFlag->transform();
  ASSERT_TRUE(flag);
  steadyFrames = 0;
  while (!hidden() && steadyFrames < 800) {
    Frame();
    ++steadyFrames;
  }
  EXPECT_NEAR(steadyFrames / 60.f, 8.f, 2.f / 60.f);
}

TEST_F(StageAndProps, BombPushesByReachAndNothingAtTheRadius) {
  Boot(7);
  StartMatchAndWaitForGo();
  ParkPlayer();
  const PropConfigUnit& bomb = Prop(101);
  engine::GameObject* at = E().CreateGameObject("bombAt");
  Vector3 ball = GM().m_Ball->transform()->position();
  at->transform()->position(ball);
  GM().OnPropBombExplode(at, bomb);
  auto lines = Events("bomb");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["pushed"].at(0), 0);  // at the very centre: full speed...
  Simulate(0.2f);
  EXPECT_LT(engine::math::Distance(GM().m_Ball->transform()->position(), ball), 1e-4f);  // ...no direction
  float r = std::sqrt(bomb.m_BombRadiusSqr);
  at->transform()->position(ball + Vector3{r, 0, 0});
  GM().OnPropBombExplode(at, bomb);
  const auto bombs = Events("bomb");  // kept: the loop must not run over a part of a temporary
  for (auto& id : bombs.at(1)["pushed"]) EXPECT_NE(id, 0) << "pushed from exactly the radius";
  at->transform()->position(ball + Vector3{r * 0.5f, 0, 0});
  GM().OnPropBombExplode(at, bomb);
  ASSERT_NE(GM().pBall().m_CorBombCollisionUpdate, 0u);
  Simulate(0.2f);
  EXPECT_LT(GM().m_Ball->transform()->position().x, ball.x - 0.1f);  // pushed away from the bomb
}

TEST_F(StageAndProps, BotHeadingForTheEdgeTurnsTheIncreasingWayThenRunsStraight) {
  Boot(1);
  StartMatchAndWaitForGo();
  GM().m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([this] { return GM().pBall().m_Dead; }, 40));
  EnemyBall* bot = LiveBots().at(0);
  for (EnemyBall* b : LiveBots()) {
    if (b != bot) b->m_Ball->transform()->position(Void() + Vector3{0, 0, 20});
  }
  Simulate(0.4f);
  // Put it 1 unit inside the edge of the round stage (its radius x its current scale), facing out.
  ASSERT_EQ(Floor0().shape, "disc");
  float radius = Floor0().radius * GM().m_Stage->transform()->localScale().x;
  bot->m_Stop = false;
  bot->m_RiskRotaMax = 0.f;
  bot->m_AvoidRiskTime = 0.f;
  bot->m_Ball->transform()->position({radius - 1.f, bot->m_Ball->transform()->position().y, 0.f});
  bot->m_Ball->transform()->rotation(engine::math::Euler(0, 90, 0));
  Frame();
  ASSERT_GT(bot->m_RiskRotaMax, 0.f);
  EXPECT_TRUE(bot->m_RiskRotaDir);
  float turnSeconds = bot->m_RiskRotaMax + 1.f / 60.f;
  float degrees = turnSeconds * 500.f;
  bool known = false;
  for (float l : {90.f, 180.f, 270.f, 140.f, 280.f}) known |= std::fabs(degrees - l) < 0.5f;
  EXPECT_TRUE(known) << degrees;
  EXPECT_NEAR(bot->m_AvoidRiskTime, (2.f + 0.f) / 4.f, 1e-5f);  // difficulty 0, speed 4
  float yaw0 = 90.f;
  while (bot->m_RiskRotaMax > 0.f) Frame();
  float turned = std::fmod(bot->m_Ball->transform()->eulerAngles().y - yaw0 + 720.f, 360.f);
  EXPECT_NEAR(turned, std::fmod(degrees, 360.f), 9.f);  // within the last frame's step
  // Then it runs straight: no chase, no wandering, for (2 + d) / speed seconds.
  float yawStraight = bot->m_Ball->transform()->eulerAngles().y;
  Simulate(0.4f);
  EXPECT_NEAR(bot->m_Ball->transform()->eulerAngles().y, yawStraight, 1e-3f);
}

TEST_F(StageAndProps, DetourAroundTheHoleWhenTheStraightLineCrossesIt) {
  Boot(2);  // a disc with a round hole in the middle
  StartMatchAndWaitForGo();
  ParkPlayer();
  ASSERT_EQ(Floor0().shape, "holes");
  ASSERT_EQ(Floor0().holes.size(), 1u);
  ASSERT_NEAR(Floor0().holes[0].x, 0.f, 1e-4f);
  // The layout below is drawn for a hole of radius 2.6; it grows with the hole.
  const float k = Floor0().holes[0].z / 2.6f;
  EnemyBall* bot = LiveBots().at(0);
  float y = GM().m_Ball->transform()->position().y;
  bot->m_Ball->transform()->position({-5.f * k, y, 0.f});
  GM().m_Ball->transform()->position({5.f * k, y, 0.f});
  Frame();
  float time = -1.f;
  ASSERT_TRUE(bot->SetFollowTargetPos(GM().m_Ball.get(), time));
  // The first direction 15-degree steps away whose three probes all find floor is 45 degrees
  // off the line: the waypoint lies half the distance out that way.
  EXPECT_NEAR(bot->m_TargetPos.x, k * (-5.f + 5.f * std::cos(45.f * engine::math::kDeg2Rad)), 0.05f);
  EXPECT_NEAR(std::fabs(bot->m_TargetPos.z), k * 5.f * std::sin(45.f * engine::math::kDeg2Rad), 0.05f);
  EXPECT_NEAR(time, 0.5f * 10.f * k / bot->body().m_Speed + 0.5f, 1e-4f);
  // With floor all the way, the chase is direct: no waypoint.
  bot->m_Ball->transform()->position({-5.f * k, y, 6.f * k});
  GM().m_Ball->transform()->position({5.f * k, y, 6.f * k});
  Frame();
  EXPECT_FALSE(bot->SetFollowTargetPos(GM().m_Ball.get(), time));
  EXPECT_EQ(bot->m_TargetPos.y, EnemyBall::kNoTarget);
  EXPECT_EQ(time, 0.f);
}

TEST_F(StageAndProps, TargetChoiceNeverPicksItselfOrTheDead) {
  Boot(1);
  StartMatchAndWaitForGo();
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 3u);
  EnemyBall* chooser = bots[0];
  for (size_t i = 2; i < bots.size(); ++i) bots[i]->m_Ball->transform()->position(Void());
  Simulate(0.5f);
  ASSERT_EQ(LiveBots().size(), 2u);
  int player = 0, other = 0;
  for (int i = 0; i < 400; ++i) {
    EnemyBall* t = chooser->GetOneEnemyToFollow();
    ASSERT_NE(t, chooser);
    if (t) {
      ASSERT_EQ(t, bots[1]);
      ++other;
    } else {
      ASSERT_TRUE(chooser->m_FollowPlayer);
      ++player;
    }
  }
  // Difficulty 0: the player 1 time in (1 + 1 candidate).
  EXPECT_NEAR(player / 400.f, 0.5f, 0.1f);
  // With the player down and no other bot alive, nobody is chosen.
  bots[1]->m_Ball->transform()->position(Void());
  GM().m_Ball->transform()->position(Void());
  Simulate(0.5f);
  EXPECT_EQ(chooser->GetOneEnemyToFollow(), nullptr);
  EXPECT_FALSE(chooser->m_FollowPlayer);
}
