/*
 * Links a component to its entry in the physics world. Enabling adds the collider, disabling or
 * destroying it removes it, and setters report shape changes while it is in a world. Bounds and
 * pose are read from the Bullet object in the entry, so they need a collider that is in the world.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }

Collider::~Collider() {
  if (m_World) m_World->RemoveCollider(*this);
}

void Collider::isTrigger(bool value) {
  // Setting the same value again causes no rebuild.
  if (m_IsTrigger == value) return;
  m_IsTrigger = value;
  ShapeChanged();
}

void Collider::center(const Vector3& value) {
  m_Center = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (m_World) m_World->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The world's entry already holds the answer. Without one, the search starts at the collider's
  // own object and climbs, passing over bodies about to be destroyed.
  if (m_Entry) return m_Entry->rigidbody;
  for (Transform* t = transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && !rb->destroyPending()) return rb;
  }
  return nullptr;
}

bool Collider::GetBounds(Vector3& min, Vector3& max) const {
  // On failure min and max are left untouched.
  if (!m_Entry || !m_Entry->object || !m_Entry->inWorld) return false;
  btVector3 lo, hi;
  m_Entry->object->getCollisionShape()->getAabb(m_Entry->object->getWorldTransform(), lo, hi);
  min = detail::FromBt(lo);
  max = detail::FromBt(hi);
  return true;
}

bool Collider::GetQueryPose(ColliderPose& out) const {
  if (!m_Entry || !m_Entry->object || !m_Entry->inWorld) return false;
  const btTransform& pose = m_Entry->object->getWorldTransform();
  out.origin = detail::FromBt(pose.getOrigin());
  // The columns of the rotation matrix are the shape's local axes in world space.
  out.axisX = detail::FromBt(pose.getBasis().getColumn(0));
  out.axisY = detail::FromBt(pose.getBasis().getColumn(1));
  out.axisZ = detail::FromBt(pose.getBasis().getColumn(2));
  const Vector3& s = m_Entry->builtScale;
  // A mirrored object scaled (-2, 1, 1) reports (2, 1, 1).
  out.scale = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
  out.layer = m_Entry->layer;
  out.trigger = m_Entry->trigger;
  return true;
}

void Collider::OnEnable() {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (!world) {
    // The flag is not reset, so repeated enabling warns once per collider.
    if (!m_WarnedNoWorld) {
      Debug::LogWarning("Physics", "No physics world: collider on " + objectName() + " does nothing");
      m_WarnedNoWorld = true;
    }
    return;
  }
  world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (m_World) m_World->RemoveCollider(*this);
}

}  // namespace engine
