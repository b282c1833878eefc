#include "ui/UIClickTweens.h"

#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.h"

namespace {
/// Unscaled seconds of one frame of the current engine.
float RealDelta(engine::Component& c) { return c.engine().time().unscaledDeltaTime(); }
}  // namespace

// [SECTION] Scale

engine::Vector3 UITweenClickScale::Wobble(engine::Vector3 target, float u) {
  float w = std::sin(2.f * std::numbers::pi_v<float> * u) * (1.f - u) * 0.06f;
  return {target.x - w, target.y - w, target.z - w};
}

void UITweenClickScale::Run(engine::Vector3 target) {
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = StartRoutine([](UITweenClickScale* self, engine::Vector3 tgt) -> engine::Routine {
    engine::Transform* t = self->transform();
    engine::Vector3 start = t->localScale();
    float a = 0.2f * self->time, b = 0.8f * self->time;
    for (float e = 0.f; e < a;) {
      e += RealDelta(*self);
      float u = a > 0.f ? std::min(e / a, 1.f) : 1.f;
      t->localScale(start + (tgt - start) * u);
      co_await engine::WaitFrame{};
    }
    for (float e = 0.f; e < b;) {
      e += RealDelta(*self);
      float u = b > 0.f ? std::min(e / b, 1.f) : 1.f;
      t->localScale(Wobble(tgt, u));
      co_await engine::WaitFrame{};
    }
    t->localScale(tgt);
  }(this, target));
}

void UITweenClickScale::OnDisable() {
  m_Routine = 0;
  transform()->localScale(from);
}

// [SECTION] Position

void UITweenClickPosition::OnPointerDown(engine::PointerEventData&) {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt) return;
  if (!m_HaveRest) {
    m_Rest = rt->anchoredPosition();
    m_HaveRest = true;
  }
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = StartRoutine([](UITweenClickPosition* self, engine::RectTransform* r) -> engine::Routine {
    float half = self->time / 2.f;
    engine::Vector2 p0 = r->anchoredPosition(), p1 = p0 + self->offsetPos, p2 = p1 - self->offsetPos * 0.4f;
    for (int leg = 0; leg < 2; ++leg) {
      engine::Vector2 a = leg == 0 ? p0 : p1, b = leg == 0 ? p1 : p2;
      for (float e = 0.f; e < half;) {
        e += RealDelta(*self);
        float u = half > 0.f ? std::min(e / half, 1.f) : 1.f;
        r->anchoredPosition(a + (b - a) * u);
        co_await engine::WaitFrame{};
      }
      r->anchoredPosition(b);
    }
  }(this, rt));
}

void UITweenClickPosition::OnPointerUp(engine::PointerEventData&) {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt || !m_HaveRest) return;
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = StartRoutine([](UITweenClickPosition* self, engine::RectTransform* r) -> engine::Routine {
    float half = self->time / 2.f;
    engine::Vector2 p0 = r->anchoredPosition(), p1 = p0 - self->offsetPos, p2 = self->m_Rest;
    for (int leg = 0; leg < 2; ++leg) {
      engine::Vector2 a = leg == 0 ? p0 : p1, b = leg == 0 ? p1 : p2;
      for (float e = 0.f; e < half;) {
        e += RealDelta(*self);
        float u = half > 0.f ? std::min(e / half, 1.f) : 1.f;
        r->anchoredPosition(a + (b - a) * u);
        co_await engine::WaitFrame{};
      }
      r->anchoredPosition(b);
    }
  }(this, rt));
}

void UITweenClickPosition::OnDisable() {
  m_Routine = 0;
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()); rt && m_HaveRest) rt->anchoredPosition(m_Rest);
}

// [SECTION] Tag

void UITweenClickTag::Run(float y) {
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = StartRoutine([](UITweenClickTag* self, float ty) -> engine::Routine {
    engine::Transform* t = self->transform();
    engine::Vector3 start = t->localScale(), end{1.f, ty, 1.f};
    for (float e = 0.f; e < self->time;) {
      e += RealDelta(*self);
      float u = self->time > 0.f ? std::min(e / self->time, 1.f) : 1.f;
      t->localScale(start + (end - start) * u);
      co_await engine::WaitFrame{};
    }
    t->localScale(end);
  }(this, y));
}

// [SECTION] Breath

void UITweenBreath::Start() {
  m_StartedOnce = true;
  if (playOnAwake) Play();
}

void UITweenBreath::OnEnable() {
  if (m_ResumeOnEnable) {
    m_ResumeOnEnable = false;
    Play();
  }
}

void UITweenBreath::OnDisable() {
  // Routines stop with the object: remember to pick the pulse up again.
  m_ResumeOnEnable = m_Playing;
  m_Playing = false;
  transform()->localScale({from, from, from});
}

void UITweenBreath::Play() {
  if (m_Playing || !gameObject()->activeInHierarchy()) return;
  m_Playing = true;
  m_StopRequested = false;
  StartRoutine(CorBreath());
}

engine::Routine UITweenBreath::CorBreath() {
  engine::Transform* t = transform();
  while (true) {
    co_await engine::WaitSeconds{interval};
    for (int leg = 0; leg < 2; ++leg) {
      float a = leg == 0 ? from : to, b = leg == 0 ? to : from;
      for (float e = 0.f; e < time;) {
        e += engine().time().deltaTime();
        float u = time > 0.f ? std::min(e / time, 1.f) : 1.f;
        float s = a + (b - a) * u;
        t->localScale({s, s, s});
        co_await engine::WaitFrame{};
      }
    }
    t->localScale({from, from, from});
    if (m_StopRequested) break;
  }
  m_Playing = false;
}
