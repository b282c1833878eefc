// BumpMath: the knock-back a ball gets when another ball touches it — a one-dimensional
// elastic collision along the line between the centres, with the other ball's approach speed
// capped at 5, an extra push of 3 x the other's mass for a hit from behind (within 40 degrees
// of straight behind), and the ball's jet speed added to every bump. Both balls of a contact
// run it, each from its own side.
#pragma once

#include "engine/core/Math.h"

struct BumpResult {
  engine::Vector3 dir{0.f};  ///< direction of the knock-back (unit, or zero)
  float speed = 0.f;         ///< knock-back speed, units per second (never negative)
  bool rear = false;         ///< hit from behind
};

/// `n` is the unit direction from the other ball to this one; `vA`, `vB` the measured
/// velocities; `mA` this ball's own bump mass (mass + spring x 10), `mB` the other's as seen
/// by others (mass + spring x 16); `forward` this ball's facing; `jet` its jet speed.
BumpResult ResolveBump(const engine::Vector3& n, const engine::Vector3& vA, const engine::Vector3& vB, float mA,
                       float mB, const engine::Vector3& forward, float jet);
