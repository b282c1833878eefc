// CylinderCollider: an upright cylinder (its axis the object's y) of `radius` and `height`
// (full length) around `center`; the radius is scaled by the larger of the object's x and z
// scale, the height by its y scale. A round stage floor is one: far cheaper for Bullet than the same disc as
// triangles. Fields: "radius", "height", "center", "isTrigger".
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Cylinder; }
  /// Radius and full height in local units; values below 0.0001 are raised to it.
  float radius() const { return m_Radius; }
  void radius(float value);
  float height() const { return m_Height; }
  void height(float value);

 private:
  friend void RegisterPhysicsComponents();
  float m_Radius = 0.5f;
  float m_Height = 1.f;
};

}  // namespace engine
