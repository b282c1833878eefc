// EnemyBall: a bot. Rolls forward all the time and decides only where to face: edge
// avoidance first, then wandering with a chase on top; bumps like the player's ball, grows
// with kills, carries buffs, and falls when it is off the stage for 0.2 s.
// The component sits on the root of the "EnemyFactory" template, which is the moving ball.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/BallBuffs.h"
#include "match/BallBump.h"
#include "match/CountryAndPlayerName.h"
#include "match/MatchTypes.h"

class BallCollision;
class PropConfigUnit;

class EnemyBall : public engine::Component, public BallBuffs {
 public:
  static constexpr float kNoTarget = std::numeric_limits<float>::max();

  // [SECTION] Fields (design order; public ones may be set by the template)
  engine::Ref<engine::GameObject> m_Ball;
  engine::Ref<engine::GameObject> m_Trail;
  engine::Ref<engine::GameObject> m_Model;
  float m_CollisionFade = 20.f;
  float m_CollisionJetSpeed = 5.5f;
  float m_Speed = 4.f;
  float m_SpeedBuffer = 0.f;
  float m_SpringBuffer = 0.f;
  float m_Mass = 1.f;
  bool m_Dead = false;
  bool m_Stop = false;
  float m_ResetTime = 0.f;
  engine::Ref<BallCollision> m_BallCollision;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::GameObject> m_BufferFlag;
  engine::Vector3 m_CollisionDir{0.f};
  float m_CollisionSpeed = 0.f;
  engine::Vector3 m_BallResetPos{0.f};
  engine::Vector3 m_LastPos{0.f};
  engine::Vector3 m_Velocity{0.f};
  engine::Ref<engine::Collider> m_LastCollider;
  float m_LastCollisionTime = 0.f;
  engine::Ref<engine::Collider> m_Collider;
  float m_RotateTime = 0.f;
  float m_RotateWait = 0.f;
  bool m_RotateDirLeft = true;
  float m_RotateSpeed = 180.f;
  float m_FollowTime = 0.f;
  float m_NoFollowTime = 0.f;
  int m_KillCnt = 0;
  CountryAndPlayerName m_CountryAndPlayerName;
  engine::Ref<engine::Component> m_UICountry;
  int m_PlayerId = 0;
  static std::vector<engine::Ref<EnemyBall>> m_EnemyBallList;
  float m_RiskRotaMax = 0.f;
  bool m_RiskRotaDir = false;
  float m_AvoidRiskTime = 0.f;
  TweenRef m_BiggerTweener;
  engine::Vector3 m_LastTargetBiggerScale{1.f};
  int m_SpeedBufferDelay = 0;
  int m_SpringBufferDelay = 0;
  engine::Ref<engine::Component> m_KickTipUI;
  TweenRef m_CatCollisionTweener;
  engine::Ref<engine::GameObject> m_FirBallEffect;
  engine::RoutineId m_CorCollisionUpdate = 0;
  engine::RoutineId m_CorBombCollisionUpdate = 0;
  engine::Ref<EnemyBall> m_Follow;
  engine::Ref<engine::GameObject> m_FollowPlayer;
  engine::Vector3 m_TargetPos{0.f, kNoTarget, 0.f};

  bool pDead() const { return m_Dead; }
  engine::Vector3 pVelocity() const { return m_Velocity; }
  engine::Collider* pCollider() const { return m_Collider.get(); }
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
  // AddSpeedBuffer, AddSpringBuffer, ClearAllBuffer: the buff rules of BallBuffs.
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
  engine::Routine CorCollisionUpdate(engine::Vector3 dir, float speed);
  engine::Routine CorBombCollisionUpdate(engine::Vector3 dir, float speed);
  engine::Transform* ball() const;
  BallBump::Ball BumpFields();

  // The buff rules (BallBuffs) reach this bot's buff fields and ball through these.
  State BuffState() override;
  engine::Component& BuffOwner() override { return *this; }
  int BuffBallId() const override { return m_PlayerId; }
  bool CanTakeBuff() const override { return !m_Dead; }
  engine::GameObject* BuffSphere() const override { return gameObject(); }
  bool BuffAnchor(engine::Vector3& pos) const override;
};
