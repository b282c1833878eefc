// EnemyBall: a bot's brain on its Ball. The ball rolls forward all the time and the brain
// decides only where it faces: edge avoidance first, then wandering with a chase on top. The
// Ball (the same component as the player's) bumps, carries buffs and grows; the brain credits
// kills and makes the bot fall when it is off the stage for 0.2 s.
// The component sits on the root of the "EnemyFactory" template, which is the moving ball; the
// Ball beside it comes from the template or is added on creation.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/Ball.h"
#include "match/BallBody.h"
#include "match/CountryAndPlayerName.h"
#include "match/MatchTypes.h"

class BallCollision;
class PropConfigUnit;

class EnemyBall : public engine::Component {
 public:
  static constexpr float kNoTarget = std::numeric_limits<float>::max();

  // [SECTION] Fields (design order; public ones may be set by the template)
  /// The bot's ball: trail, model, speed, buffs, mass, velocity, last contact, growth,
  /// knock-back — the same component as the player's.
  engine::Ref<Ball> m_BotBall;
  BallBody m_Ball{m_BotBall};  ///< the moving ball: m_BotBall->m_Body, from the first frame
  /// What the template names as the moving ball (its field "m_Ball"; the bot's root when it names
  /// none): handed to the Ball as its body on the first frame, then cleared.
  engine::Ref<engine::GameObject> m_TemplateBall;
  bool m_Stop = false;
  engine::Vector3 m_BallResetPos{0.f};
  float m_RotateTime = 0.f;
  float m_RotateWait = 0.f;
  bool m_RotateDirLeft = true;
  float m_RotateSpeed = 180.f;
  float m_FollowTime = 0.f;
  float m_NoFollowTime = 0.f;
  int m_KillCnt = 0;
  CountryAndPlayerName m_CountryAndPlayerName;
  engine::Ref<engine::Component> m_UICountry;
  static std::vector<engine::Ref<EnemyBall>> m_EnemyBallList;
  float m_RiskRotaMax = 0.f;
  bool m_RiskRotaDir = false;
  float m_AvoidRiskTime = 0.f;
  engine::Ref<EnemyBall> m_Follow;
  engine::Ref<engine::GameObject> m_FollowPlayer;
  engine::Vector3 m_TargetPos{0.f, kNoTarget, 0.f};

  Ball& body() const { return *m_BotBall; }
  bool pDead() const { return m_BotBall->m_Dead; }
  engine::Vector3 pVelocity() const { return m_BotBall->m_Velocity; }
  engine::Collider* pCollider() const { return m_BotBall->m_Collider.get(); }
  int pKillCnt() const { return m_KillCnt; }

  // [SECTION] Class-wide operations
  static EnemyBall* GetEnemyBallByCollider(const engine::Collider* collider);
  static int GetEnemyAliveNum();
  static int GetEnemyNum();
  static bool GetRandAliveEnemyPos(engine::Vector3& pos);
  /// After every fall: with the player dead and one bot left, that bot stops.
  static void OnDeadOne();
  static void OnResetGame();
  static void ResetAllEnemyBall();
  static float GetFollowAITime();
  static float GetFollowPlayerTime();
  static float GetIdleTime();
  static void OnPropBombExplode(engine::GameObject* bomb, const PropConfigUnit& config, std::vector<int>& pushed);
  static void OnSpeedUpBufferGet(int playerId, const PropConfigUnit& config);
  static void OnSlowDownBufferGet(int playerId, const PropConfigUnit& config);
  static void OnSpringBufferGet(int playerId, const PropConfigUnit& config);
  /// The first live bot with `playerId` takes the buff prop (none such: nothing).
  static void TakeBuff(int playerId, BallBuffs::Kind kind, const PropConfigUnit& config);

  // [SECTION] Instance operations
  void OnKillOne(int hisKillCnt);
  void Bigger(int cnt);
  void ResetBall();
  // The bot's buffs: the buff rules of its Ball.
  void AddSpeedBuffer(float buffer, float duration) { m_BotBall->AddSpeedBuffer(buffer, duration); }
  void AddSpringBuffer(float buffer, float duration) { m_BotBall->AddSpringBuffer(buffer, duration); }
  void ClearAllBuffer() { m_BotBall->ClearAllBuffer(); }
  EnemyBall* GetOneEnemyToFollow();
  bool SetFollowTargetPos(engine::GameObject* follow, float& followTargetTime);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBallTriggerEnter(engine::Collider& other);
  bool UpdateEdgeAvoidance(float dt);
  void UpdateChase(float dt);
  void TurnTowards(const engine::Vector3& point, float dt);
  void Yaw(float degrees);
  void Die();
  engine::Transform* ball() const;
};
