// BoxCollider: a box of `size` (full edge lengths, local units) around `center`, scaled per
// axis by the object's scale. Fields: "size", "center", "isTrigger".
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Box; }
  Vector3 size() const { return m_Size; }
  /// Edge lengths; each is raised to at least 0.0001.
  void size(const Vector3& value);

 private:
  friend void RegisterPhysicsComponents();
  Vector3 m_Size{1.f};
};

}  // namespace engine
