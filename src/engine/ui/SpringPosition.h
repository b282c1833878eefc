// SpringPosition: eases an object towards a target position with a critically damped spring
// (each frame the remaining distance shrinks by the factor e^(-strength × dt)), then snaps onto
// the target, disables itself and fires onFinished. Used to pull a dragged panel back inside its
// frame. Time is unscaled when ignoreTimeScale is set. Main thread only.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class SpringPosition : public Component {
 public:
  /// Starts (or re-aims) the spring on `go` towards `pos` (local space unless worldSpace is set
  /// on the component afterwards); adds the component when missing. Null for a null object.
  static SpringPosition* Begin(GameObject* go, Vector3 pos, float strength);

  void Update() override;
  /// One step of `dt` seconds (Update calls it with the frame's time).
  void Step(float dt);

  Vector3 m_Target{0.f};
  float m_Strength = 10.f;
  bool m_WorldSpace = false;
  bool m_IgnoreTimeScale = false;
  /// Fired once each time the target is reached.
  Event<> onFinished;

  /// Distance under which the spring snaps onto the target.
  static constexpr float kSnapDistance = 0.001f;
};

}  // namespace engine
