/*
 * Keeps both cylinder dimensions at 0.0001 or more and announces each change through ShapeChanged.
 */
#include "engine/physics/CylinderCollider.h"

#include <algorithm>

namespace engine {

void CylinderCollider::radius(float value) {
  m_Radius = std::max(value, 1e-4f);
  ShapeChanged();
}

void CylinderCollider::height(float value) {
  m_Height = std::max(value, 1e-4f);
  ShapeChanged();
}

}  // namespace engine
