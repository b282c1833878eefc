// Rigidbody: makes the colliders on its object (and below it) move as one body.
//
// Dynamic (the default): moved by gravity, contacts, forces and velocity; its object's world
// pose is written back after every fixed step. Setting the object's transform teleports it.
// Kinematic (isKinematic): moved only by setting the object's transform; pushes dynamic bodies
// with the velocity of that move, is never pushed.
// The body is the first collider on the same object (a solid one if there is any); other
// colliders on the object and colliders on child objects are carried along.
// Values set before the body exists (velocity, mass, ...) are kept and applied when it is built.
// Fields: "mass", "isKinematic", "useGravity", "drag", "angularDrag", "freezeRotation".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
void RegisterPhysicsComponents();
namespace detail {
struct ColliderEntry;
}

enum class ForceMode {
  Force,           ///< mass * distance / s^2, applied over the next step
  Acceleration,    ///< distance / s^2, applied over the next step, mass ignored
  Impulse,         ///< mass * distance / s, applied at once
  VelocityChange,  ///< distance / s, applied at once, mass ignored
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return m_Mass; }
  /// Mass in kilograms; values below 0.0001 are raised to it (logged).
  void mass(float value);
  bool isKinematic() const { return m_IsKinematic; }
  void isKinematic(bool value);
  bool useGravity() const { return m_UseGravity; }
  void useGravity(bool value);
  /// Linear drag: velocity shrinks by the factor 1 / (1 + drag * dt) every step. Negative reads as 0.
  float drag() const { return m_Drag; }
  void drag(float value);
  float angularDrag() const { return m_AngularDrag; }
  void angularDrag(float value);
  /// When set, contacts never spin the body.
  bool freezeRotation() const { return m_FreezeRotation; }
  void freezeRotation(bool value);

  /// World velocity in units per second (zero for a kinematic body between moves).
  Vector3 velocity() const;
  /// Sets the velocity of a dynamic body and wakes it; ignored (logged) for a kinematic one.
  void velocity(const Vector3& value);
  /// Angular velocity in radians per second about world axes.
  Vector3 angularVelocity() const;
  void angularVelocity(const Vector3& value);
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// World position of the body (its collider's centre is not included).
  Vector3 position() const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend void RegisterPhysicsComponents();
  void Changed();          // the kind of body changed: rebuild
  void SettingsChanged();  // a setting of the live body changed: apply in place

  float m_Mass = 1.f;
  bool m_IsKinematic = false;
  bool m_UseGravity = true;
  float m_Drag = 0.f;
  float m_AngularDrag = 0.05f;
  bool m_FreezeRotation = false;
  // Held while no body exists, and carried across rebuilds.
  Vector3 m_PendingVelocity{0.f};
  Vector3 m_PendingAngularVelocity{0.f};
  Vector3 m_PendingForce{0.f};
  Vector3 m_PendingTorque{0.f};
  detail::ColliderEntry* m_Entry = nullptr;  // the body's entry in the world, owned by it
};

}  // namespace engine
