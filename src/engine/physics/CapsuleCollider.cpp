/*
 * Each setter brings its value into range before storing it, then reports the change so the world
 * can rebuild the shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void CapsuleCollider::radius(float value) {
  m_Radius = std::max(value, 1e-4f);
  ShapeChanged();
}

void CapsuleCollider::height(float value) {
  // Zero is allowed, since a short height just gives a ball.
  m_Height = std::max(value, 0.f);
  ShapeChanged();
}

void CapsuleCollider::direction(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogError("Physics", "Capsule direction must be 0, 1 or 2 (got " + std::to_string(axis) + "); using 1");
    axis = 1;
  }
  m_Direction = axis;
  ShapeChanged();
}

}  // namespace engine
