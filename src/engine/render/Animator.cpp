/*
 * Keeps animation parameters in maps keyed by a hash of their names and turns two of them into
 * motion. Setting the kick trigger only rewinds a clock and setting a bool only stores it; Step,
 * run from Update with the frame time, then writes the local scale and the lid's local rotation. A
 * negative m_KickTime means no kick is running.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

int32_t Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs and platforms.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::SetTrigger(int32_t id) {
  if (id == StringToHash(m_KickTrigger)) {
    // Restarting the kick keeps the rest scale it started from.
    if (m_KickTime < 0.f) m_KickBaseScale = transform()->localScale();
    m_KickTime = 0.f;
    return;
  }
  m_Triggers[id] = true;
}
void Animator::ResetTrigger(int32_t id) { m_Triggers.erase(id); }
bool Animator::GetTrigger(int32_t id) const {
  auto it = m_Triggers.find(id);
  return it != m_Triggers.end() && it->second;
}
void Animator::SetBool(int32_t id, bool value) { m_Bools[id] = value; }
bool Animator::GetBool(int32_t id) const {
  auto it = m_Bools.find(id);
  return it != m_Bools.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = m_Floats.find(StringToHash(name));
  return it == m_Floats.end() ? 0.f : it->second;
}

Transform* Animator::LidTarget() const {
  if (Transform* lid = m_Lid.get()) return lid;
  return transform();
}

void Animator::Step(float dt) {
  if (m_KickTime >= 0.f) {
    m_KickTime += dt;
    float d = std::max(0.01f, m_KickDuration);
    if (m_KickTime >= d) {
      transform()->localScale(m_KickBaseScale);
      m_KickTime = -1.f;
    } else {
      // One damped swing: squash (flatter, wider) then stretch, ending at rest.
      float t = m_KickTime / d;
      // A quarter of the way in, with the default amount 0.25, s is -1 * 0.75 * 0.25 = -0.1875, so
      // the height factor is 0.8125 and the width factor about 1.094; at three quarters s is
      // +0.0625 and the object stands taller.
      float s = -std::sin(t * 2.f * math::kPi) * (1.f - t) * m_KickAmount;
      transform()->localScale(m_KickBaseScale * Vector3(1.f - s * 0.5f, 1.f + s, 1.f - s * 0.5f));
    }
  }
  bool wantOpen = GetBool(StringToHash(m_OpenBool));
  float target = wantOpen ? 1.f : 0.f;
  if (m_Open != target || (wantOpen && !m_LidCaptured)) {
    Transform* lid = LidTarget();
    // The closed pose is taken once, before the lid is first turned; taken again mid-swing, a
    // half-open lid would count as closed and the angle would build up.
    if (!m_LidCaptured) {
      m_LidClosed = lid->localRotation();
      m_LidCaptured = true;
    }
    float step = dt / std::max(0.01f, m_OpenDuration);
    m_Open = math::MoveTowards(m_Open, target, step);
    float eased = m_Open * m_Open * (3.f - 2.f * m_Open);
    lid->localRotation(math::Slerp(m_LidClosed, m_LidClosed * math::Euler(m_LidOpenEuler), eased));
  }
}

void Animator::Update() { Step(engine().time().deltaTime()); }

void Animator::OnDisable() {
  // A model switched off mid-kick comes back at its rest scale.
  if (m_KickTime >= 0.f) {
    transform()->localScale(m_KickBaseScale);
    m_KickTime = -1.f;
  }
}

}  // namespace engine
