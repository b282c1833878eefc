// PhysicsWorld: the engine system that runs the 3D physics (Bullet, single precision).
//
// The host adds it once:   engine.AddSystem<PhysicsWorld>(engine, CollisionMatrix::Load(resources));
// Colliders and rigid bodies find it through engine().system<PhysicsWorld>().
//
// Each fixed step (FixedStep, at the engine's fixedDeltaTime) does, in order:
//   1. rebuild colliders whose shape, body or layer changed
//   2. move static, kinematic and carried colliders whose transform changed to their objects
//      (scale included); dynamic bodies whose transform was set by game code are teleported
//   3. one Bullet step of exactly dt (no sub-steps, so runs repeat bit for bit)
//   4. write dynamic bodies' poses back to their objects
//   5. find the pairs that touch and deliver, in pair order, enter, then stay, then exit calls
//      to the components of both objects (and of the rigid body's object when the collider
//      sits on a child of it):
//        OnTriggerEnter/Stay/Exit(other collider)   at least one side is a trigger
//        OnCollisionEnter/Stay/Exit(collision)      both solid, at least one has a rigid body
//      Calls go only to components that are active and enabled when the call is made.
// A collider that leaves the world because it was disabled or its object deactivated gives the
// other side an exit call after the next step. A collider that is destroyed gives no calls to
// anyone: there is no collider left to name. Callbacks may create, move, deactivate and destroy
// objects freely; nothing changes inside Bullet while it steps.
//
// Queries see colliders where the last step left them (plus colliders added or rebuilt since);
// call SyncTransforms() first to see transforms moved since the last step.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/ShapeMeshes.h"

class btTransform;
class btVector3;

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct ColliderEntry;
struct MeshTree;
}  // namespace detail

/// One ray hit. `collider` stays valid until that collider is destroyed.
struct RaycastHit {
  Vector3 point{0.f};
  Vector3 normal{0.f};  ///< unit surface normal, facing the ray's origin
  float distance = 0.f;
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr float kDefaultGravity = -9.81f;
  /// Longest ray a query casts; longer (or infinite) distances are cut to this.
  static constexpr float kMaxRayDistance = 100000.f;
  /// Shapes closer than this count as touching (world units).
  static constexpr float kContactOffset = 0.01f;

  explicit PhysicsWorld(Engine& engine, CollisionMatrix matrix = CollisionMatrix());
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Runs one step of `dt` seconds (the engine calls this at every fixed step).
  void FixedStep(float dt) override;

  /// Moves every non-dynamic collider to its object's pose now, for queries between steps.
  void SyncTransforms();

  /// The nearest hit along the ray within maxDistance on the layers in layerMask (bit n = layer
  /// n). False, with `hit` untouched, when nothing is hit or the direction is zero or not a
  /// number (logged). Triggers are hit only when hitTriggers is set.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit, bool hitTriggers = true);
  /// The nearest hit of every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     uint32_t layerMask, bool hitTriggers = true);

  Vector3 gravity() const { return m_Gravity; }
  void gravity(const Vector3& g);
  const CollisionMatrix& collisionMatrix() const { return m_Matrix; }
  /// Replaces the matrix; every collider is filtered again before the next step.
  void collisionMatrix(const CollisionMatrix& matrix);

  /// Names a mesh for mesh colliders ("mesh" field). "disc" (radius 0.5, a 64 x 16 polar grid),
  /// "ring" (0.25 to 0.5)
  /// and "box" (unit cube) exist from the start. Colliders already waiting for the name get
  /// their shape before the next step; a later call with the same name replaces the mesh for
  /// colliders built afterwards.
  void RegisterMesh(const std::string& name, std::shared_ptr<const MeshData> mesh);
  std::shared_ptr<const MeshData> FindMesh(const std::string& name) const;

  /// Colliders currently in the world.
  size_t colliderCount() const;
  /// Solid (non-trigger) colliders a ray cast now would test on the layers in layerMask, after
  /// the rebuilds a query makes first. A cheap count kept as colliders enter and leave Bullet.
  size_t SolidCount(uint32_t layerMask);
  /// A number that changes whenever a query could see some collider differently (a collider
  /// added, rebuilt, moved or removed, a step taken), after the rebuilds a query makes first.
  /// Never the same in two worlds, so a cache of query answers may be keyed by it alone.
  uint64_t QueryStamp();
  Engine& engine() const { return m_Engine; }

  // [Components] called by Collider and Rigidbody; not for game code.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void RigidbodyChanged(Rigidbody& body, bool removing);
  /// Mass, drag, gravity or rotation freeze changed: applied to the live body in place.
  void BodySettingsChanged(Rigidbody& body);
  /// The collision tree of a mesh: one already made for equal triangles, or a new one.
  std::shared_ptr<detail::MeshTree> MeshTreeFor(const std::shared_ptr<const MeshData>& mesh);

 private:
  struct Impl;
  void Build(detail::ColliderEntry& e);
  void Unbuild(detail::ColliderEntry& e);
  void Flush();
  void UpdateScale(detail::ColliderEntry& e, const Vector3& scale, bool keepContacts);
  void RefitStaticContacts(detail::ColliderEntry& e, const btTransform& oldPose, const btTransform& newPose,
                           const btVector3& oldMin, const btVector3& oldMax);
  void WakeAround(const Vector3& min, const Vector3& max);
  bool SyncEntry(detail::ColliderEntry& e, bool updateBounds);
  void WriteBack();
  void CollectEvents();
  void DeliverEvents();

  Engine& m_Engine;
  CollisionMatrix m_Matrix;
  Vector3 m_Gravity{0.f, kDefaultGravity, 0.f};
  std::map<std::string, std::shared_ptr<const MeshData>> m_Meshes;
  std::unique_ptr<Impl> m_Impl;
};

/// Class-wide queries on the current engine's world (false / empty when there is none).
class Physics {
 public:
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, bool hitTriggers = true);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask = CollisionMatrix::kAllLayers);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask = CollisionMatrix::kAllLayers, bool hitTriggers = true);
  static PhysicsWorld* world();
};

/// Registers SphereCollider, BoxCollider, CapsuleCollider, MeshCollider and Rigidbody with the
/// component registry (call once at start-up; calling again is harmless).
void RegisterPhysicsComponents();

}  // namespace engine
