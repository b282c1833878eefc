#include "match/MatchEffects.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "match/MatchUtil.h"

using engine::Vector3;
using namespace match;

namespace {
// The positive duration of a leg; a zero or negative setting would divide by zero every frame.
float LegTime(float a, float b) { return std::max(RandRange(a, b), 0.0001f); }

// One frame of a back-and-forth leg from `a` to `b` (from `b` to `a` when reversed): the value
// for now, and true when the leg is over; then its clock restarts and the direction flips.
bool StepLeg(float& currTime, float time, bool& reverse, const Vector3& a, const Vector3& b, Vector3& value) {
  currTime += Dt();
  float t = std::min(currTime / time, 1.f);
  Vector3 from = reverse ? b : a;
  Vector3 to = reverse ? a : b;
  value = from + (to - from) * t;
  if (!(currTime >= time)) return false;
  currTime = 0.f;
  reverse = !reverse;
  return true;
}
}  // namespace

void CupRotate::Update() { transform()->Rotate(Vector3{0, 1, 0}, speed * Dt(), engine::Space::World); }

// [SECTION] FloatEffect

Vector3 FloatEffect::DrawPoint() {
  float r = RandRange(0.f, 1.f);
  return m_BoxMin + (m_BoxMax - m_BoxMin) * r;
}

void FloatEffect::Start() {
  m_Pos0 = transform()->localPosition();
  m_BoxMin = m_MinPosition;
  m_BoxMax = m_MaxPosition;
  if (m_YOffsetFloat) {
    m_BoxMin = {m_Pos0.x, m_Pos0.y + m_MinPosition.y, m_Pos0.z};
    m_BoxMax = {m_Pos0.x, m_Pos0.y + m_MaxPosition.y, m_Pos0.z};
  }
  Vector3 p = DrawPoint();
  m_TargetPos = p;
  m_ReverseTargetPos = 2.f * m_Pos0 - p;
  m_Time = LegTime(m_MinTime, m_MaxTime);
  m_Reverse = RandRange(0.f, 1.f) > 0.5f;
  m_CurrTime = 0.f;
}

void FloatEffect::Update() {
  Vector3 pos{0.f};
  bool legOver = StepLeg(m_CurrTime, m_Time, m_Reverse, m_TargetPos, m_ReverseTargetPos, pos);
  transform()->localPosition(pos);
  if (legOver) {
    Vector3 p = DrawPoint();
    // The new leg starts where the old one ended; only its far end is drawn again.
    if (m_Reverse) {
      m_TargetPos = p;
    } else {
      m_ReverseTargetPos = 2.f * m_Pos0 - p;
    }
    m_Time = LegTime(m_MinTime, m_MaxTime);
  }
}

// [SECTION] RotateEffect

void RotateEffect::Start() {
  float r = RandRange(0.f, 1.f);
  m_Speed = m_MinSpeed + (m_MaxSpeed - m_MinSpeed) * r;
  m_ReverseTime = RandRange(m_MinReverseTime, m_MaxReverseTime);
  m_Flips = m_ReverseTime > 0.f;
  m_Reverse = RandRange(0.f, 1.f) > 0.5f;
}

void RotateEffect::Update() {
  float dt = Dt();
  Vector3 e = transform()->localEulerAngles();
  transform()->localEulerAngles(m_Reverse ? e + m_Speed * dt : e - m_Speed * dt);
  if (!m_Flips) return;
  m_ReverseTime -= dt;
  if (m_ReverseTime <= 0.f) {
    m_ReverseTime = LegTime(m_MinReverseTime, m_MaxReverseTime);
    m_Reverse = !m_Reverse;
  }
}

// [SECTION] ScaleEffect

void ScaleEffect::Start() {
  m_TargetScale = m_MinScaleFrom + (m_MaxScaleFrom - m_MinScaleFrom) * RandRange(0.f, 1.f);
  m_ReverseTargetScale = m_MinScaleTo + (m_MaxScaleTo - m_MinScaleTo) * RandRange(0.f, 1.f);
  m_Time = LegTime(m_MinTime, m_MaxTime);
  m_Reverse = RandRange(0.f, 1.f) > 0.5f;
  m_CurrTime = 0.f;
}

void ScaleEffect::Update() {
  Vector3 scale{1.f};
  bool legOver = StepLeg(m_CurrTime, m_Time, m_Reverse, m_TargetScale, m_ReverseTargetScale, scale);
  transform()->localScale(scale);
  if (legOver) {
    if (m_Reverse) {
      m_TargetScale = m_MinScaleFrom + (m_MaxScaleFrom - m_MinScaleFrom) * RandRange(0.f, 1.f);
    } else {
      m_ReverseTargetScale = m_MinScaleTo + (m_MaxScaleTo - m_MinScaleTo) * RandRange(0.f, 1.f);
    }
    m_Time = LegTime(m_MinTime, m_MaxTime);
  }
}

// [SECTION] BackgroundObject

void BackgroundObject::Start() {
  movementSpeed = RandRange(7.f, 9.f);
  invokeTime = RandRange(2.f, 10.f);
  upwardMovement = RandRange(0.f, 1.f) > 0.5f;
  m_Timer = invokeTime;
}

void BackgroundObject::Update() {
  float dt = Dt();
  Vector3 p = transform()->position();
  p.y += (upwardMovement ? 1.f : -1.f) * movementSpeed * dt;
  transform()->position(p);
  nextPos = p;
  m_Timer -= dt;
  if (m_Timer <= 0.f) {
    movementSpeed = RandRange(7.f, 9.f);
    invokeTime = RandRange(2.f, 10.f);
    upwardMovement = !upwardMovement;
    m_Timer = invokeTime;
  }
}
