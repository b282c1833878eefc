/*
 * Limits the box's edge lengths, then reports the shape as changed.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::size(const Vector3& value) {
  m_Size = glm::max(value, Vector3(1e-4f));
  ShapeChanged();
}

}  // namespace engine
