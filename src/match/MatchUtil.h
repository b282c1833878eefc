// MatchUtil: small helpers the match pieces share — the engine's clock and random, ground rays
// against the stage layer, template instantiation, layers, tweens.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "match/MatchTypes.h"
#include "match/StageFloor.h"

namespace match {

engine::Engine& E();
float Dt();
/// Uniform in [min, max] from the engine's random (the command line's --seed).
float RandRange(float min, float max);
/// Uniform integer in [min, max).
int RandInt(int min, int max);

/// Casts a ray against the stage layer only; true with the hit point on a hit. Straight-down
/// rays are answered from the floors' own shapes where they can be (StageFloor::CastDown).
bool RaycastStage(const engine::Vector3& origin, const engine::Vector3& dir, float maxDistance,
                  engine::Vector3* hitPoint = nullptr);
/// A ray straight down of `length` from `origin`.
inline bool FloorBelow(const engine::Vector3& origin, float length) {
  return RaycastStage(origin, {0, -1, 0}, length);
}
/// FloorBelow for many probes in a row while nothing moves between them (a planner looking
/// around): the floors are looked up once.
class FloorProbes {
 public:
  bool Below(const engine::Vector3& origin, float length) const;

 private:
  StageFloor::Batch m_Batch;
};
/// Height of the stage floor under (x, z) seen from 1000 above over 2000, or `fallback`.
float GroundHeight(float x, float z, float fallback);

/// Builds a template (null, logged, when it can not be built).
engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent = nullptr);
engine::GameObject* Instantiate(const std::string& path, const engine::Vector3& pos,
                                const engine::Quaternion& rot = engine::math::Identity());
/// Sets `layer` on the object and on each of its direct children.
void SetLayerWithChildren(engine::GameObject* go, int layer);
void Destroy(engine::GameObject* go, float delay = 0.f);

// [SECTION] Tweens and the character models' animators
/// Scales the transform to `to` over `duration`, `loops` times yoyo when above 1.
TweenRef TweenScale(engine::Transform* t, const engine::Vector3& to, float duration, int loops = 1,
                    std::function<void()> onUpdate = {});
/// Moves the object's height by `dy` over `duration`; calls `onComplete` at the end.
TweenRef TweenHeightBy(engine::Transform* t, float dy, float duration, std::function<void()> onComplete);
/// Spins the object 360 degrees about world up every `period` seconds, for ever.
TweenRef TweenSpinForever(engine::Transform* t, float period);
bool TweenActive(const TweenRef& t);
bool TweenPlaying(const TweenRef& t);
void KillTween(TweenRef& t);
void KillTweensOf(engine::Transform* t);
/// Fires the "kick" trigger of a character model's animator.
void FireKick(engine::Animator* a);
/// Stops the particles of an effect object (its first particle system and those below).
void StopParticles(engine::GameObject* go);

}  // namespace match

namespace match {
/// The animator id of the "kick" trigger.
int KickTriggerHash();
/// Grows (or shrinks, for a negative delta) the ball's sphere collider radius.
void AddSphereRadius(engine::GameObject* ball, float delta);
engine::Vector3 RendererBoundsCenter(engine::MeshRenderer* r);
/// The countdown punch on the countdown image: 2.6 at once, 0.8 in 0.3 s (sine-in), 1 in 0.1 s.
TweenRef CountdownPunch(engine::Transform* image);
/// The root of the blank root page (the in-match overlays and the victory effect live there).
engine::Transform* UIRootTransform();
}  // namespace match
