// GameMgr: the player's bumps, sky props, buffs and bombs.
#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallCollision.h"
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


// [SECTION] Bumping

bool GameMgr::GetBallVolecityAndMassByCollider(const engine::Collider* collider, Vector3& velocity, float& mass) const {
  // Whether a ball stands behind the collider decides everything. Both outputs are written on each
  // path, so a caller that ignores the false result still reads zero velocity and zero mass, never
  // stale values.
  if (Ball* b = Ball::OfCollider(collider)) {
    velocity = b->m_Velocity;
    mass = b->BumpMass();
    return true;
  }
  velocity = Vector3{0.f};
  mass = 0.f;
  return false;
}

// Touches with the stage, with anything that is no bot, or with a dead bot are ignored. The bot's
// name is stored along with the bump because OnPlayerDead later shows it as the one who pushed the
// player down.
void GameMgr::OnMyBallTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Stage")) return;
  EnemyBall* bot = other.GetComponent<EnemyBall>();
  if (!bot || bot->pDead() || !m_Ball) return;
  m_PlayerBall->Bump(other, m_GameTime, bot->body().m_PlayerId);
  m_LastColliderCountryAndPlayerName = bot->m_CountryAndPlayerName;
}

// [SECTION] Sky props, buffs and bombs

void GameMgr::CreatePropFromSky() {
  // Counts the player too: one bot left and a living player give 2, so a prop still drops. Below 2
  // the match is as good as decided and nothing falls.
  int alive = EnemyBall::GetEnemyAliveNum() + (pDead() ? 0 : 1);
  if (alive < 2) return;
  Vector3 base;
  if (!pDead() && m_Ball) {
    base = m_Ball->transform()->position();
  } else if (!EnemyBall::GetRandAliveEnemyPos(base)) {
    return;
  }
  // Fallback when all three tries below miss the floor: straight above the chosen ball.
  Vector3 point = base + Vector3{0, 6, 0};
  bool found = false;
  for (int i = 0; i < 3 && !found; ++i) {
    Vector3 c = base + Vector3{RandRange(-4.f, 4.f), 6.f, RandRange(-4.f, 4.f)};
    // A try counts only if a ray going down from it meets the stage within 50 units, which keeps
    // props from falling through holes or past the rim.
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
  // Id 0 is the player; CorInitEnemy numbers the bots from 1.
  if (playerId == 0) {
    m_PlayerBall->OnBuffGet(kind, config);
  } else {
    EnemyBall::TakeBuff(playerId, kind, config);
  }
}

void GameMgr::OnPropBombExplode(GameObject* bomb, const PropConfigUnit& config) {
  if (!bomb) return;
  Vector3 bp = bomb->transform()->position();
  GameConfig::PlayGame3DSound("MonsterBoomNormal", bp, 1.f, 30.f, 0.f);
  // Ids of the balls the blast moved. The player's 0 goes in first, then the list is handed to the
  // bots' side before the event reports it.
  std::vector<int> pushed;
  if (!pDead() && m_Ball && m_PlayerBall->PushedByBomb(bp, config)) pushed.push_back(0);
  EnemyBall::OnPropBombExplode(bomb, config, pushed);
  if (MatchEvents::enabled()) {
    PropItem* item = bomb->GetComponent<PropItem>();
    MatchEvents::Emit("bomb", {{"prop", item ? item->m_InstanceId : 0}, {"pushed", pushed}});
  }
}

void GameMgr::EmitProfile() {
  MatchEvents::Emit("profile", ProfileSnapshot());
}
