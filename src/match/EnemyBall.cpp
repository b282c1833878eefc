/*
 * Drives the bots: each frame a living bot rolls, steers away from floor edges and, when no edge
 * needs attention, chases another bot or the player. The static list ties the bots together;
 * target choice, bomb pushes, buff pickups and the alive count all walk it. Start must therefore
 * have run before a bot takes part. A fall leads from Update into Die, which credits the last
 * toucher, reports to GameMgr and checks for the player's win.
 */
#include "match/EnemyBall.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "match/BallCollision.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchUtil.h"
#include "match/PropItem.h"
#include "match/MatchPages.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;

// Filled by Start in order and emptied only as a whole. Entries of dead or destroyed bots stay, so
// each walk has to test the handle first.
std::vector<Ref<EnemyBall>> EnemyBall::m_EnemyBallList;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("EnemyBall", [] { EnemyBall::m_EnemyBallList.clear(); });
  }
} g_RegisterReset;

// Difficulty can be negative. Clamp01D lifts that to 0, while Min1 lets it through and suits only
// values already known to be 0 or more.
float Clamp01D(float d) { return d < 0.f ? 0.f : std::min(d, 1.f); }
float Min1(float d) { return std::min(d, 1.f); }
}  // namespace

// [SECTION] Class-wide

EnemyBall* EnemyBall::GetEnemyBallByCollider(const engine::Collider* collider) {
  // Null means either no Ball in play behind the collider or a Ball without an EnemyBall beside
  // it. Die takes null as the player's ball.
  Ball* b = Ball::OfCollider(collider);
  return b ? b->GetComponent<EnemyBall>() : nullptr;
}

int EnemyBall::GetEnemyAliveNum() {
  int n = 0;
  for (auto& r : m_EnemyBallList) {
    if (r && !r->pDead()) ++n;
  }
  return n;
}

// Counts every bot listed, dead ones included; GetEnemyAliveNum gives the living.
int EnemyBall::GetEnemyNum() { return static_cast<int>(m_EnemyBallList.size()); }

bool EnemyBall::GetRandAliveEnemyPos(Vector3& pos) {
  // Takes the first living bot in list order, so repeated calls give the same bot until it dies.
  for (auto& r : m_EnemyBallList) {
    if (r && !r->pDead() && r->ball()) {
      pos = r->ball()->position();
      return true;
    }
  }
  pos = Vector3{0.f};
  return false;
}

void EnemyBall::OnDeadOne() {
  GameMgr* gm = GameMgr::instance;
  // Acts only once the player is dead and a single bot is left; m_Stop then keeps that bot from
  // rolling and steering in Update.
  if (!gm || !gm->pDead() || GetEnemyAliveNum() != 1) return;
  for (auto& r : m_EnemyBallList) {
    if (r && !r->pDead()) {
      r->m_Stop = true;
      return;
    }
  }
}

void EnemyBall::OnResetGame() {
  // The bots of the old match stay until their scene goes, but contacts no longer find them.
  for (auto& r : m_EnemyBallList) {
    // Has to come before the clear, after which the old bots can no longer be reached from here.
    if (r && r->m_BotBall) r->m_BotBall->LeaveContacts();
  }
  m_EnemyBallList.clear();
}

void EnemyBall::ResetAllEnemyBall() {
  for (auto& r : m_EnemyBallList) {
    if (r) r->ResetBall();
  }
}

float EnemyBall::GetFollowAITime() { return RandRange(4.f, 8.f); }

float EnemyBall::GetFollowPlayerTime() {
  float d = Difficulty();
  if (d < 0.f) return RandRange(1.f, 2.f);
  // Harder matches chase longer: difficulty 0.5 gives 3 to 5 s, and 1 or more gives 5 to 8 s.
  float a = Min1(d);
  return RandRange(1.f + 4.f * a, 2.f + 6.f * a);
}

float EnemyBall::GetIdleTime() {
  float d = Difficulty();
  float b = Clamp01D(d);
  float a = Min1(d);
  // With fewer than 4 alive the pauses shrink. At difficulty 0.5 that means 3 to 5 s instead of
  // 3.5 to 7 s; a negative difficulty uses fixed ranges.
  bool few = GameMgr::instance && GameMgr::instance->m_AliveCnt < 4;
  if (d < 0.f) return few ? RandRange(5.f, 8.f) : RandRange(5.f, 10.f);
  return few ? RandRange(5.f - 4.f * b, 8.f - 6.f * a) : RandRange(5.f - 3.f * b, 10.f - 6.f * a);
}

// [SECTION] Start-up

void EnemyBall::Awake() {
  m_KillCnt = 0;
  m_BotBall = GetComponent<Ball>();
  // Guarantees a Ball component before Start, which dereferences it without a test.
  if (!m_BotBall) m_BotBall = gameObject()->AddComponent<Ball>();
  m_BotBall->m_Collider = GetComponent<engine::Collider>();
}

void EnemyBall::Start() {
  Ball& b = *m_BotBall;
  // m_Ball is only a view of this field, so the body must be set before anything below reads
  // m_Ball or ball(). Without a template the bot's own object is the body.
  b.m_Body = m_TemplateBall ? m_TemplateBall.get() : gameObject();
  m_TemplateBall = nullptr;
  b.m_Animator = GetComponentInChildren<engine::Animator>(true);
  b.m_BallCollision = m_Ball->GetComponent<BallCollision>();
  if (b.m_BallCollision) b.m_BallCollision->SetOnTriggerEnterCB([this](engine::Collider& c) { OnBallTriggerEnter(c); });
  m_BallResetPos = ball()->position();
  b.m_LastPos = m_BallResetPos;
  m_EnemyBallList.push_back(this);
  b.JoinContacts(b.m_BallCollision.get());
  // The bot is already in the list here, so numbering starts at "Enemy 1".
  gameObject()->name("Enemy " + std::to_string(m_EnemyBallList.size()));
  b.m_LastTargetBiggerScale = ball()->localScale();
}

void EnemyBall::OnDestroy() {
  // The list keeps weak handles; a destroyed bot reads as absent and is skipped.
}

// Falls back to the bot's own transform when there is no body, so callers need no null test.
Transform* EnemyBall::ball() const { return m_Ball ? m_Ball->transform() : transform(); }

// [SECTION] Per frame

void EnemyBall::Update() {
  float dt = Dt();
  Ball& me = *m_BotBall;
  if (GameMgr::m_Gaming && !me.m_Dead && !m_Stop) {
    me.Roll(dt);
    bool turning = UpdateEdgeAvoidance(dt);
    // Edge avoidance has priority: while it steers, chasing is skipped, as turning to the target
    // could lead back over the edge. The follow timers below run on regardless.
    if (!turning) UpdateChase(dt);
    m_FollowTime -= dt;
    m_NoFollowTime -= dt;
    if (me.OffFloorTooLong(dt, 0.2f)) {
      // Set before Die so that the test above fails on the next frame and Die is not entered again
      // from here.
      me.m_Dead = true;
      Die();
    }
  }
  // Runs outside the test, so the velocity is measured for stopped and dead bots too.
  me.MeasureVelocity(dt);
}

void EnemyBall::Yaw(float degrees) { ball()->Rotate(Vector3{0, 1, 0}, degrees, engine::Space::World); }

// Returns true when avoidance owns this frame. It goes through two phases, a timed turn
// (m_RiskRotaMax) and then a straight run (m_AvoidRiskTime); with neither active it adds a random
// wobble and returns false, leaving the chase free to steer.
bool EnemyBall::UpdateEdgeAvoidance(float dt) {
  Transform* b = ball();
  Vector3 pos = b->position();
  Vector3 fwd = engine::math::Normalized(b->forward());
  bool aheadFloor = FloorBelow(pos + fwd * 1.5f, 1.f);
  if (m_RiskRotaMax > 0.f || !aheadFloor) {
    if (m_RiskRotaMax <= 0.f) {
      float r = RandRange(0.f, 1.f);
      float l0 = r > 0.5f ? 90.f : 140.f;
      bool found = false;
      Quaternion q = b->rotation();
      // Tries headings in steps of l0 from the current one: 90, 180 and 270 degrees, or 140 and
      // 280. A heading counts only with floor at 1, 2 and 3 units along it.
      for (float l = l0; l < 360.f; l += l0) {
        Vector3 c = (engine::math::AngleAxis(l, Vector3{0, 1, 0}) * q) * engine::math::Forward();
        if (FloorBelow(pos + c, 1.f) && FloorBelow(pos + 2.f * c, 1.f) && FloorBelow(pos + 3.f * c, 1.f)) {
          // The turn runs at 500 degrees per second, so l / 500 is the time needed: 180 degrees
          // take 0.36 s.
          m_RiskRotaMax = l / 500.f;
          m_RiskRotaDir = true;
          // Time to cover 2 units, or up to 3 at full difficulty, at the ball's speed. At speed 4
          // that is 0.5 to 0.75 s, during which the chase cannot pull the bot back.
          m_AvoidRiskTime = (2.f + Clamp01D(Difficulty())) / m_BotBall->m_Speed;
          found = true;
          break;
        }
      }
      if (!found) {
        // With no clear heading the bot turns 100 to 150 degrees to a random side (0.2 to 0.3 s at
        // 500 per second), then looks again if there is still no floor ahead.
        m_RiskRotaMax = RandRange(0.2f, 0.3f);
        m_RiskRotaDir = RandRange(0.f, 1.f) > 0.5f;
      }
    }
    Yaw(m_RiskRotaDir ? dt * 500.f : -dt * 500.f);
    m_RiskRotaMax -= dt;
    return true;
  }
  if (m_AvoidRiskTime > 0.f) {
    m_AvoidRiskTime -= dt;
    return true;
  }
  if (m_RotateTime <= 0.f) {
    // About every 0.1 s a draw with a 60 % chance starts a wobble of 0.5 to 1 s. The wait is
    // renewed after a failed draw too, which keeps the draws from coming every frame.
    if (m_RotateWait < 0.f) {
      if (RandRange(0.f, 1.f) > 0.4f) {
        m_RotateTime = RandRange(0.5f, 1.f);
        m_RotateDirLeft = RandRange(0.f, 1.f) > 0.5f;
        m_RotateSpeed = RandRange(120.f, 180.f);
      }
      m_RotateWait = 0.1f;
    }
    m_RotateWait -= dt;
  } else {
    m_RotateWait = 0.1f;
    m_RotateTime -= dt;
    Yaw(m_RotateDirLeft ? dt * m_RotateSpeed : -dt * m_RotateSpeed);
  }
  return false;
}

void EnemyBall::TurnTowards(const Vector3& point, float dt) {
  Transform* b = ball();
  Vector3 d = point - b->position();
  // A point on top of the ball gives no direction to look along, so the heading stays.
  if (engine::math::SqrMagnitude(d) < 1e-12f) return;
  Quaternion look = engine::math::LookRotation(d);
  // Turns at most 720 degrees per second, so a half turn takes 0.25 s.
  b->rotation(engine::math::RotateTowards(b->rotation(), look, dt * 720.f));
}

// Alternates between chasing while m_FollowTime lasts and idling for m_NoFollowTime, after which a
// new target is drawn. If the target dies in mid-chase, `chase` turns false and the choice is made
// again as soon as the idle time allows.
void EnemyBall::UpdateChase(float dt) {
  GameMgr* gm = GameMgr::instance;
  bool playerAlive = gm && !gm->pDead();
  bool followBot = m_Follow && !m_Follow->pDead();
  bool chase = followBot || (m_FollowPlayer && playerAlive);
  if (chase) {
    if (m_FollowTime > 0.f) {
      if (followBot) {
        TurnTowards(m_Follow->ball()->position(), dt);
      } else if (m_FollowPlayer) {
        // kNoTarget in y marks that there is no waypoint. With one set the bot heads there first,
        // otherwise straight for the player.
        if (m_TargetPos.y != kNoTarget) {
          Vector3 d = ball()->position() - m_TargetPos;
          if (glm::dot(d, d) < 0.25f) {
            // Within 0.5 units of the waypoint (0.25 squared) the next one is sought.
            // SetFollowTargetPos zeroes m_FollowTime through its reference, so after a false
            // result a fresh time is needed or the chase would end on the next frame.
            if (!SetFollowTargetPos(m_FollowPlayer.get(), m_FollowTime)) m_FollowTime = GetFollowPlayerTime();
          } else {
            TurnTowards(m_TargetPos, dt);
          }
        } else {
          TurnTowards(m_FollowPlayer->transform()->position(), dt);
        }
      }
    } else {
      m_NoFollowTime = GetIdleTime();
      m_Follow = nullptr;
      m_FollowPlayer = nullptr;
    }
    return;
  }
  if (m_NoFollowTime > 0.f) return;
  // On null the call may have set m_FollowPlayer instead, which the branch below relies on. If
  // both are empty, a new draw follows next frame.
  m_Follow = GetOneEnemyToFollow();
  if (m_Follow) {
    m_FollowTime = RandRange(4.f, 8.f);
    TurnTowards(m_Follow->ball()->position(), dt);
    m_TargetPos.y = kNoTarget;
  } else if (m_FollowPlayer) {
    if (!SetFollowTargetPos(m_FollowPlayer.get(), m_FollowTime)) m_FollowTime = GetFollowPlayerTime();
  }
}

EnemyBall* EnemyBall::GetOneEnemyToFollow() {
  m_FollowPlayer = nullptr;
  std::vector<EnemyBall*> candidates;
  for (auto& r : m_EnemyBallList) {
    if (r && !r->pDead() && r.get() != this) candidates.push_back(r.get());
  }
  float d = Difficulty();
  // A negative draw picks the player, so a lower bound further down makes that likelier: one such
  // value normally, two above difficulty 0.5, three above 0.7. The result indexes the list
  // unchecked, so the draw must stay below the candidate count.
  int k = d > 0.7f ? -3 : (d > 0.5f ? -2 : -1);
  int i = RandInt(k, static_cast<int>(candidates.size()));
  if (i >= 0) return candidates[static_cast<size_t>(i)];
  GameMgr* gm = GameMgr::instance;
  if (gm && !gm->pDead() && gm->m_Ball) m_FollowPlayer = gm->m_Ball.get();
  return nullptr;
}

// Looks for a detour when the straight way has no floor. True means that m_TargetPos holds a
// waypoint and the time to reach it; false leaves no waypoint and a time of 0, both when the way
// is clear and when no detour was found.
bool EnemyBall::SetFollowTargetPos(GameObject* follow, float& followTargetTime) {
  followTargetTime = 0.f;
  m_TargetPos.y = kNoTarget;
  if (!follow) return false;
  Transform* b = ball();
  Vector3 pos = b->position();
  Vector3 target = follow->transform()->position();
  float dist = engine::math::Distance(pos, target);
  Quaternion q0 = engine::math::LookRotation(target - pos);
  // Fans out from the straight line by 15 degrees at a time, up to 75, first to one side and then
  // to the other.
  for (float step : {15.f, -15.f}) {
    Quaternion q = q0;
    for (int i = 0; i < 6; ++i) {
      Vector3 c = q * engine::math::Forward();
      bool ok = FloorBelow(pos + c * (0.5f * dist), 1.f) && FloorBelow(pos + c * (0.3f * dist), 1.f) &&
                FloorBelow(pos + c * (0.1f * dist), 1.f);
      if (ok) {
        // The unturned line already has floor at 10, 30 and 50 % of the distance, so no waypoint
        // is needed.
        if (i == 0) return false;
        Vector3 wp = pos + c * (0.5f * dist);
        if (engine::math::Distance(wp, target) > dist) {
          m_TargetPos.y = kNoTarget;
          break;
        }
        m_TargetPos = wp;
        // Travel time for half the distance plus 0.5 s to spare: 8 units at speed 4 give 1.5 s.
        followTargetTime = 0.5f * dist / m_BotBall->m_Speed + 0.5f;
        return true;
      }
      q = engine::math::AngleAxis(step, Vector3{0, 1, 0}) * q;
    }
  }
  return false;
}

// [SECTION] Bumping

void EnemyBall::OnBallTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Stage")) return;
  // Only another ball's trigger bumps: the game's layer matrix also lets props and the balls'
  // solid pushers reach this trigger, and those are no ball to bump against.
  if (!other.GetComponent<BallCollision>()) return;
  GameMgr* gm = GameMgr::instance;
  Ball* ob = Ball::OfCollider(&other);
  // Without a Ball in play on the other side its id is passed as -1, and without a manager the
  // touch time is 0.
  m_BotBall->Bump(other, gm ? gm->m_GameTime : 0.f, ob ? ob->m_PlayerId : -1);
}

// [SECTION] Growth, kills, death

void EnemyBall::Bigger(int cnt) {
  m_BotBall->Grow(cnt, 0.3f);
}

void EnemyBall::OnKillOne(int hisKillCnt) {
  if (pDead()) return;
  ++m_KillCnt;
  // The victim's own kills count as growth: 2 kills give 3 steps, and a negative count still gives
  // 1.
  int steps = hisKillCnt < 0 ? 1 : hisKillCnt + 1;
  Bigger(steps);
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("kill", {{"killer", m_BotBall->m_PlayerId}, {"victim", 0}, {"victim_kills", hisKillCnt},
                               {"coins", 0}, {"growth_steps", steps}});
  }
}

// The order matters: the buff is cleared and the sinking starts, then the kill is credited and
// logged, then the fall, and only after that does the manager hear of the death and the win check
// run.
void EnemyBall::Die() {
  GameMgr* gm = GameMgr::instance;
  Ball& me = *m_BotBall;
  int id = me.m_PlayerId;
  ClearAllBuffer();
  if (m_UICountry) {
    Destroy(m_UICountry->gameObject());
    m_UICountry = nullptr;
  }
  // The tween ends 1.5 s later, when the bot may already be destroyed, so it holds a weak handle
  // and tests it.
  Ref<GameObject> self = gameObject();
  TweenHeightBy(ball(), -15.f, 1.5f, [self] {
    if (self) self->SetActive(false);
  });
  Vector3 pos = ball()->position();
  float now = gm ? gm->m_GameTime : 0.f;
  int killer = -1;
  nlohmann::json touchAge = nullptr;
  if (float age = 0.f; me.LastTouchAge(now, age)) touchAge = age;
  // Only a touch that still counts at this time earns a kill; otherwise killer stays -1 and is
  // logged as null.
  if (me.LastTouchCredits(now)) {
    EnemyBall* kb = GetEnemyBallByCollider(me.m_LastCollider.get());
    if (!kb) {
      if (gm) {
        // The player's state is read before OnKillOne runs. The manager is told either way, but
        // the kill is logged only for a living player.
        bool credited = !gm->pDead();
        int k = m_KillCnt < 0 ? 0 : m_KillCnt;
        gm->OnKillOne(m_KillCnt, gameObject());
        if (credited) {
          killer = 0;
          if (MatchEvents::enabled()) {
            MatchEvents::Emit("kill", {{"killer", 0}, {"victim", id}, {"victim_kills", m_KillCnt},
                                       {"coins", k * 10 + 50}, {"growth_steps", k + 1}});
          }
        }
      }
    } else if (!kb->pDead()) {
      ++kb->m_KillCnt;
      int steps = m_KillCnt < 0 ? 1 : m_KillCnt + 1;
      kb->Bigger(steps);
      killer = kb->body().m_PlayerId;
      if (MatchEvents::enabled()) {
        MatchEvents::Emit("kill", {{"killer", killer}, {"victim", id}, {"victim_kills", m_KillCnt},
                                   {"coins", 0}, {"growth_steps", steps}});
      }
    }
  }
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("fall", {{"ball", id},
                               {"killer", killer >= 0 ? nlohmann::json(killer) : nlohmann::json(nullptr)},
                               {"touch_age", touchAge}});
  }
  if (gm) gm->OnDeadOne(pos, false);
  MatchPages::Get().ShowDeadSoulTip(pos);
  // The player wins only when no bot is left alive and the player has not died as well.
  if (GetEnemyAliveNum() == 0 && gm && !gm->pDead()) gm->OnWin();
}

void EnemyBall::ResetBall() {
  // A bot that fell was switched off when its sinking ended, so it is switched on again first.
  gameObject()->SetActive(true);
  StopAllRoutines();
  Ball& me = *m_BotBall;
  me.StopAllRoutines();
  // The routines were just stopped, so their ids are zeroed along with them; a leftover id would
  // point at a routine that no longer runs.
  me.m_CorCollisionUpdate = 0;
  me.m_CorBombCollisionUpdate = 0;
  ball()->position(m_BallResetPos);
  ball()->localScale(Vector3{1.f});
  me.m_Mass = 1.f;
  me.m_LastCollider = nullptr;
  m_Follow = nullptr;
  m_FollowPlayer = nullptr;
  me.m_Dead = false;
  m_Stop = false;
}

// [SECTION] Buffs and bombs

void EnemyBall::OnPropBombExplode(GameObject* bomb, const PropConfigUnit& config, std::vector<int>& pushed) {
  if (!bomb) return;
  Vector3 bp = bomb->transform()->position();
  for (auto& r : m_EnemyBallList) {
    EnemyBall* e = r.get();
    if (!e || e->pDead()) continue;
    // Only bots that were really pushed are added to `pushed`; entries the caller already put
    // there are kept.
    if (e->body().PushedByBomb(bp, config)) pushed.push_back(e->body().m_PlayerId);
  }
}

void EnemyBall::OnSpeedUpBufferGet(int playerId, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SpeedUp, config);
}
void EnemyBall::OnSlowDownBufferGet(int playerId, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SlowDown, config);
}
void EnemyBall::OnSpringBufferGet(int playerId, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::Spring, config);
}
void EnemyBall::TakeBuff(int playerId, BallBuffs::Kind kind, const PropConfigUnit& config) {
  // The id picks one bot and the search stops there. For a dead bot or an id not in the list, the
  // pickup has no effect.
  for (auto& r : m_EnemyBallList) {
    if (r && !r->pDead() && r->body().m_PlayerId == playerId) {
      r->body().OnBuffGet(kind, config);
      return;
    }
  }
}
