// MeshCollider: a static triangle mesh (stage floors), in the object's local space and scaled
// by the object's scale. The mesh is given as data (see ShapeMeshes.h) or by the name of a mesh
// registered with the world (PhysicsWorld::RegisterMesh; "disc", "ring" and "box" are built in).
// A mesh collider under a dynamic Rigidbody is refused (logged) and treated as static: moving
// concave shapes are not supported. Triangles collide from both sides.
// Fields: "mesh" (registered name), "center", "isTrigger".
#pragma once

#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/ShapeMeshes.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  ColliderShape shapeType() const override { return ColliderShape::Mesh; }
  /// Uses this geometry (shared, never changed afterwards). An invalid or empty mesh is logged
  /// and the collider has no shape until a valid one is given.
  void mesh(std::shared_ptr<const MeshData> data);
  void mesh(MeshData data) { mesh(std::make_shared<const MeshData>(std::move(data))); }
  const std::shared_ptr<const MeshData>& mesh() const { return m_Mesh; }
  /// Uses the world's mesh of this name (resolved when the collider is built).
  void meshName(const std::string& name);
  const std::string& meshName() const { return m_MeshName; }

 private:
  friend void RegisterPhysicsComponents();
  friend class PhysicsWorld;
  std::shared_ptr<const MeshData> m_Mesh;
  std::string m_MeshName;
};

}  // namespace engine
