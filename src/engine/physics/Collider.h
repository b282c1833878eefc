// Collider: the shape of an object for physics, and the data of a contact between two shapes.
//
// A collider follows its object's world pose, scale included: scaling an object at run time
// scales its shape at the next fixed step. Which body it belongs to is decided by the nearest
// Rigidbody on its object or above it:
//   no Rigidbody                static (moved only by setting its transform, e.g. a stage)
//   Rigidbody on the same object   that body's shape: dynamic, or kinematic when isKinematic
//   Rigidbody on an ancestor        carried by that body: follows its object like a kinematic one
// A trigger detects overlaps (OnTriggerEnter/Stay/Exit) and never pushes or is pushed.
// Colliders work only when the engine has a PhysicsWorld; without one they log once and idle.
// Fields (templates): "center" (local offset), "isTrigger".
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
void RegisterPhysicsComponents();
namespace detail {
struct ColliderEntry;
}

enum class ColliderShape { Sphere, Box, Capsule, Mesh, Cylinder };

/// How queries see a collider: the world origin of its shape (its centre offset applied), the
/// world directions of its own x, y and z axes, the (positive) scale its shape is built at, its
/// layer and whether it is a trigger.
struct ColliderPose {
  Vector3 origin{0.f};
  Vector3 axisX{1.f, 0.f, 0.f}, axisY{0.f, 1.f, 0.f}, axisZ{0.f, 0.f, 1.f};
  Vector3 scale{1.f};
  int layer = 0;
  bool trigger = false;
};

/// One point of a contact, in world space.
struct ContactPoint {
  Vector3 point{0.f};
  /// Unit normal pointing from the other shape towards the receiving one (the way the receiver
  /// is pushed).
  Vector3 normal{0.f};
  /// Distance between the shapes at this point: negative while they overlap.
  float separation = 0.f;
};

/// A contact as one side sees it. Valid only during the callback it is passed to.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;    ///< the other collider
  Rigidbody* rigidbody = nullptr;  ///< the other collider's rigid body, or null when it is static
  /// Velocity of the other collider relative to the receiving one (world units per second).
  Vector3 relativeVelocity{0.f};
  /// Total impulse the solver applied at the contact this step, as pushing the receiver.
  Vector3 impulse{0.f};
  int contactCount = 0;  ///< 0 for an exit
  std::array<ContactPoint, kMaxContacts> contacts{};

  GameObject* gameObject() const;
  Transform* transform() const;
  const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return m_IsTrigger; }
  void isTrigger(bool value);
  /// Offset of the shape from the object's origin, in the object's local space.
  Vector3 center() const { return m_Center; }
  void center(const Vector3& value);

  virtual ColliderShape shapeType() const = 0;
  /// The rigid body that moves this collider (on its object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;
  /// The world this collider is in, or null while it is disabled or there is no world.
  PhysicsWorld* world() const { return m_World; }
  /// World-space box around the shape as of the last step or query; false when not in a world.
  bool GetBounds(Vector3& min, Vector3& max) const;
  /// Where a ray cast now would meet this collider (its last step's pose, like GetBounds; call
  /// PhysicsWorld::SolidCount first so pending rebuilds are in). False when not in a world.
  bool GetQueryPose(ColliderPose& out) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// A field of the shape changed: the world rebuilds it before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend void RegisterPhysicsComponents();
  Vector3 m_Center{0.f};
  bool m_IsTrigger = false;
  PhysicsWorld* m_World = nullptr;
  detail::ColliderEntry* m_Entry = nullptr;  // owned by the world
  bool m_WarnedNoWorld = false;
};

}  // namespace engine
