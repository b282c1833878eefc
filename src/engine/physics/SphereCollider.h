// SphereCollider: a ball of `radius` around `center`. Under a non-uniform scale the radius is
// scaled by the largest scale axis. Fields: "radius", "center", "isTrigger".
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Sphere; }
  /// Radius in local units (before the object's scale); values below 0.0001 are raised to it.
  float radius() const { return m_Radius; }
  void radius(float value);

 private:
  friend void RegisterPhysicsComponents();
  float m_Radius = 0.5f;
};

}  // namespace engine
