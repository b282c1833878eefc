// Tween: values eased over time, in a fluent style.
//
//   Tween::Move(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f);
//   Tween::RotateAdd360Y(cup, 2.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
//   Tween::Float([&] { return alpha; }, [&](float v) { alpha = v; }, 0.f, 0.3f).OnComplete(hide);
//   Sequence s = Tween::NewSequence();
//   s.Append(Tween::Scale(t, 1.2f, 0.1f)).Append(Tween::Scale(t, 1.f, 0.1f)).AppendCallback(done);
//
// A tween starts after its delay: it then reads its start value from the target and moves to
// the end value over `duration` seconds, shaped by its ease (OutQuad unless set). Loops replay
// it (Restart), play it back and forth (Yoyo), or go on from where the last loop ended
// (Incremental); -1 loops forever. Time is the scaled frame time unless SetUpdate(true).
// Tweens advance once per frame after LateUpdate (TweenManager, see Engine.h); a finished
// tween is removed and its handle reads as inactive.
//
// Handles are weak in the way that matters: a tween whose target object is destroyed stops by
// itself, with no more callbacks and without touching the target. A handle may outlive its
// tween; calls on an empty or finished handle do nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenManager;
namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

enum class LoopType {
  Restart,      ///< each loop starts again from the start value
  Yoyo,         ///< every other loop plays backwards
  Incremental,  ///< each loop goes on from the previous end, by the same change
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : m_Core(std::move(core)) {}

  TweenHandle& SetEase(Ease ease);
  /// Seconds to wait before starting (once, not per loop); negative reads as 0.
  TweenHandle& SetDelay(float seconds);
  /// `loops` plays in all (1: once); -1 forever; 0 reads as 1.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// True: driven by unscaled time (keeps running while the game's time scale is 0).
  TweenHandle& SetUpdate(bool unscaled = true);
  /// Ties the tween to an object: KillAll(object) finds it, and it stops when the object dies.
  TweenHandle& SetTarget(Object* target);
  /// Called after every change of the value.
  TweenHandle& OnUpdate(std::function<void()> fn);
  /// Called once when the last loop ends (never for endless loops, never after Kill(false)).
  TweenHandle& OnComplete(std::function<void()> fn);

  /// Stops the tween; with `complete`, first jumps to the end value and calls OnComplete.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  /// Neither finished nor killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Seconds of one loop, or of all loops (-1 for endless), delay excluded.
  float Duration(bool includeLoops = true) const;
  /// Seconds played so far, delay included.
  float Elapsed() const;

  explicit operator bool() const { return m_Core != nullptr; }
  const std::shared_ptr<detail::TweenCore>& core() const { return m_Core; }

 protected:
  std::shared_ptr<detail::TweenCore> m_Core;
};

/// A timeline of tweens and callbacks. Tweens put into a sequence are driven by it (their own
/// SetUpdate and Pause no longer apply); a sequence can be changed only before it starts.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

  /// Adds `t` at the end of the sequence so far.
  Sequence& Append(const TweenHandle& t);
  /// Adds `t` at the start time of the tween added last, so both play together.
  Sequence& Join(const TweenHandle& t);
  /// Adds `t` at `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const TweenHandle& t);
  /// Adds a pause at the end.
  Sequence& AppendInterval(float seconds);
  /// Calls `fn` when the playhead reaches the current end.
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);

 private:
  detail::SequenceCore* seq() const;
};

/// Factories on the current engine's TweenManager. Without one they log and return an empty
/// handle. `duration` is in seconds (0 jumps to the end value on the first frame).
/// Getter/setter tweens know nothing of what their functions touch: pass the owning object as
/// `target` so the tween stops, without calling them again, once that object is destroyed.
class Tween {
 public:
  static TweenHandle Move(Transform* t, const Vector3& to, float duration);
  static TweenHandle MoveLocal(Transform* t, const Vector3& to, float duration);
  /// Anchored position of a UI element, through its getter and setter.
  static TweenHandle AnchorPos(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& to,
                               float duration, Object* target = nullptr);
  static TweenHandle Scale(Transform* t, const Vector3& to, float duration);
  static TweenHandle Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to), duration); }
  /// World rotation to Euler degrees, the shortest way.
  static TweenHandle Rotate(Transform* t, const Vector3& toEulerDegrees, float duration);
  static TweenHandle Rotate(Transform* t, const Quaternion& to, float duration);
  /// Turns by `degrees` about a world axis, added to the rotation it starts from.
  static TweenHandle RotateAdd(Transform* t, const Vector3& worldAxis, float degrees, float duration);
  /// One full turn about the world vertical axis, added to the starting rotation.
  static TweenHandle RotateAdd360Y(Transform* t, float duration) { return RotateAdd(t, {0, 1, 0}, 360.f, duration); }
  static TweenHandle Color(std::function<engine::Color()> get, std::function<void(engine::Color)> set,
                           const engine::Color& to, float duration, Object* target = nullptr);
  /// Alpha only; the colour's other channels are read fresh at every change.
  static TweenHandle Fade(std::function<engine::Color()> get, std::function<void(engine::Color)> set, float toAlpha,
                          float duration, Object* target = nullptr);
  static TweenHandle Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                           Object* target = nullptr);
  /// Calls `fn` after `seconds`.
  static TweenHandle DelayedCall(float seconds, std::function<void()> fn, Object* target = nullptr);
  static Sequence NewSequence();

  /// Kills every tween whose target is `target` (or, for a GameObject, one of its components).
  /// Returns how many were killed.
  static int KillAll(Object* target, bool complete = false);
  static bool IsTweening(Object* target);

  static TweenManager* manager();
};

}  // namespace engine
