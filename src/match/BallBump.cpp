/*
 * Plays the effects of a touch between two balls and works out the knock-back for one of them.
 * Touch comes first, as the Contact it fills gives KnockBack its direction and effect positions. A
 * rear hit leaves a fire ball in the Ball's own field, which FollowFireBall then moves and
 * EndFireBall releases.
 */
#include "match/BallBump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "match/Ball.h"
#include "match/MatchUtil.h"
#include "match/MatchPages.h"

using engine::GameObject;
using engine::Vector3;
using namespace match;

namespace BallBump {

// Two balls at the same spot give a length near zero; the zero vector avoids dividing by it.
Vector3 NormalizedOrZero(const Vector3& v) {
  float m = engine::math::Magnitude(v);
  return m <= 1e-5f ? Vector3{0.f} : v / m;
}

Contact Touch(::Ball& b, const Vector3& otherPos) {
  Contact c;
  c.ownPos = b.body()->position();
  c.otherPos = otherPos;
  c.mid = (c.ownPos + c.otherPos) * 0.5f;
  if (GameObject* star = Instantiate("star", c.mid)) Destroy(star, 2.f);
  // The squeeze size is taken from the model's current scale, so starting again in mid-squeeze
  // would build on an already altered scale.
  if (b.m_Model && !(TweenActive(b.m_CatCollisionTweener) && TweenPlaying(b.m_CatCollisionTweener))) {
    float s = b.m_Model->transform()->localScale().x * 1.06f;
    b.m_CatCollisionTweener = TweenScale(b.m_Model->transform(), Vector3{s}, 0.08f, 4);
  }
  return c;
}

BumpResult KnockBack(::Ball& b, const Contact& c, const Vector3& vA, float mA, const Vector3& vB, float mB, float jet) {
  Vector3 n = NormalizedOrZero(c.ownPos - c.otherPos);
  Vector3 fwd = engine::math::Normalized(b.body()->forward());
  BumpResult bump = ResolveBump(n, vA, vB, mA, mB, fwd, jet);
  if (bump.rear) {
    // A tip that still exists is reset, so repeated hits do not stack tips.
    if (b.m_KickTipUI) {
      MatchPages::Get().ResetKickAssTip(*b.m_KickTipUI);
    } else {
      b.m_KickTipUI = MatchPages::Get().ShowKickAssTip(b.m_Body.get(), Vector3{0, 1, 0});
    }
    if (b.m_Animator) FireKick(b.m_Animator.get());
    if (GameObject* smoke = Instantiate("smoke", c.mid + Vector3{0, 0.5f, 0}, engine::math::LookRotation({0, 1, 0}, {0, 0, 1}))) {
      Destroy(smoke, 2.f);
    }
    // A fire ball still trailing from an earlier hit is kept, so there is one at most per ball.
    if (!b.m_FirBallEffect) b.m_FirBallEffect = Instantiate("fire_ball", c.ownPos - fwd + Vector3{0, 0.5f, 0});
  }
  return bump;
}

void FollowFireBall(const engine::Ref<GameObject>& fireBall, engine::Transform* body) {
  if (fireBall) {
    fireBall->transform()->position(body->position() - engine::math::Normalized(body->forward()) + Vector3{0, 0.5f, 0});
  }
}

void EndFireBall(engine::Ref<GameObject>& fireBall) {
  if (!fireBall) return;
  StopParticles(fireBall.get());
  // The object outlives its handle by 2 s so that emitted particles can fade, while the cleared
  // handle lets the next rear hit make a new fire ball.
  Destroy(fireBall.get(), 2.f);
  fireBall = nullptr;
}

}  // namespace BallBump
