/*
 * Wraps the engine's clock, random, physics, templates and tweens in short free functions for the
 * match code. Ground queries share one path: the floors' own shapes answer a straight-down probe
 * first, and a physics ray settles what they leave unknown. The functions that start a tween
 * return a handle, empty for a null target, with which the caller can query or kill the motion.
 * E() dereferences the current engine unchecked, so whatever goes through it needs a running
 * engine.
 */
#include "match/MatchUtil.h"

#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "match/GameMgr.h"
#include "match/LayerIdx.h"
#include "match/StageFloor.h"
#include "ui/UIPBlankRoot.h"

namespace match {

engine::Engine& E() { return *engine::Engine::Current(); }
float Dt() { return E().time().deltaTime(); }
float RandRange(float min, float max) { return E().random().Range(min, max); }
int RandInt(int min, int max) { return E().random().Range(min, max); }

bool RaycastStage(const engine::Vector3& origin, const engine::Vector3& dir, float maxDistance,
                  engine::Vector3* hitPoint) {
  // Straight down is answered from the floors' shapes where they allow it (no ray cast).
  if (dir.x == 0.f && dir.z == 0.f && dir.y < 0.f) {
    float y = 0.f;
    // Hit and Miss are final; only Unknown goes on to the physics ray. The probe is vertical, so a
    // hit keeps the origin's x and z.
    switch (StageFloor::CastDown(origin, maxDistance, &y)) {
      case StageFloor::Probe::Hit:
        if (hitPoint) *hitPoint = {origin.x, y, origin.z};
        return true;
      case StageFloor::Probe::Miss:
        return false;
      case StageFloor::Probe::Unknown:
        break;
    }
  }
  engine::RaycastHit hit;
  // The mask holds the stage layer's bit alone, so colliders on other layers do not block the ray.
  if (!engine::Physics::Raycast(origin, dir, maxDistance, 1u << LayerIdx::LAYER_STAGE, hit, false)) return false;
  if (hitPoint) *hitPoint = hit.point;
  return true;
}

bool FloorProbes::Below(const engine::Vector3& origin, float length) const {
  switch (m_Batch.CastDown(origin, length, nullptr)) {
    case StageFloor::Probe::Hit:
      return true;
    case StageFloor::Probe::Miss:
      return false;
    case StageFloor::Probe::Unknown:
      break;
  }
  // The batch could not decide, so this one probe takes the single-probe path, with a physics ray
  // if needed.
  return FloorBelow(origin, length);
}

// The ray covers y from 1000 down to -1000; a floor outside that range counts as none and gives
// `fallback`.
float GroundHeight(float x, float z, float fallback) {
  engine::Vector3 hit;
  if (RaycastStage({x, 1000.f, z}, {0, -1, 0}, 2000.f, &hit)) return hit.y;
  return fallback;
}

engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent) {
  return engine::InstantiateTemplate(path, parent);
}

engine::GameObject* Instantiate(const std::string& path, const engine::Vector3& pos, const engine::Quaternion& rot) {
  engine::Templates* t = engine::Templates::Current();
  if (!t) return nullptr;
  return t->Instantiate(path, pos, rot);
}

void SetLayerWithChildren(engine::GameObject* go, int layer) {
  if (!go) return;
  go->layer(layer);
  for (engine::Transform* c : go->transform()->children()) c->gameObject()->layer(layer);
}

void Destroy(engine::GameObject* go, float delay) {
  if (go) E().Destroy(go, delay);
}

void FireKick(engine::Animator* a) {
  // The id is read from GameMgr, not hashed from the name on each kick.
  if (a) a->SetTrigger(GameMgr::KICK_ANIMATION_HASH_ID);
}

int KickTriggerHash() { return engine::Animator::StringToHash("kick"); }

void StopParticles(engine::GameObject* go) {
  if (!go) return;
  if (auto* ps = go->GetComponentInChildren<engine::ParticleSystem>(true)) ps->Stop(true);
}

void AddSphereRadius(engine::GameObject* ball, float delta) {
  if (!ball) return;
  // Changes add up: a radius of 0.5 grown twice by 0.1 becomes 0.7, and only the opposite delta
  // undoes one.
  if (auto* s = ball->GetComponent<engine::SphereCollider>()) s->radius(s->radius() + delta);
}

// `r` must not be null; PropItem tests its renderer first and otherwise uses the object's
// position.
engine::Vector3 RendererBoundsCenter(engine::MeshRenderer* r) { return r->bounds().center; }

engine::Transform* UIRootTransform() { return UIPBlankRoot::RootTransform(); }

}  // namespace match

// [SECTION] Tweens

namespace match {

TweenRef TweenScale(engine::Transform* t, const engine::Vector3& to, float duration, int loops,
                    std::function<void()> onUpdate) {
  if (!t) return {};
  engine::TweenHandle h = engine::Tween::Scale(t, to, duration);
  // Yoyo plays alternate loops backwards, so the scale swings back smoothly instead of jumping to
  // its start.
  if (loops > 1) h.SetLoops(loops, engine::LoopType::Yoyo);
  if (onUpdate) h.OnUpdate(std::move(onUpdate));
  return h;
}

TweenRef TweenHeightBy(engine::Transform* t, float dy, float duration, std::function<void()> onComplete) {
  if (!t) return {};
  engine::Ref<engine::Transform> ref = t;
  // The goal is fixed at the call: from height 2 with `dy` 3 the tween heads for 5. The Ref is
  // tested on each step because the transform may be destroyed meanwhile.
  float to = t->position().y + dy;
  engine::TweenHandle h = engine::Tween::Float(
      [ref] { return ref ? ref->position().y : 0.f; },
      [ref](float y) {
        if (!ref) return;
        // Position is read afresh and only y replaced, so sideways movement made elsewhere during
        // the tween survives.
        engine::Vector3 p = ref->position();
        p.y = y;
        ref->position(p);
      },
      to, duration, t);
  if (onComplete) h.OnComplete(std::move(onComplete));
  return h;
}

TweenRef TweenSpinForever(engine::Transform* t, float period) {
  if (!t) return {};
  return engine::Tween::RotateAdd360Y(t, period).SetLoops(-1, engine::LoopType::Incremental);
}

bool TweenActive(const TweenRef& t) { return t.IsActive(); }
bool TweenPlaying(const TweenRef& t) { return t.IsPlaying(); }

void KillTween(TweenRef& t) {
  t.Kill();
  t = {};
}

void KillTweensOf(engine::Transform* t) {
  if (t) engine::Tween::KillAll(t);
}

TweenRef CountdownPunch(engine::Transform* image) {
  if (!image) return {};
  engine::Sequence s = engine::Tween::NewSequence();
  // Appended steps run in turn, 0.401 s in all; the 0.001 s step serves as the jump to 2.6.
  s.Append(engine::Tween::Scale(image, 2.6f, 0.001f))
      .Append(engine::Tween::Scale(image, 0.8f, 0.3f).SetEase(engine::Ease::InSine))
      .Append(engine::Tween::Scale(image, 1.f, 0.1f));
  return s;
}

}  // namespace match
