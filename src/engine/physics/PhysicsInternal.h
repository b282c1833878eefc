// Private to the physics library: the world's record of one collider, with its Bullet objects.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/ShapeMeshes.h"

namespace engine {
class Collider;
class Rigidbody;
namespace detail {

enum class BodyKind {
  Static,     ///< no rigid body: moved only by its transform
  Kinematic,  ///< the shape of a kinematic Rigidbody
  Dynamic,    ///< the shape of a dynamic Rigidbody
  Carried,    ///< carried by a Rigidbody elsewhere on the object or above it: moves like a kinematic one
};

/// A mesh's collision tree, shared by every collider whose mesh has the same triangles: a stage
/// that is loaded again builds the same floors again, and the tree would come out the same.
struct MeshTree {
  std::shared_ptr<const MeshData> mesh;  // the triangles the tree points into
  uint64_t hash = 0;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ColliderEntry {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body this collider belongs to (null: static)
  BodyKind kind = BodyKind::Static;
  uint32_t id = 0;  // stable for the collider's whole stay in the world (pair keys)
  int layer = 0;
  uint32_t quietTriggers = 0;  // layers whose trigger contacts with this one nobody hears
  bool trigger = false;
  bool dirty = false;       // rebuild before the next step or query
  bool inWorld = false;     // added to Bullet
  uint64_t syncedVersion = 0;
  Vector3 builtScale{1.f};  // world scale the shape was made for
  std::shared_ptr<const MeshData> mesh;  // the collider's mesh the shape was made for
  std::shared_ptr<MeshTree> meshTree;    // its tree (made from equal triangles)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody unless kind is Static

  btRigidBody* body() const {
    return kind == BodyKind::Static || !object ? nullptr : static_cast<btRigidBody*>(object.get());
  }
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

}  // namespace detail
}  // namespace engine
