// Private to the tween library: the tween objects behind handles.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0.f;
  float delay = 0.f;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  Ref<Object> target;
  bool hasTarget = false;

  // State.
  double elapsed = 0.0;  // seconds since creation, delay included
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;
  SequenceCore* parent = nullptr;

  bool endless() const { return loops < 0; }
  /// Delay plus every loop; infinity when endless.
  double FullDuration() const {
    return endless() ? std::numeric_limits<double>::infinity() : double(delay) + double(duration) * loops;
  }
  bool TargetGone() const { return hasTarget && !target; }
  bool active() const { return !killed && !completed; }

  /// Shows the state at `time` seconds since creation (delay included), calling OnUpdate and,
  /// when it reaches the end, OnComplete.
  void Goto(double time);
  /// Jumps to the end (finite tweens) so the end value and OnComplete happen, then kills.
  void Complete();

 protected:
  /// Called once when the delay is over: read start values.
  virtual void Begin() {}
  /// Shows eased progress `e` of loop `loop` (0-based).
  virtual void Apply(float e, int loop) = 0;
};

class SequenceCore : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  struct Child {
    std::shared_ptr<TweenCore> tween;
    double start;
  };
  struct Callback {
    double at;
    std::function<void()> fn;
  };
  std::vector<Child> children;
  std::vector<Callback> callbacks;
  double end = 0.0;        // the append point
  double lastStart = 0.0;  // start of the last tween added (for Join)

  bool Add(const TweenHandle& t, double at);
  /// Kills children whose target matches; returns how many.
  int KillChildren(const std::function<bool(const TweenCore&)>& match, bool complete);

 protected:
  void Begin() override;
  void Apply(float e, int loop) override;

 private:
  void FireBetween(double from, double to);
  double m_LastLocal = -1.0;
  int m_LastLoop = 0;
};

}  // namespace engine::detail
