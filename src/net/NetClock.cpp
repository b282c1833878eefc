/*
 * Takes time and frame number from the running engine, falling back to a steady clock and 0.
 */
#include "net/NetClock.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace netclock {

double Now() {
  if (engine::Engine* e = engine::Engine::Current()) return e->time().realtimeSinceStartup();
  // Fixed at the first call without an engine, which returns nearly 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int64_t FrameCount() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->time().frameCount() : 0;
}

}  // namespace netclock
