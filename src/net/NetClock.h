// NetClock: the real time the networking code measures time-outs with.
#pragma once

#include <cstdint>

namespace netclock {

/// Seconds since start-up: the running engine's realtimeSinceStartup (simulated under the
/// fixed-step drivers), or a steady clock when no engine runs. Main thread only.
double Now();

/// The running engine's frame number, or 0 without an engine. Main thread only.
int64_t FrameCount();

}  // namespace netclock
