/*
 * Moves the object by an exponential decay that Begin starts and Update steps until it arrives.
 */
#include "engine/ui/SpringPosition.h"

#include <cmath>

namespace engine {

SpringPosition* SpringPosition::Begin(GameObject* go, Vector3 pos, float strength) {
  if (!go) return nullptr;
  SpringPosition* sp = go->GetComponent<SpringPosition>();
  if (!sp) sp = go->AddComponent<SpringPosition>();
  sp->m_Target = pos;
  sp->m_Strength = strength;
  sp->enabled(true);
  return sp;
}

void SpringPosition::Update() {
  const TimeState& t = engine().time();
  Step(m_IgnoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
}

void SpringPosition::Step(float dt) {
  Transform* tr = transform();
  Vector3 now = m_WorldSpace ? tr->position() : tr->localPosition();
  // A negative dt counts as 0, which keeps the whole distance. With strength 10 and dt 0.1, 10
  // units shrink to about 3.68.
  float keep = std::exp(-m_Strength * (dt > 0.f ? dt : 0.f));
  Vector3 next = m_Target + (now - m_Target) * keep;
  bool done = glm::length(next - m_Target) < kSnapDistance;
  if (done) next = m_Target;
  if (m_WorldSpace) {
    tr->position(next);
  } else {
    tr->localPosition(next);
  }
  if (done) {
    // Disabled before the event, so a listener can call Begin again and the new run stays enabled.
    enabled(false);
    onFinished.Invoke();
  }
}

}  // namespace engine
