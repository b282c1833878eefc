// Ball: one rolling ball of the arena, the player's or a bot's, and everything the two share:
// the moving body, its tuning (speed, knock-back fade and jet, mass), buffs, the measured
// velocity, the last contact, growth, and the bump — when another ball's trigger touches this
// one, the knock-back along the line between the centres (BumpMath) with its effects
// (BallBump), then the routines that slide the ball until the push has faded.
// A brain on top decides where the ball faces and what a fall means: the match manager for
// the player (this component sits beside it on "[GameMgr]" and, like the manager, lives across
// matches; each match gives it a new body) and EnemyBall for a bot (on the bot's root, which is
// the body). Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/BallBuffs.h"
#include "match/BumpMath.h"
#include "match/MatchTypes.h"

class BallCollision;
class PropConfigUnit;

class Ball : public engine::Component, public BallBuffs {
 public:
  static constexpr float SPRING_PARAM_SELF = 10.f;
  static constexpr float SPRING_PARAM_OTHER = 16.f;
  /// Where the trail sits under the body.
  static constexpr engine::Vector3 TRAIL_OFFSET_POS{0.f, 0.f, 0.f};

  /// The Ball whose body's trigger is `collider`, while that ball is in play (a bot from its
  /// first frame until the match is reset; the player's from its body's set-up); else null.
  static Ball* OfCollider(const engine::Collider* collider);

  // [SECTION] Fields (public ones may be set by a template)
  engine::Ref<engine::GameObject> m_Body;  ///< the moving ball: all motion moves it
  engine::Ref<engine::GameObject> m_Trail;
  engine::Ref<engine::GameObject> m_Model;
  engine::Ref<BallCollision> m_BallCollision;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::GameObject> m_BufferFlag;
  float m_Speed = 4.f;              ///< forward speed, units per second
  float m_SpeedBuffer = 0.f;
  float m_SpringBuffer = 0.f;
  float m_CollisionFade = 20.f;     ///< knock-back speed lost per second
  float m_CollisionJetSpeed = 5.5f; ///< knock-back speed added to every bump
  float m_Mass = 1.f;
  bool m_Dead = false;              ///< the ball has fallen
  float m_ResetTime = 0.f;          ///< seconds without floor below
  engine::Vector3 m_LastPos{0.f};
  engine::Vector3 m_Velocity{0.f};
  engine::Ref<engine::Collider> m_Collider;  ///< the body's trigger: identifies the ball in contacts
  engine::Vector3 m_CollisionDir{0.f};
  float m_CollisionSpeed = 0.f;
  engine::Ref<engine::Collider> m_LastCollider;
  float m_LastCollisionTime = 0.f;
  TweenRef m_BiggerTweener;
  engine::Vector3 m_LastTargetBiggerScale{1.f};
  int m_SpeedBufferDelay = 0;
  int m_SpringBufferDelay = 0;
  engine::Ref<engine::Component> m_KickTipUI;
  TweenRef m_CatCollisionTweener;
  engine::Ref<engine::GameObject> m_FirBallEffect;
  engine::RoutineId m_CorCollisionUpdate = 0;
  engine::RoutineId m_CorBombCollisionUpdate = 0;
  int m_PlayerId = 0;               ///< 0 the player, bots 1..n: the id in contacts and the event log
  bool m_IsPlayer = false;          ///< the player's ball: its bumps, buffs and growth are heard and felt
  /// Moves along with the body during knock-backs and bomb pushes (the player's camera).
  engine::Ref<engine::GameObject> m_Rider;

  engine::Transform* body() const;
  /// Seconds of match time since the last contact at `now`, while there was one.
  bool LastTouchAge(float now, float& age) const;
  /// Whether the last contact gets the kill when the ball falls at `now`: there was one, less
  /// than GameConfig::COLLISION_TIME_COUNT_KILL seconds before.
  bool LastTouchCredits(float now) const;
  /// Mass this ball counts with in another ball's bump.
  float BumpMass() const { return m_Mass + m_SpringBuffer * SPRING_PARAM_OTHER; }

  /// From now on contacts with the body's trigger (`relay` on it) find this Ball ...
  void JoinContacts(BallCollision* relay);
  /// ... and from now on they no longer do.
  void LeaveContacts();

  /// One frame of rolling forward at the ball's speed (and speed buff); the height stays.
  void Roll(float dt);
  /// The velocity measured from where the body was at the end of the previous frame.
  void MeasureVelocity(float dt);
  /// The floor check: true once the body has been without floor below for more than `limit`
  /// seconds (then the ball falls); floor below resets the count.
  bool OffFloorTooLong(float dt, float limit);
  /// `cnt` growth steps: flag and mass at once, the body's scale tweened to the new target
  /// over `seconds` (the trail kept in place); the player's ball also plays the growth sound.
  void Grow(int cnt, float seconds);

  /// Another ball's trigger `other` touched this one at match time `now`: star and squeeze,
  /// (the player's ball:) the bump sound and vibration, the contact recorded, the knock-back
  /// started and logged as a bump against `otherId` (< 0: no ball).
  BumpResult Bump(engine::Collider& other, float now, int otherId);
  /// A bomb of `config` went off at `bombPos`: within its radius the ball is pushed away
  /// horizontally, harder the nearer it is (a running bomb push is replaced); true if pushed.
  bool PushedByBomb(const engine::Vector3& bombPos, const PropConfigUnit& config);

  void Awake() override {}

 private:
  engine::Routine CorCollisionUpdate(engine::Vector3 dir, float speed);
  engine::Routine CorBombCollisionUpdate(engine::Vector3 dir, float speed);
  /// Moves the body (and its rider) by `delta`.
  void Shift(const engine::Vector3& delta);

  // The buff rules (BallBuffs) on this ball's own fields.
  State BuffState() override;
  engine::Component& BuffOwner() override { return *this; }
  int BuffBallId() const override { return m_PlayerId; }
  bool CanTakeBuff() const override;
  engine::GameObject* BuffSphere() const override;
  bool BuffAnchor(engine::Vector3& pos) const override;
  bool BuffSound() const override { return m_IsPlayer; }
};
