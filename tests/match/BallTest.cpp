// The one Ball component under the player's ball and every bot: which collider finds which
// Ball, and when a bot's ball stops being found (the match reset), since bumps, bump masses
// and kill credit all read the other side that way.
#include "match/Ball.h"

#include "engine/physics/Collider.h"
#include "support/MatchFixture.h"

class BallTest : public MatchFixture {};

TEST_F(BallTest, PlayerAndBotsShareTheComponentWithTheirOwnTuning) {
  Boot(1);
  StartMatchAndWaitForGo();
  std::vector<EnemyBall*> bots = LiveBots();
  ASSERT_GE(bots.size(), 2u);
  Ball& me = GM().pBall();
  EXPECT_TRUE(me.m_IsPlayer);
  EXPECT_EQ(me.m_PlayerId, 0);
  EXPECT_EQ(me.m_Body.get(), GM().m_Ball.get());
  EXPECT_FLOAT_EQ(me.m_Speed, 3.f);
  EXPECT_FLOAT_EQ(me.m_CollisionFade, 15.f);
  for (size_t i = 0; i < bots.size(); ++i) {
    Ball& b = bots[i]->body();
    EXPECT_FALSE(b.m_IsPlayer);
    EXPECT_EQ(b.gameObject(), bots[i]->gameObject());
    EXPECT_GE(b.m_PlayerId, 1);
    EXPECT_FLOAT_EQ(b.m_Speed, 4.f);
    EXPECT_FLOAT_EQ(b.m_CollisionFade, 20.f);
  }
}

TEST_F(BallTest, ACollidersBallIsFoundThroughItsComponentUntilTheReset) {
  Boot(1);
  StartMatchAndWaitForGo();
  std::vector<EnemyBall*> bots = LiveBots();
  ASSERT_GE(bots.size(), 2u);
  Ball& me = GM().pBall();
  EXPECT_EQ(Ball::OfCollider(me.m_Collider.get()), &me);
  for (EnemyBall* bot : bots) {
    EXPECT_EQ(Ball::OfCollider(bot->pCollider()), &bot->body());
    EXPECT_EQ(EnemyBall::GetEnemyBallByCollider(bot->pCollider()), bot);
  }
  EXPECT_EQ(EnemyBall::GetEnemyBallByCollider(me.m_Collider.get()), nullptr) << "the player is no bot";

  // Colliders that are no ball's trigger find nothing: the solid pusher under a ball, the stage.
  engine::Transform* pusher = bots[0]->transform()->Find("Pusher");
  ASSERT_NE(pusher, nullptr);
  auto* pusherCollider = pusher->gameObject()->GetComponent<engine::Collider>();
  ASSERT_NE(pusherCollider, nullptr);
  EXPECT_EQ(Ball::OfCollider(pusherCollider), nullptr);
  engine::GameObject* stage = engine::GameObject::FindWithTag("Stage");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(Ball::OfCollider(stage->GetComponentInChildren<engine::Collider>(true)), nullptr);
  EXPECT_EQ(Ball::OfCollider(nullptr), nullptr);

  // The bump mass another ball counts with comes from the same lookup.
  engine::Vector3 v{0.f};
  float m = -1.f;
  EXPECT_FALSE(GM().GetBallVolecityAndMassByCollider(pusherCollider, v, m));
  EXPECT_EQ(m, 0.f);
  bots[1]->body().m_Mass = 2.f;
  bots[1]->body().m_SpringBuffer = 0.5f;
  ASSERT_TRUE(GM().GetBallVolecityAndMassByCollider(bots[1]->pCollider(), v, m));
  EXPECT_FLOAT_EQ(m, 2.f + 0.5f * Ball::SPRING_PARAM_OTHER);

  // Once the match is reset the old bots linger with their scene but no contact finds them;
  // the player's ball still is found until its body goes.
  EnemyBall::OnResetGame();
  for (EnemyBall* bot : bots) {
    EXPECT_EQ(Ball::OfCollider(bot->pCollider()), nullptr);
    EXPECT_EQ(EnemyBall::GetEnemyBallByCollider(bot->pCollider()), nullptr);
  }
  EXPECT_FALSE(GM().GetBallVolecityAndMassByCollider(bots[1]->pCollider(), v, m));
  EXPECT_EQ(Ball::OfCollider(me.m_Collider.get()), &me);
}
