/*
 * Advances the frame clock: BeginFrame adds scaled time to an accumulator, and NextFixedStep,
 * called until it returns false, spends it in fixed steps.
 */
#include "engine/core/Time.h"

#include <time.h>

#include <algorithm>

namespace engine {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void TimeState::BeginFrame(float unscaledDelta) {
  float dt = std::clamp(unscaledDelta, 0.f, kMaximumDelta);
  ++m_FrameCount;
  m_UnscaledDeltaTime = dt;
  m_DeltaTime = dt * m_TimeScale;
  m_UnscaledTime += dt;
  m_Time += m_DeltaTime;
  m_Accumulator += m_DeltaTime;
}

bool TimeState::NextFixedStep() {
  // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
  if (m_Accumulator + 1e-7 < m_FixedDeltaTime) {
    m_InFixedStep = false;
    return false;
  }
  // With the default step of 0.02, a 0.05 s frame gives two steps and leaves 0.01 for the next
  // frame.
  m_Accumulator -= m_FixedDeltaTime;
  m_FixedTime += m_FixedDeltaTime;
  m_InFixedStep = true;
  return true;
}

}  // namespace engine
