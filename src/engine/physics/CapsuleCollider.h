// CapsuleCollider: a capsule of total `height` (caps included) and `radius` along a local
// axis (`direction` 0 = x, 1 = y, 2 = z). The height scales with that axis, the radius with
// the larger of the two others; a height below twice the radius makes a ball.
// Fields: "radius", "height", "direction", "center", "isTrigger".
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Capsule; }
  float radius() const { return m_Radius; }
  void radius(float value);
  float height() const { return m_Height; }
  void height(float value);
  /// Axis index 0..2; other values are logged and read as 1 (y).
  int direction() const { return m_Direction; }
  void direction(int axis);

 private:
  friend void RegisterPhysicsComponents();
  float m_Radius = 0.5f;
  float m_Height = 2.f;
  int m_Direction = 1;
};

}  // namespace engine
