/*
 * Plays press feedback on buttons and a repeating pulse, as coroutines that write a scale or
 * position to the transform frame by frame. Pointer and life-cycle callbacks lead to a Run or Play
 * method that starts a routine, and the routine gives each timed stretch to CorBlend with a small
 * function that turns progress into a value. The click tweens keep their routine's id, so a new
 * press or release stops the old movement and goes on from the value it had reached.
 */
#include "ui/UIClickTweens.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "engine/ui/RectTransform.h"

namespace {
/// Unscaled seconds of one frame of the current engine.
float RealDelta(engine::Component& c) { return c.engine().time().unscaledDeltaTime(); }

/// Calls apply(u) once a frame, u rising to 1 over `seconds` of unscaled time (scaled with
/// `scaled`), waiting a frame after each call; ends after the call with u = 1.
template <class Apply>
engine::Routine CorBlend(engine::Component* self, float seconds, bool scaled, Apply apply) {
  // Written inside co_await expressions: GCC 12 destroys such a lambda's captures twice (see
  // engine/core/Routine.h), so it may only capture what needs no destructor.
  static_assert(std::is_trivially_destructible_v<Apply>, "CorBlend: capture only references, pointers or values");
  for (float e = 0.f; e < seconds;) {
    e += scaled ? self->engine().time().deltaTime() : RealDelta(*self);
    apply(seconds > 0.f ? std::min(e / seconds, 1.f) : 1.f);
    co_await engine::WaitFrame{};
  }
}
}  // namespace

// [SECTION] Scale

engine::Vector3 UITweenClickScale::Wobble(engine::Vector3 target, float u) {
  // One full sine wave whose height fades to zero, so the wobble begins and ends on the target.
  // For a target of 0.98, u = 0.25 gives w = 0.045 and a scale of 0.935, and u = 0.75 gives w =
  // -0.015 and 0.995.
  float w = std::sin(2.f * std::numbers::pi_v<float> * u) * (1.f - u) * 0.06f;
  return {target.x - w, target.y - w, target.z - w};
}

void UITweenClickScale::Run(engine::Vector3 target) {
  if (m_Routine) StopRoutine(m_Routine);
  // The lambda captures nothing: parameters are copied into the coroutine frame, while captures
  // would die with the temporary lambda when this statement ends.
  m_Routine = StartRoutine([](UITweenClickScale* self, engine::Vector3 tgt) -> engine::Routine {
    engine::Transform* t = self->transform();
    engine::Vector3 start = t->localScale();
    // A fifth of the time goes to reaching the target and the rest to the wobble: 0.04 s and 0.16
    // s at the default 0.2 s.
    co_await CorBlend(self, 0.2f * self->time, false, [&](float u) { t->localScale(start + (tgt - start) * u); });
    co_await CorBlend(self, 0.8f * self->time, false, [&](float u) { t->localScale(Wobble(tgt, u)); });
    // CorBlend makes no call when its duration is zero, so the end value is also written here.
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
  // The rest place is taken on the first press only; a later press may come while the rect is
  // still displaced.
  if (!m_HaveRest) {
    m_Rest = rt->anchoredPosition();
    m_HaveRest = true;
  }
  Run(rt, true);
}

void UITweenClickPosition::OnPointerUp(engine::PointerEventData&) {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt || !m_HaveRest) return;
  Run(rt, false);
}

void UITweenClickPosition::Run(engine::RectTransform* rt, bool press) {
  if (m_Routine) StopRoutine(m_Routine);
  m_Routine = StartRoutine([](UITweenClickPosition* self, engine::RectTransform* r, bool down) -> engine::Routine {
    float half = self->time / 2.f;
    engine::Vector2 p0 = r->anchoredPosition();
    // With an offset of 25 and rest at 0, a press goes 0, 25, 15; a release from 15 goes to -10
    // and then to m_Rest, so repeated clicks do not add up.
    engine::Vector2 p1 = down ? p0 + self->offsetPos : p0 - self->offsetPos;
    engine::Vector2 p2 = down ? p1 - self->offsetPos * 0.4f : self->m_Rest;
    for (int leg = 0; leg < 2; ++leg) {
      engine::Vector2 a = leg == 0 ? p0 : p1, b = leg == 0 ? p1 : p2;
      co_await CorBlend(self, half, false, [&](float u) { r->anchoredPosition(a + (b - a) * u); });
      r->anchoredPosition(b);
    }
  }(this, rt, press));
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
    // Only y is chosen by the caller; x and z are drawn to 1 whatever they were.
    engine::Vector3 start = t->localScale(), end{1.f, ty, 1.f};
    co_await CorBlend(self, self->time, false, [&](float u) { t->localScale(start + (end - start) * u); });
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
  // The stopped routine never reaches its own reset of this flag, and Play would refuse to start
  // while it is set.
  m_Playing = false;
  transform()->localScale({from, from, from});
}

void UITweenBreath::Play() {
  if (m_Playing || !gameObject()->activeInHierarchy()) return;
  m_Playing = true;
  // A request left from an earlier Stop would end the new pulse after one cycle.
  m_StopRequested = false;
  StartRoutine(CorBreath());
}

engine::Routine UITweenBreath::CorBreath() {
  engine::Transform* t = transform();
  while (true) {
    co_await engine::WaitSeconds{interval};
    for (int leg = 0; leg < 2; ++leg) {
      float a = leg == 0 ? from : to, b = leg == 0 ? to : from;
      co_await CorBlend(this, time, true, [&](float u) {
        float s = a + (b - a) * u;
        t->localScale({s, s, s});
      });
    }
    t->localScale({from, from, from});
    // Checked only between cycles, so a Stop takes effect once the scale is back at `from`, never
    // halfway through a swing.
    if (m_StopRequested) break;
  }
  m_Playing = false;
}
