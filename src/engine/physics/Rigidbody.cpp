/*
 * Keeps a body's settings and its pending motion, and passes changes on to the physics world or
 * straight to Bullet. A change of kind goes through Changed() and leads to a rebuild, while mass,
 * drag, gravity and rotation freeze go through SettingsChanged() and are applied in place.
 * Velocity, force, torque and sleep calls skip the world and act on the Bullet body behind
 * m_Entry, provided it is dynamic.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using detail::BodyKind;
using detail::FromBt;
using detail::ToBt;

namespace {
// Null for a missing entry as well as for one that is not dynamic, so callers need a single test
// before they push, wake or stop a body.
btRigidBody* DynamicBody(detail::ColliderEntry* e) {
  return e && e->kind == BodyKind::Dynamic ? e->body() : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::Changed() {
  // The field already holds the new value, so nothing is lost by returning: Awake() calls
  // Changed() again once there is an object.
  if (!gameObject()) return;
  if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->RigidbodyChanged(*this, false);
}

void Rigidbody::SettingsChanged() {
  if (!gameObject()) return;
  if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->BodySettingsChanged(*this);
}

void Rigidbody::Awake() { Changed(); }
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

void Rigidbody::OnDestroy() {
  if (PhysicsWorld* w = engine().system<PhysicsWorld>()) w->RigidbodyChanged(*this, true);
}

void Rigidbody::mass(float value) {
  // Written as a negation so that NaN is raised too. A mass above zero also keeps AddForce() from
  // dividing by zero.
  if (!(value >= 1e-4f)) {
    Debug::LogError("Physics", "Rigidbody mass must be positive (got " + std::to_string(value) + ")");
    value = 1e-4f;
  }
  m_Mass = value;
  SettingsChanged();
}

void Rigidbody::isKinematic(bool value) {
  if (m_IsKinematic == value) return;
  m_IsKinematic = value;
  Changed();
}

void Rigidbody::freezeRotation(bool value) {
  if (m_FreezeRotation == value) return;
  m_FreezeRotation = value;
  SettingsChanged();
}

void Rigidbody::useGravity(bool value) {
  if (m_UseGravity == value) return;
  m_UseGravity = value;
  SettingsChanged();
}

void Rigidbody::drag(float value) {
  m_Drag = std::max(value, 0.f);
  SettingsChanged();
}

void Rigidbody::angularDrag(float value) {
  m_AngularDrag = std::max(value, 0.f);
  SettingsChanged();
}

Vector3 Rigidbody::velocity() const {
  if (m_Entry && m_Entry->body()) return FromBt(m_Entry->body()->getLinearVelocity());
  return m_IsKinematic ? Vector3(0.f) : m_PendingVelocity;
}

void Rigidbody::velocity(const Vector3& value) {
  if (m_IsKinematic) {
    Debug::LogWarning("Physics", "Setting the velocity of kinematic body " + objectName() + " has no effect");
    return;
  }
  m_PendingVelocity = value;
  if (btRigidBody* b = DynamicBody(m_Entry)) {
    b->setLinearVelocity(ToBt(value));
    // Bullet does not integrate a sleeping body, so without this the new velocity would do nothing
    // until something else woke it.
    b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (m_Entry && m_Entry->body()) return FromBt(m_Entry->body()->getAngularVelocity());
  return m_IsKinematic ? Vector3(0.f) : m_PendingAngularVelocity;
}

void Rigidbody::angularVelocity(const Vector3& value) {
  if (m_IsKinematic) return;
  m_PendingAngularVelocity = value;
  if (btRigidBody* b = DynamicBody(m_Entry)) {
    b->setAngularVelocity(ToBt(value));
    b->activate(true);
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* b = DynamicBody(m_Entry);
  if (!b) {
    // No body yet: kept for it (forces act over its first step).
    switch (mode) {
      case ForceMode::Force: m_PendingForce += force; break;
      // The mass at the time of the call converts the value: with mass 2, an acceleration of 10 is
      // kept as force 20 and an impulse of 10 as velocity 5.
      case ForceMode::Acceleration: m_PendingForce += force * m_Mass; break;
      case ForceMode::Impulse: m_PendingVelocity += force / m_Mass; break;
      case ForceMode::VelocityChange: m_PendingVelocity += force; break;
    }
    return;
  }
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides a force by the mass when it integrates, so multiplying here makes the mass
    // cancel out.
    case ForceMode::Acceleration: b->applyCentralForce(f * btScalar(m_Mass)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = DynamicBody(m_Entry);
  if (!b) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Inverting the inverse inertia gives the world-space inertia tensor, which turns an angular
    // acceleration into the torque that produces it.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
  }
  b->activate(true);
}

Vector3 Rigidbody::position() const { return transform() ? transform()->position() : Vector3(0.f); }

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = DynamicBody(m_Entry);
  return b && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = DynamicBody(m_Entry)) b->activate(true);
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = DynamicBody(m_Entry)) {
    // Cleared before sleeping so that a later wake-up starts from rest instead of resuming the old
    // motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace engine
