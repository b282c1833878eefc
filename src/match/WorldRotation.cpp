/*
 * Writes the configured world angles back after the parent's movement.
 */
#include "match/WorldRotation.h"

#include "engine/core/Transform.h"

void WorldRotation::LateUpdate() { transform()->eulerAngles(euler); }
