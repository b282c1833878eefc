// Click tweens: self-driven press feedback on buttons (stepwise routines on unscaled time; a new
// press or release stops the running one first) and the breathing pulse of call-to-action
// buttons (scaled time).
//   UITweenClickScale    down: shrink to `to` then wobble around it; up: the same back to `from`
//   UITweenClickPosition down: hop by offsetPos and settle back 40 %; up: return to the rest place
//   UITweenClickTag      down: squash y to toYScale; up: back to fromYScale
//   UITweenBreath        wait interval, grow from → to over time, shrink back, repeat
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class RectTransform;
}

class UITweenClickScale : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  float time = 0.2f;
  engine::Vector3 from{1.f, 1.f, 1.f};
  engine::Vector3 to{0.98f, 0.98f, 1.f};
  void OnPointerDown(engine::PointerEventData&) override { Run(to); }
  void OnPointerUp(engine::PointerEventData&) override { Run(from); }
  void OnDisable() override;
  /// Scale after `u` (0..1) of the wobble phase around `target`.
  static engine::Vector3 Wobble(engine::Vector3 target, float u);

 private:
  void Run(engine::Vector3 target);
  engine::RoutineId m_Routine = 0;
};

class UITweenClickPosition : public engine::Component, public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
 public:
  float time = 0.1f;
  engine::Vector2 offsetPos{0.f, 25.f};
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void OnDisable() override;

 private:
  /// Two legs from where the rect is: by the offset (back by it on release), then 40 % of the way
  /// back (to the rest position on release).
  void Run(engine::RectTransform* rt, bool press);
  engine::RoutineId m_Routine = 0;
  bool m_HaveRest = false;
  engine::Vector2 m_Rest{0.f};
};

class UITweenClickTag : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  float time = 0.1f;
  float fromYScale = 1.f;
  float toYScale = 0.9f;
  void OnPointerDown(engine::PointerEventData&) override { Run(toYScale); }
  void OnPointerUp(engine::PointerEventData&) override { Run(fromYScale); }

 private:
  void Run(float y);
  engine::RoutineId m_Routine = 0;
};

class UITweenBreath : public engine::Component {
 public:
  float interval = 0.4f;
  float time = 0.4f;
  float from = 1.f;
  float to = 1.1f;
  bool playOnAwake = true;
  /// Starts the pulse when it is stopped and the object is active.
  void Play();
  /// Ends the pulse after the current cycle (the scale is left at `from`).
  void Stop() { m_StopRequested = true; }
  bool isPlaying() const { return m_Playing; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine CorBreath();
  bool m_Playing = false;
  bool m_StopRequested = false;
  bool m_ResumeOnEnable = false;
  bool m_StartedOnce = false;
};
