// Time: the frame clock. Owned by the Engine; read through Engine::time() or the Time facade.
#pragma once

#include <cstdint>

namespace engine {

class TimeState {
 public:
  static constexpr float kDefaultFixedDelta = 0.02f;
  /// Frame steps longer than this are cut, so a stall never runs away into physics steps.
  static constexpr float kMaximumDelta = 1.f / 3.f;

  /// Scaled seconds of this frame (fixedDeltaTime while fixed steps run).
  float deltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  float unscaledDeltaTime() const { return m_UnscaledDeltaTime; }
  /// Scaled seconds since start-up (the fixed clock while fixed steps run).
  double time() const { return m_InFixedStep ? m_FixedTime : m_Time; }
  double unscaledTime() const { return m_UnscaledTime; }
  /// Unscaled seconds since start-up; under the fixed-step drivers it is simulated, not wall time.
  double realtimeSinceStartup() const { return m_UnscaledTime; }
  double fixedTime() const { return m_FixedTime; }
  float fixedDeltaTime() const { return m_FixedDeltaTime; }
  void fixedDeltaTime(float v) { m_FixedDeltaTime = v > 0.0001f ? v : 0.0001f; }
  float timeScale() const { return m_TimeScale; }
  void timeScale(float v) { m_TimeScale = v < 0.f ? 0.f : v; }
  /// Frames begun so far; the first frame is frame 1.
  int64_t frameCount() const { return m_FrameCount; }
  bool inFixedStep() const { return m_InFixedStep; }

  // Driven by the Engine's frame loop.
  void BeginFrame(float unscaledDelta);
  /// True while another fixed step is due this frame; advances the fixed clock.
  bool NextFixedStep();
  void EndFixedSteps() { m_InFixedStep = false; }
  void Reset() { *this = TimeState(); }

 private:
  float m_DeltaTime = 0.f;
  float m_UnscaledDeltaTime = 0.f;
  double m_Time = 0.0;
  double m_UnscaledTime = 0.0;
  double m_FixedTime = 0.0;
  double m_Accumulator = 0.0;
  float m_FixedDeltaTime = kDefaultFixedDelta;
  float m_TimeScale = 1.f;
  int64_t m_FrameCount = 0;
  bool m_InFixedStep = false;
};

/// The calling thread's CPU time in milliseconds (what a piece of work cost on a busy machine,
/// where wall time also counts waiting for a core).
double ThreadCpuMs();

}  // namespace engine
