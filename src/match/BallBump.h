// BallBump: what a ball does when another ball's trigger touches it, the same for the player's
// ball and a bot. At the touch a star pops between the two and the character model squeezes;
// the knock-back comes from both balls' velocities and masses (BumpMath); from behind, the kick
// tip shows over the ball, the model kicks, smoke puffs up and a fire ball trails the ball until
// the knock-back has faded. Each ball runs this from its own side. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/BumpMath.h"
#include "match/MatchTypes.h"

class Ball;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace BallBump {

/// Where the two balls are at the touch.
struct Contact {
  engine::Vector3 ownPos{0.f};
  engine::Vector3 otherPos{0.f};
  engine::Vector3 mid{0.f};
};

/// The unit vector along `v`, or zero for a vector too short to have a direction.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v);

/// The star between the balls and the model's squeeze (not while a squeeze still plays).
Contact Touch(::Ball& b, const engine::Vector3& otherPos);

/// The knock-back of this ball: own velocity `vA` and bump mass `mA`, the other's `vB`, `mB`,
/// this ball's jet speed; from behind also the kick tip, kick, smoke and fire ball.
BumpResult KnockBack(::Ball& b, const Contact& c, const engine::Vector3& vA, float mA, const engine::Vector3& vB,
                     float mB, float jet);

/// The fire ball follows behind the ball while the knock-back lasts.
void FollowFireBall(const engine::Ref<engine::GameObject>& fireBall, engine::Transform* body);
/// The knock-back is over: the fire ball's particles stop and it goes 2 s later.
void EndFireBall(engine::Ref<engine::GameObject>& fireBall);

}  // namespace BallBump
