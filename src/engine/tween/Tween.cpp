/*
 * Builds tweens and sequences, hands them to the current engine's TweenManager, and forwards
 * handle calls to the shared core behind each handle. A factory checks its arguments, fills in a
 * core and passes it on through Register; the start value is read later, in Begin, when
 * TweenCore::Goto first gets past the delay. From then on Goto calls Apply with eased progress,
 * and Apply writes to the target. Sequence methods place tweens and callbacks on a timeline and
 * must run before it starts.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using detail::SequenceCore;
using detail::TweenCore;

namespace {
constexpr const char* kTag = "Tween";

float LerpValue(float a, float b, float k) { return a + (b - a) * k; }
Vector2 LerpValue(const Vector2& a, const Vector2& b, float k) { return a + (b - a) * k; }
Vector3 LerpValue(const Vector3& a, const Vector3& b, float k) { return a + (b - a) * k; }
engine::Color LerpValue(const engine::Color& a, const engine::Color& b, float k) {
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Apply does not clamp, so eases that overshoot carry the value past `to`. Incremental adds whole
// loops to the progress: from 2 to 5, halfway through loop 2, gives 2 + 3 * 2.5 = 9.5.
template <class T>
class ValueTween : public TweenCore {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T from{}, to{};

 protected:
  void Begin() override { from = get(); }
  void Apply(float e, int loop) override {
    set(LerpValue(from, to, loopType == LoopType::Incremental ? static_cast<float>(loop) + e : e));
  }
};

/// Rotation by an angle about an axis, applied on top of the start rotation (world space).
class TurnTween : public TweenCore {
 public:
  Ref<Transform> transform;
  bool toTarget = false;  // true: turn the shortest way to `to`; false: by `degrees` about `axis`
  Quaternion to{1, 0, 0, 0};
  Vector3 axis{0, 1, 0};
  float radians = 0.f;
  Quaternion from{1, 0, 0, 0};

 protected:
  void Begin() override {
    Transform* t = transform.get();
    if (!t) return;
    from = t->rotation();
    if (!toTarget) return;
    // The rotation that takes `from` to `to` in world space, since it multiplies from the left, as
    // Apply does.
    Quaternion delta = glm::normalize(to * glm::inverse(from));
    // A quaternion and its negative are the same rotation, and w >= 0 picks the turn of at most
    // 180 degrees. A 270 degree turn has w = cos(135) = -0.707; negated, it becomes 90 degrees the
    // other way.
    if (delta.w < 0.f) delta = -delta;
    float s = std::sqrt(std::max(0.f, 1.f - delta.w * delta.w));
    // w is the cosine of half the angle; the clamp keeps rounding just above 1 from making acos
    // return NaN.
    radians = 2.f * std::acos(std::min(1.f, delta.w));
    // With almost no turn the sine is near 0 and cannot be divided by; any unit axis will do, as
    // the angle is near 0 too.
    axis = s > 1e-6f ? Vector3(delta.x, delta.y, delta.z) / s : Vector3(0, 1, 0);
  }
  void Apply(float e, int loop) override {
    Transform* t = transform.get();
    if (!t) return;
    float k = loopType == LoopType::Incremental ? static_cast<float>(loop) + e : e;
    Quaternion q = glm::angleAxis(radians * k, axis) * from;
    // Exactly the target at the end of a plain turn, free of rounding.
    if (toTarget && k == 1.f) q = to;
    t->rotation(q);
  }
};

// Changes no value; it exists for its timing and callbacks, as DelayedCall uses it.
class EmptyTween : public TweenCore {
 protected:
  void Apply(float, int) override {}
};

// Negative, infinite and NaN times all become 0, so later time sums stay finite.
float CleanDuration(float d) { return d > 0.f && std::isfinite(d) ? d : 0.f; }

TweenHandle Register(std::shared_ptr<TweenCore> t, float duration, Object* target) {
  TweenManager* m = Tween::manager();
  if (!m) {
    Debug::LogError(kTag, "No tween manager in this engine; tween not made");
    return {};
  }
  t->duration = CleanDuration(duration);
  // hasTarget tells a tween that never had a target from one whose target was destroyed, since the
  // reference reads as empty in both cases. Without a target, TargetGone stays false.
  if (target) {
    t->target = target;
    t->hasTarget = true;
  }
  return m->Add(std::move(t));
}

template <class T>
TweenHandle MakeValue(std::function<T()> get, std::function<void(T)> set, const T& to, float duration, Object* target,
                      const char* what) {
  // Checked here because calling an empty std::function throws, and the first call would come only
  // when the tween starts.
  if (!get || !set) {
    Debug::LogError(kTag, std::string(what) + ": a getter and a setter are needed; tween not made");
    return {};
  }
  auto t = std::make_shared<ValueTween<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->to = to;
  return Register(std::move(t), duration, target);
}

bool NeedTransform(Transform* t, const char* what) {
  if (t) return true;
  Debug::LogError(kTag, std::string(what) + ": no transform; tween not made");
  return false;
}
}  // namespace

// [SECTION] Handles

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (m_Core) m_Core->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (m_Core) m_Core->delay = CleanDuration(seconds);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (!m_Core) return *this;
  // An endless child would give its sequence an infinite length. SequenceCore::Add applies the
  // same limit to loops set before the tween was added.
  if (m_Core->parent && loops < 0) {
    Debug::LogWarning(kTag, "Endless loops inside a sequence play once");
    loops = 1;
  }
  m_Core->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
  m_Core->loopType = type;
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (m_Core) m_Core->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::SetTarget(Object* target) {
  if (m_Core) {
    m_Core->target = target;
    // Passing null unties the tween, so it no longer stops when its former target is destroyed.
    m_Core->hasTarget = target != nullptr;
  }
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (m_Core) m_Core->onUpdate = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (m_Core) m_Core->onComplete = std::move(fn);
  return *this;
}

// Without `complete` only the flag is set: the value stays where it is, and Goto does nothing more
// than record the time.
void TweenHandle::Kill(bool complete) {
  if (!m_Core) return;
  if (complete) {
    m_Core->Complete();
  } else {
    m_Core->killed = true;
  }
}
void TweenHandle::Pause() {
  if (m_Core) m_Core->paused = true;
}
void TweenHandle::Play() {
  if (m_Core) m_Core->paused = false;
}
// The target is tested as well because `killed` is set for a destroyed target only at the next
// Goto.
bool TweenHandle::IsActive() const { return m_Core && m_Core->active() && !m_Core->TargetGone(); }
bool TweenHandle::IsPlaying() const { return IsActive() && !m_Core->paused; }
float TweenHandle::Duration(bool includeLoops) const {
  if (!m_Core) return 0.f;
  if (!includeLoops) return m_Core->duration;
  // An endless tween has a negative loop count, so multiplying would give a meaningless length.
  return m_Core->endless() ? -1.f : m_Core->duration * static_cast<float>(m_Core->loops);
}
float TweenHandle::Elapsed() const { return m_Core ? static_cast<float>(m_Core->elapsed) : 0.f; }

// [SECTION] Sequences

SequenceCore* Sequence::seq() const { return static_cast<SequenceCore*>(m_Core.get()); }

// The position is the current end, which Add then moves. After a 1 second tween and a 0.5 second
// interval, the next Append starts at 1.5, and a Join after it starts at 1.5 too.
Sequence& Sequence::Append(const TweenHandle& t) {
  if (seq()) seq()->Add(t, seq()->end);
  return *this;
}
Sequence& Sequence::Join(const TweenHandle& t) {
  if (seq()) seq()->Add(t, seq()->lastStart);
  return *this;
}
Sequence& Sequence::Insert(float seconds, const TweenHandle& t) {
  if (seq()) seq()->Add(t, CleanDuration(seconds));
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  SequenceCore* s = seq();
  if (!s) return *this;
  if (s->started) {
    Debug::LogError(kTag, "Sequence: already playing, it can not be changed");
    return *this;
  }
  // lastStart stays as it was, so a Join right after an interval still lines up with the last
  // tween, not with the gap.
  s->end += CleanDuration(seconds);
  s->duration = static_cast<float>(s->end);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(seq() ? float(seq()->end) : 0.f, std::move(fn)); }
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  SequenceCore* s = seq();
  if (!s) return *this;
  if (s->started) {
    Debug::LogError(kTag, "Sequence: already playing, it can not be changed");
    return *this;
  }
  double at = CleanDuration(seconds);
  s->callbacks.push_back({at, std::move(fn)});
  // A callback placed past the last tween lengthens the sequence, so the playhead can reach it.
  s->end = std::max(s->end, at);
  s->duration = static_cast<float>(s->end);
  return *this;
}

// [SECTION] Factories

TweenManager* Tween::manager() {
  // Null both when no engine is current and when the engine has no TweenManager; callers must
  // handle it.
  Engine* e = Engine::Current();
  return e ? e->system<TweenManager>() : nullptr;
}

TweenHandle Tween::Move(Transform* t, const Vector3& to, float duration) {
  if (!NeedTransform(t, "Move")) return {};
  // The lambdas hold a Ref instead of the raw pointer, so if the transform is destroyed they read
  // a default and write nothing. The transform is also the tween's target, which lets KillAll find
  // it.
  Ref<Transform> ref(t);
  return MakeValue<Vector3>(
      [ref] { return ref ? ref->position() : Vector3(0.f); },
      [ref](Vector3 v) {
        if (ref) ref->position(v);
      },
      to, duration, t, "Move");
}

TweenHandle Tween::MoveLocal(Transform* t, const Vector3& to, float duration) {
  if (!NeedTransform(t, "MoveLocal")) return {};
  Ref<Transform> ref(t);
  return MakeValue<Vector3>(
      [ref] { return ref ? ref->localPosition() : Vector3(0.f); },
      [ref](Vector3 v) {
        if (ref) ref->localPosition(v);
      },
      to, duration, t, "MoveLocal");
}

TweenHandle Tween::Scale(Transform* t, const Vector3& to, float duration) {
  if (!NeedTransform(t, "Scale")) return {};
  Ref<Transform> ref(t);
  return MakeValue<Vector3>(
      [ref] { return ref ? ref->localScale() : Vector3(1.f); },
      [ref](Vector3 v) {
        if (ref) ref->localScale(v);
      },
      to, duration, t, "Scale");
}

TweenHandle Tween::AnchorPos(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& to,
                             float duration, Object* target) {
  return MakeValue<Vector2>(std::move(get), std::move(set), to, duration, target, "AnchorPos");
}

TweenHandle Tween::Rotate(Transform* t, const Vector3& toEulerDegrees, float duration) {
  return Rotate(t, math::Euler(toEulerDegrees), duration);
}

TweenHandle Tween::Rotate(Transform* t, const Quaternion& to, float duration) {
  if (!NeedTransform(t, "Rotate")) return {};
  auto tw = std::make_shared<TurnTween>();
  tw->transform = t;
  // Begin works out the axis and angle from the rotation at that moment, so a transform turned
  // during the delay still ends at `to`.
  tw->toTarget = true;
  tw->to = glm::normalize(to);
  return Register(std::move(tw), duration, t);
}

TweenHandle Tween::RotateAdd(Transform* t, const Vector3& worldAxis, float degrees, float duration) {
  if (!NeedTransform(t, "RotateAdd")) return {};
  auto tw = std::make_shared<TurnTween>();
  tw->transform = t;
  float len = glm::length(worldAxis);
  // A zero axis cannot be normalized and falls back to the vertical one.
  tw->axis = len > 1e-6f ? worldAxis / len : Vector3(0, 1, 0);
  // The angle is kept as given, so 360 makes a full turn, which Rotate cannot do because it takes
  // the shortest way.
  tw->radians = degrees * math::kDeg2Rad;
  return Register(std::move(tw), duration, t);
}

TweenHandle Tween::Color(std::function<engine::Color()> get, std::function<void(engine::Color)> set,
                         const engine::Color& to, float duration, Object* target) {
  return MakeValue<engine::Color>(std::move(get), std::move(set), to, duration, target, "Color");
}

TweenHandle Tween::Fade(std::function<engine::Color()> get, std::function<void(engine::Color)> set, float toAlpha,
                        float duration, Object* target) {
  // MakeValue cannot catch this case: the lambdas made below are never empty, even when the
  // functions they wrap are.
  if (!get || !set) {
    Debug::LogError(kTag, "Fade: a getter and a setter are needed; tween not made");
    return {};
  }
  auto getAlpha = [get] { return get().a; };
  auto setAlpha = [get, set](float a) {
    engine::Color c = get();
    c.a = a;
    set(c);
  };
  return MakeValue<float>(getAlpha, setAlpha, toAlpha, duration, target, "Fade");
}

TweenHandle Tween::Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                         Object* target) {
  return MakeValue<float>(std::move(get), std::move(set), to, duration, target, "Float");
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, Object* target) {
  auto t = std::make_shared<EmptyTween>();
  t->ease = Ease::Linear;
  // The wait is the tween's duration, so `fn` runs when it ends. Calling OnComplete on the
  // returned handle replaces `fn`, and loops multiply the wait.
  t->onComplete = std::move(fn);
  return Register(std::move(t), seconds, target);
}

Sequence Tween::NewSequence() {
  TweenManager* m = manager();
  if (!m) {
    Debug::LogError(kTag, "No tween manager in this engine; sequence not made");
    return {};
  }
  // Starts with zero length and no target; its length grows as tweens, intervals and callbacks are
  // added.
  return Sequence(m->Add(std::make_shared<SequenceCore>()).core());
}

int Tween::KillAll(Object* target, bool complete) {
  TweenManager* m = manager();
  return m ? m->KillAll(target, complete) : 0;
}

bool Tween::IsTweening(Object* target) {
  TweenManager* m = manager();
  return m && m->IsTweening(target);
}

}  // namespace engine
