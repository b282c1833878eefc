// TweenManager: the engine system that owns and advances every tween.
//
// The host adds it once: engine.AddSystem<TweenManager>(engine). It advances tweens in
// LateStep, after LateUpdate and before rendering, by the frame's scaled time (or unscaled
// time for tweens set so). Tweens made during the advance start moving the next frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager : public EngineSystem {
 public:
  explicit TweenManager(Engine& engine) : m_Engine(engine) {}
  ~TweenManager() override;

  void LateStep() override;
  /// Advances every running tween by the given seconds (LateStep passes the frame's times).
  void Advance(float scaledSeconds, float unscaledSeconds);

  /// Takes a new tween; the handle is its only way out.
  TweenHandle Add(std::shared_ptr<detail::TweenCore> tween);
  /// Kills the tweens of `target` (or of a GameObject's components), sequences' children too.
  int KillAll(Object* target, bool complete = false);
  /// Kills every tween.
  void KillEverything(bool complete = false);
  bool IsTweening(Object* target) const;
  /// Tweens not yet finished or killed (sequences count once, their children not).
  size_t activeCount() const;

 private:
  Engine& m_Engine;
  std::vector<std::shared_ptr<detail::TweenCore>> m_Tweens;
};

}  // namespace engine
