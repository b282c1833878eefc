/*
 * Moves the body of a ball and turns contacts into pushes. Bump reads the velocities
 * MeasureVelocity last stored for both balls, gets a direction and speed from BallBump, and hands
 * them to a routine that slides the body a little each frame. Rolling, bump slide and bomb slide
 * each add to the position, so they combine.
 */
#include "match/Ball.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "match/BallBump.h"
#include "match/BallCollision.h"
#include "match/GameConfig.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchUtil.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using namespace match;

// The owner's m_Collider must match too, so another collider on the same object finds no ball.
Ball* Ball::OfCollider(const engine::Collider* collider) {
  if (!collider) return nullptr;
  BallCollision* relay = collider->GetComponent<BallCollision>();
  Ball* owner = relay ? relay->m_Owner.get() : nullptr;
  return owner && owner->m_Collider.get() == collider ? owner : nullptr;
}

Transform* Ball::body() const { return m_Body ? m_Body->transform() : transform(); }

void Ball::JoinContacts(BallCollision* relay) {
  if (relay) relay->m_Owner = this;
}

// Clears the relay only while it still names this ball, so a later owner keeps its contacts.
void Ball::LeaveContacts() {
  if (m_BallCollision && m_BallCollision->m_Owner == this) m_BallCollision->m_Owner = nullptr;
}

// [SECTION] Motion

void Ball::Roll(float dt) {
  Transform* t = body();
  // Normalized before the height is dropped, so a tilted body covers less ground. Level, with
  // speed 4 and buffer 0.5, it moves 6 units a second.
  Vector3 f = engine::math::Normalized(t->forward());
  Vector3 p = t->position();
  float v = m_Speed * (1.f + m_SpeedBuffer);
  p.x += dt * f.x * v;
  p.z += dt * f.z * v;
  t->position(p);
}

void Ball::MeasureVelocity(float dt) {
  Vector3 pos = body()->position();
  if (dt > 0.f) m_Velocity = (pos - m_LastPos) / dt;
  m_LastPos = pos;
}

bool Ball::OffFloorTooLong(float dt, float limit) {
  if (FloorBelow(body()->position(), 1.f)) {
    m_ResetTime = 0.f;
    return false;
  }
  m_ResetTime += dt;
  return m_ResetTime > limit;
}

void Ball::Grow(int cnt, float seconds) {
  Vector3 target = GrowSteps(cnt, m_Mass);
  // Two tweens must not drive one scale. The new target is stored at once, so BuffState gives the
  // final size while the body is still growing.
  if (TweenActive(m_BiggerTweener)) KillTween(m_BiggerTweener);
  m_LastTargetBiggerScale = target;
  engine::Ref<GameObject> trail = m_Trail;
  engine::Ref<GameObject> ball = m_Body;
  m_BiggerTweener = TweenScale(body(), target, seconds, 1, [trail, ball] {
    if (trail && ball) trail->transform()->localPosition(TRAIL_OFFSET_POS);
  });
  if (m_IsPlayer) GameConfig::PlayGameSound("8BIT_RETRO_Powerup_Spawn_Reverse_Repeating_Fading_Zaps_mono", 0.f);
}

bool Ball::LastTouchAge(float now, float& age) const {
  if (!m_LastCollider) return false;
  age = now - m_LastCollisionTime;
  return true;
}

bool Ball::LastTouchCredits(float now) const {
  return m_LastCollider && now < m_LastCollisionTime + GameConfig::COLLISION_TIME_COUNT_KILL;
}

// [SECTION] Bumping

BumpResult Ball::Bump(engine::Collider& other, float now, int otherId) {
  BallBump::Contact c = BallBump::Touch(*this, other.transform()->position());
  if (m_IsPlayer) {
    GameConfig::PlayGameSound("8BIT_RETRO_Hit_Bump_Bright_Reverse_mono", 0.f);
    if (ProfileVibrateSwitch()) DeviceVibrate();
  }
  m_LastCollider = &other;
  m_LastCollisionTime = now;

  // A collider that is no ball in play counts as standing still with mass 0.
  Vector3 vB{0.f};
  float mB = 0.f;
  if (Ball* ob = OfCollider(&other)) {
    vB = ob->m_Velocity;
    mB = ob->BumpMass();
  }
  // Spring weighs less on the ball's own side than in BumpMass: with mass 1 and spring 0.5 it
  // counts 6 here, but 9 in the other ball's bump.
  float mA = m_Mass + m_SpringBuffer * SPRING_PARAM_SELF;
  BumpResult bump = BallBump::KnockBack(*this, c, m_Velocity, mA, vB, mB, m_CollisionJetSpeed);
  m_CollisionDir = bump.dir;
  m_CollisionSpeed = bump.speed;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("bump", {{"a", m_PlayerId},
                               {"b", otherId >= 0 ? nlohmann::json(otherId) : nlohmann::json(nullptr)},
                               {"speed", bump.speed},
                               {"rear", bump.rear}});
  }
  // A new bump replaces the running slide; the two speeds are not added.
  if (m_CorCollisionUpdate) StopRoutine(m_CorCollisionUpdate);
  m_CorCollisionUpdate = 0;
  m_CorCollisionUpdate = StartRoutine(CorCollisionUpdate(bump.dir, bump.speed));
  return bump;
}

void Ball::Shift(const Vector3& delta) {
  Transform* t = body();
  t->position(t->position() + delta);
  if (m_Rider) m_Rider->transform()->position(m_Rider->transform()->position() + delta);
}

// Moves first, then fades: a speed of 10 with a fade of 20 lasts about half a second and covers
// roughly 2.5 units. The id is cleared on the way out so that Bump does not stop a finished
// routine.
engine::Routine Ball::CorCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Body) {
      m_CorCollisionUpdate = 0;
      BallBump::EndFireBall(m_FirBallEffect);
      co_return;
    }
    float dt = Dt();
    Shift(dir * speed * dt);
    speed -= dt * m_CollisionFade;
    BallBump::FollowFireBall(m_FirBallEffect, body());
    co_await engine::WaitFrame{};
  }
}

bool Ball::PushedByBomb(const Vector3& bombPos, const PropConfigUnit& config) {
  Vector3 d = body()->position() - bombPos;
  float d2 = glm::dot(d, d);
  // Both sides are squared distances, height included. With a squared radius of 9 and power 2, a
  // ball 1 unit away gets speed 16, one 2 units away gets 10, and one exactly on the edge is not
  // pushed.
  if (!(config.m_BombRadiusSqr > d2)) return false;
  Vector3 dir = BallBump::NormalizedOrZero(Vector3{d.x, 0.f, d.z});
  float speed = (config.m_BombRadiusSqr - d2) * config.m_Power;
  if (m_CorBombCollisionUpdate) StopRoutine(m_CorBombCollisionUpdate);
  m_CorBombCollisionUpdate = 0;
  m_CorBombCollisionUpdate = StartRoutine(CorBombCollisionUpdate(dir, speed));
  return true;
}

engine::Routine Ball::CorBombCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Body) {
      m_CorBombCollisionUpdate = 0;
      co_return;
    }
    float dt = Dt();
    Shift(dir * speed * dt);
    speed -= dt * m_CollisionFade;
    co_await engine::WaitFrame{};
  }
}

// [SECTION] Buffs

BallBuffs::State Ball::BuffState() {
  return State{m_SpeedBuffer, m_SpringBuffer, m_BufferFlag, m_SpeedBufferDelay, m_SpringBufferDelay, m_LastTargetBiggerScale};
}

bool Ball::CanTakeBuff() const { return !m_Dead && m_Body; }

GameObject* Ball::BuffSphere() const { return m_Body.get(); }

bool Ball::BuffAnchor(Vector3& pos) const {
  // Checked here because body() would fall back to this component's own transform; pos is then
  // left untouched.
  if (!m_Body) return false;
  pos = body()->position();
  return true;
}
