// GameMgr: the player's bumps, sky props, buffs and bombs.
#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallBump.h"
#include "match/BallCollision.h"
#include "match/BumpMath.h"
#include "match/EnemyBall.h"
#include "match/GameConfig.h"
#include "match/LayerIdx.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchFlow.h"
#include "match/MatchPages.h"
#include "match/MatchUtil.h"
#include "match/ParticlePlay.h"
#include "match/PropChecker.h"
#include "match/PropItem.h"
#include "service/AdsMgr.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UISystem.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;
using BallBump::NormalizedOrZero;

namespace {
Vector3 Horizontal(const Vector3& v) {
  Vector3 h{v.x, 0.f, v.z};
  return engine::math::Magnitude(h) <= 1e-5f ? Vector3{0.f} : engine::math::Normalized(h);
}
}  // namespace

// [SECTION] Bumping

bool GameMgr::GetBallVolecityAndMassByCollider(const engine::Collider* collider, Vector3& velocity, float& mass) const {
  if (collider) {
    if (EnemyBall* bot = EnemyBall::GetEnemyBallByCollider(collider)) {
      velocity = bot->m_Velocity;
      mass = bot->m_Mass + bot->m_SpringBuffer * SPRING_PARAM_OTHER;
      return true;
    }
    if (m_Collider && collider == m_Collider.get()) {
      velocity = m_Velocity;
      mass = m_Mass + m_SpringBuffer * SPRING_PARAM_OTHER;
      return true;
    }
  }
  velocity = Vector3{0.f};
  mass = 0.f;
  return false;
}

void GameMgr::OnMyBallTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Stage")) return;
  EnemyBall* bot = other.GetComponent<EnemyBall>();
  if (!bot || bot->pDead() || !m_Ball) return;
  BallBump::Ball me{m_Ball.get(), m_Ball->transform(), m_Model, m_CatCollisionTweener, m_KickTipUI, m_Animator.get(), m_FirBallEffect};
  BallBump::Contact c = BallBump::Touch(me, other.transform()->position());
  GameConfig::PlayGameSound("8BIT_RETRO_Hit_Bump_Bright_Reverse_mono", 0.f);
  if (ProfileVibrateSwitch()) DeviceVibrate();

  m_LastCollider = &other;
  m_LastCollisionTime = m_GameTime;
  m_LastColliderCountryAndPlayerName = bot->m_CountryAndPlayerName;

  Vector3 vB{0.f};
  float mB = 0.f;
  GetBallVolecityAndMassByCollider(&other, vB, mB);
  float mA = m_Mass + m_SpringBuffer * SPRING_PARAM_SELF;
  BumpResult bump = BallBump::KnockBack(me, c, m_Velocity, mA, vB, mB, m_CollisionJetSpeed);
  bool rear = bump.rear;
  Vector3 n = bump.dir;
  m_CollisionDir = n;
  float s = bump.speed;
  m_CollisionSpeed = s;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("bump", {{"a", 0}, {"b", bot->m_PlayerId}, {"speed", s}, {"rear", rear}});
  }
  if (m_CorCollisionUpdate) StopRoutine(m_CorCollisionUpdate);
  m_CorCollisionUpdate = 0;
  m_CorCollisionUpdate = StartRoutine(CorCollisionUpdate(n, s));
}

engine::Routine GameMgr::CorCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Ball) {
      m_CorCollisionUpdate = 0;
      BallBump::EndFireBall(m_FirBallEffect);
      co_return;
    }
    float dt = Dt();
    Vector3 delta = dir * speed * dt;
    Transform* t = m_Ball->transform();
    t->position(t->position() + delta);
    if (m_CameraTrainsform) m_CameraTrainsform->transform()->position(m_CameraTrainsform->transform()->position() + delta);
    speed -= dt * m_CollisionFade;
    BallBump::FollowFireBall(m_FirBallEffect, t);
    co_await engine::WaitFrame{};
  }
}

// [SECTION] Sky props, buffs and bombs

void GameMgr::CreatePropFromSky() {
  int alive = EnemyBall::GetEnemyAliveNum() + (m_Dead ? 0 : 1);
  if (alive < 2) return;
  Vector3 base;
  if (!m_Dead && m_Ball) {
    base = m_Ball->transform()->position();
  } else if (!EnemyBall::GetRandAliveEnemyPos(base)) {
    return;
  }
  Vector3 point = base + Vector3{0, 6, 0};
  bool found = false;
  for (int i = 0; i < 3 && !found; ++i) {
    Vector3 c = base + Vector3{RandRange(-4.f, 4.f), 6.f, RandRange(-4.f, 4.f)};
    if (RaycastStage(c, {0, -1, 0}, 50.f)) {
      point = c;
      found = true;
    }
  }
  auto configs = FunctionPropConfigs();
  if (configs.empty()) return;
  const PropConfigUnit* cfg = configs[static_cast<size_t>(RandInt(0, static_cast<int>(configs.size())))];
  PropItem::Create(*cfg, point);
}

void GameMgr::OnSpeedUpBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SpeedUp, config);
}

void GameMgr::OnSlowDownBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SlowDown, config);
}

void GameMgr::OnSpringBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::Spring, config);
}

void GameMgr::TakeBuff(int playerId, BallBuffs::Kind kind, const PropConfigUnit& config) {
  if (playerId == 0) {
    OnBuffGet(kind, config);
  } else {
    EnemyBall::TakeBuff(playerId, kind, config);
  }
}

BallBuffs::State GameMgr::BuffState() {
  return State{m_SpeedBuffer, m_SpringBuffer, m_BufferFlag, m_SpeedBufferDelay, m_SpringBufferDelay, m_LastTargetBiggerScale};
}

bool GameMgr::CanTakeBuff() const { return !m_Dead && m_Ball; }

GameObject* GameMgr::BuffSphere() const { return m_Ball.get(); }

bool GameMgr::BuffAnchor(Vector3& pos) const {
  if (!m_Ball) return false;
  pos = m_Ball->transform()->position();
  return true;
}

void GameMgr::OnPropBombExplode(GameObject* bomb, const PropConfigUnit& config) {
  if (!bomb) return;
  Vector3 bp = bomb->transform()->position();
  GameConfig::PlayGame3DSound("MonsterBoomNormal", bp, 1.f, 30.f, 0.f);
  std::vector<int> pushed;
  if (!m_Dead && m_Ball) {
    Vector3 pos = m_Ball->transform()->position();
    Vector3 d = pos - bp;
    float d2 = glm::dot(d, d);
    if (config.m_BombRadiusSqr > d2) {
      Vector3 dir = Horizontal(d);
      float speed = (config.m_BombRadiusSqr - d2) * config.m_Power;
      if (m_CorBombCollisionUpdate) StopRoutine(m_CorBombCollisionUpdate);
      m_CorBombCollisionUpdate = 0;
      m_CorBombCollisionUpdate = StartRoutine(CorBombCollisionUpdate(dir, speed));
      pushed.push_back(0);
    }
  }
  EnemyBall::OnPropBombExplode(bomb, config, pushed);
  if (MatchEvents::enabled()) {
    PropItem* item = bomb->GetComponent<PropItem>();
    MatchEvents::Emit("bomb", {{"prop", item ? item->m_InstanceId : 0}, {"pushed", pushed}});
  }
}

engine::Routine GameMgr::CorBombCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Ball) {
      m_CorBombCollisionUpdate = 0;
      co_return;
    }
    float dt = Dt();
    Vector3 delta = dir * speed * dt;
    m_Ball->transform()->position(m_Ball->transform()->position() + delta);
    if (m_CameraTrainsform) m_CameraTrainsform->transform()->position(m_CameraTrainsform->transform()->position() + delta);
    speed -= dt * m_CollisionFade;
    co_await engine::WaitFrame{};
  }
}

void GameMgr::EmitProfile() {
  MatchEvents::Emit("profile", ProfileSnapshot());
}
