// The buff rules hold the same for the player's ball and for a bot: a new buff replaces the old
// one (its end is logged once and its delayed end never comes), the spring grows the trigger
// sphere and the bump mass and gives both back, the flag grows with the ball, a dead ball takes
// nothing.
#include "support/MatchFixture.h"

#include "data/PropConfigMgr.h"
#include "engine/physics/SphereCollider.h"
#include "match/GameConfig.h"

using engine::Vector3;

namespace {

// One ball under test, seen through the fields both kinds of ball keep.
struct BuffView {
  int id;
  engine::GameObject* sphereObject;
  engine::Collider* collider;
  float* speedBuffer;
  float* springBuffer;
  engine::Ref<engine::GameObject>* flag;
  int* springDelay;
  float* mass;
};

}  // namespace

class BallBuffsTest : public MatchFixture {
 protected:
  const PropConfigUnit& Prop(int id) {
    auto p = PropConfigMgr::GetConfigUnit(id);
    EXPECT_TRUE(p) << "prop " << id;
    return *p;
  }
  void StartParked() {
    Boot(1);
    StartMatchAndWaitForGo();
    GM().pBall().m_Speed = 0.f;
    for (EnemyBall* b : LiveBots()) b->m_Stop = true;
  }
  BuffView Player() { return View(GM().pBall(), GM().m_Ball.get()); }
  BuffView Bot(EnemyBall* b) { return View(b->body(), b->gameObject()); }
  static BuffView View(Ball& me, engine::GameObject* ball) {
    return {me.m_PlayerId, ball, me.m_Collider.get(), &me.m_SpeedBuffer, &me.m_SpringBuffer, &me.m_BufferFlag,
            &me.m_SpringBufferDelay, &me.m_Mass};
  }
  int Count(const std::string& ev, int ball, const std::string& type) const {
    int n = 0;
    for (const auto& e : Events(ev)) {
      if (e["ball"] == ball && e["type"] == type) ++n;
    }
    return n;
  }
  /// The bump mass others see for the ball's collider.
  float MassSeen(const BuffView& v) {
    Vector3 vel{0.f};
    float m = 0.f;
    EXPECT_TRUE(GM().GetBallVolecityAndMassByCollider(v.collider, vel, m));
    return m;
  }
};

TEST_F(BallBuffsTest, SpringThenSpeedUpOnThePlayerAndOnABot) {
  StartParked();
  ASSERT_FALSE(LiveBots().empty());
  const PropConfigUnit& spring = Prop(104);
  const PropConfigUnit& speedUp = Prop(102);
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player" : "bot");
    BuffView v = player ? Player() : Bot(LiveBots().front());
    auto* sphere = v.sphereObject->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    float r0 = sphere->radius();
    float m0 = MassSeen(v);

    GM().OnSpringBufferGet(v.id, 0.f, spring);
    EXPECT_FLOAT_EQ(*v.springBuffer, spring.m_Power);
    EXPECT_NEAR(sphere->radius(), r0 + spring.m_Power, 1e-5f);
    EXPECT_NEAR(MassSeen(v), m0 + spring.m_Power * GameMgr::SPRING_PARAM_OTHER, 1e-4f);
    ASSERT_TRUE(*v.flag);
    engine::GameObject* springFlag = v.flag->get();
    int springEnd = *v.springDelay;
    ASSERT_GT(springEnd, 0);
    EXPECT_EQ(Count("buff", v.id, "Spring"), 1);
    Simulate(0.5f);

    // The speed-up replaces the spring: sphere and mass back, one end logged, a new flag.
    GM().OnSpeedUpBufferGet(v.id, 0.f, speedUp);
    EXPECT_NEAR(sphere->radius(), r0, 1e-5f);
    EXPECT_FLOAT_EQ(*v.springBuffer, 0.f);
    EXPECT_NEAR(MassSeen(v), m0, 1e-5f);
    EXPECT_FALSE(GameConfig::instance->IsDelayDoPending(springEnd));
    EXPECT_EQ(Count("buff_end", v.id, "Spring"), 1);
    EXPECT_FLOAT_EQ(*v.speedBuffer, speedUp.m_Power);
    ASSERT_TRUE(*v.flag);
    EXPECT_NE(v.flag->get(), springFlag);

    // Past the spring's own duration nothing more ends; past the speed-up's, it ends once.
    Simulate(std::max(spring.m_Duration, speedUp.m_Duration) + 0.2f);
    EXPECT_EQ(Count("buff_end", v.id, "Spring"), 1);
    EXPECT_EQ(Count("buff_end", v.id, "SpeedUp"), 1);
    EXPECT_FLOAT_EQ(*v.speedBuffer, 0.f);
    EXPECT_FALSE(*v.flag);
    EXPECT_NEAR(sphere->radius(), r0, 1e-5f);
  }
}

TEST_F(BallBuffsTest, FlagGrowsWithTheBallAndTheDeadTakeNothing) {
  StartParked();
  auto bots = LiveBots();
  ASSERT_GE(bots.size(), 2u);
  EnemyBall* bot = bots[0];
  GM().OnSlowDownBufferGet(0, 0.f, Prop(103));
  GM().OnSlowDownBufferGet(bot->body().m_PlayerId, 0.f, Prop(103));
  ASSERT_TRUE(GM().pBall().m_BufferFlag);
  ASSERT_TRUE(bot->body().m_BufferFlag);
  float playerFlag = GM().pBall().m_BufferFlag->transform()->localScale().x;
  float botFlag = bot->body().m_BufferFlag->transform()->localScale().x;
  float playerMass = GM().pBall().m_Mass, botMass = bot->body().m_Mass;
  GM().Bigger(2, false);
  bot->Bigger(2);
  float size2 = GameConfig::BIGGER_SIZE_ADD * GameConfig::BIGGER_SIZE_ADD;
  float mass2 = GameConfig::BIGGER_MASS_ADD * GameConfig::BIGGER_MASS_ADD;
  EXPECT_NEAR(GM().pBall().m_BufferFlag->transform()->localScale().x, playerFlag * size2, 1e-4f);
  EXPECT_NEAR(bot->body().m_BufferFlag->transform()->localScale().x, botFlag * size2, 1e-4f);
  EXPECT_NEAR(GM().pBall().m_Mass, playerMass * mass2, 1e-4f);
  EXPECT_NEAR(bot->body().m_Mass, botMass * mass2, 1e-4f);
  EXPECT_NEAR(GM().pBall().m_LastTargetBiggerScale.x, size2, 1e-4f);
  EXPECT_NEAR(bot->body().m_LastTargetBiggerScale.x, size2, 1e-4f);

  // A falling bot's buff ends with it (logged once); a dead bot takes no new buff.
  EnemyBall* other = bots[1];
  GM().OnSpringBufferGet(other->body().m_PlayerId, 0.f, Prop(104));
  ASSERT_FLOAT_EQ(other->body().m_SpringBuffer, Prop(104).m_Power);
  other->m_Stop = false;
  other->m_Ball->transform()->position(Void());
  ASSERT_TRUE(RunUntil([other] { return other->pDead(); }, 60)) << "the bot never fell";
  EXPECT_EQ(Count("buff_end", other->body().m_PlayerId, "Spring"), 1);
  EXPECT_FLOAT_EQ(other->body().m_SpringBuffer, 0.f);
  EXPECT_FALSE(other->body().m_BufferFlag);
  size_t buffsBefore = Events("buff").size();
  GM().OnSpringBufferGet(other->body().m_PlayerId, 0.f, Prop(104));
  other->AddSpeedBuffer(0.5f, 3.f);
  EXPECT_EQ(Events("buff").size(), buffsBefore);
  EXPECT_FLOAT_EQ(other->body().m_SpringBuffer, 0.f);
  EXPECT_FLOAT_EQ(other->body().m_SpeedBuffer, 0.f);
  EXPECT_FALSE(other->body().m_BufferFlag);
  Simulate(Prop(104).m_Duration + 0.2f);
  EXPECT_EQ(Count("buff_end", other->body().m_PlayerId, "Spring"), 1);
}

TEST_F(BallBuffsTest, ContinueEndsThePlayersBuffInsteadOfCarryingItIntoTheNextMatch) {
  StartParked();
  GM().AddSpeedBuffer(0.5f, 3.f);
  int speedEnd = GM().pBall().m_SpeedBufferDelay;
  ASSERT_GT(speedEnd, 0);
  GM().ResetGame(0);
  EXPECT_FALSE(GameConfig::instance->IsDelayDoPending(speedEnd));
  EXPECT_FLOAT_EQ(GM().pBall().m_SpeedBuffer, 0.f);
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600)) << "the next stage never came up";
  Simulate(4.f);
  // The buff ended once, with the match it belonged to.
  auto ends = Events("buff_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["ball"], 0);
  EXPECT_EQ(ends[0]["match"], Events("buff")[0]["match"]);
}
