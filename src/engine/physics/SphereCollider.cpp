/*
 * Stores the radius, raised to at least 1e-4, before announcing the change through ShapeChanged().
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

void SphereCollider::radius(float value) {
  m_Radius = std::max(value, 1e-4f);
  ShapeChanged();
}

}  // namespace engine
