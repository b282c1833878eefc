#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using detail::BodyKind;
using detail::ColliderEntry;
using detail::FromBt;
using detail::ToBt;

namespace {
constexpr const char* kTag = "Physics";
constexpr float kMinSize = 1e-4f;

ColliderEntry* EntryOf(const btCollisionObject* o) {
  return o ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

/// Query stamps count up across every world, so two worlds never share one.
uint64_t NextQueryStamp() {
  static uint64_t last = 0;
  return ++last;
}

Vector3 AbsScale(const Vector3& s) {
  return {std::max(std::fabs(s.x), kMinSize), std::max(std::fabs(s.y), kMinSize), std::max(std::fabs(s.z), kMinSize)};
}

/// Bullet damps by (1 - d)^dt per step; our drag shrinks velocity by 1 / (1 + drag * dt).
float DragToDamping(float drag, float dt) {
  if (!(drag > 0.f) || !(dt > 0.f)) return 0.f;
  double f = 1.0 / (1.0 + double(drag) * dt);
  double d = 1.0 - std::pow(f, 1.0 / dt);
  return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

/// The layer matrix, plus two rules of our own: colliders of one body never meet each other,
/// and two solid static colliders never need a contact.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const ColliderEntry* e0 = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ColliderEntry* e1 = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!e0 || !e1) return true;
    if (e0->rigidbody && e0->rigidbody == e1->rigidbody) return false;
    if (e0->kind == BodyKind::Static && e1->kind == BodyKind::Static && !e0->trigger && !e1->trigger) return false;
    return true;
  }
};

/// Rays into convex shapes (balls, props, round floors) by GJK: Bullet's default there is an
/// approximate cast that lands millimetres off a cylinder's top and, on a long ray, can report a
/// hit far inside the shape.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

/// Ray filter by our layers and trigger flag (Bullet's own group test is not used for rays).
template <class Base>
struct LayerRay : Base {
  LayerRay(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
      : Base(from, to), m_Mask(mask), m_Triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderEntry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e) return false;
    if (!((m_Mask >> e->layer) & 1u)) return false;
    return m_Triggers || !e->trigger;
  }
  uint32_t m_Mask;
  bool m_Triggers;
};

struct Touch {
  uint64_t key = 0;
  bool trigger = false;
  ColliderEntry* a = nullptr;  // lower id
  ColliderEntry* b = nullptr;
  int count = 0;
  ContactPoint points[Collision::kMaxContacts];  // as seen by a
  Vector3 impulse{0.f};                          // on a
};

enum class EventType { Enter, Stay, Exit };

struct ContactEvent {
  EventType type = EventType::Enter;
  bool trigger = false;
  bool toA = true, toB = true;
  Ref<Collider> a, b;
  Vector3 velocityA{0.f}, velocityB{0.f};
  int count = 0;
  ContactPoint points[Collision::kMaxContacts];
  Vector3 impulse{0.f};
};

/// A pair that stays touching. Most stays are heard by nobody, so the call's record is made
/// only when it is delivered to someone (from the step's touch and the velocities of then).
struct StayRecord {
  Collider* a = nullptr;  // colliders are freed only after the frame's delivery
  Collider* b = nullptr;
  uint32_t touch = 0;  // index in the step's touches
  Vector3 velocityA{0.f}, velocityB{0.f};
};

struct PairState {
  uint64_t key = 0;
  bool trigger = false;
  uint32_t idA = 0, idB = 0;
  Ref<Collider> a, b;
};

/// Whether two objects' bounds in the broad phase (grown by Bullet's contact margin) overlap.
bool BoundsMeet(const btCollisionObject& a, const btCollisionObject& b) {
  const btBroadphaseProxy* pa = a.getBroadphaseHandle();
  const btBroadphaseProxy* pb = b.getBroadphaseHandle();
  return !pa || !pb || TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

Vector3 VelocityOf(const ColliderEntry* e) {
  const btRigidBody* body = e ? e->body() : nullptr;
  return body ? FromBt(body->getLinearVelocity()) : Vector3(0.f);
}

bool IsPrimaryCollider(const Collider& c, const Rigidbody& rb) {
  // The body's shape: the first enabled solid collider on the rigid body's object, else the
  // first enabled collider.
  if (c.gameObject() != rb.gameObject()) return false;
  Collider* firstAny = nullptr;
  for (Collider* other : rb.gameObject()->GetComponents<Collider>()) {
    if (!other->enabled() || other->destroyPending()) continue;
    if (!other->isTrigger()) return other == &c;
    if (!firstAny) firstAny = other;
  }
  return firstAny == &c;
}

Rigidbody* FindRigidbody(const Collider& c) {
  for (Transform* t = c.transform(); t; t = t->parent()) {
    for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>()) {
      if (!rb->destroyPending()) return rb;
    }
  }
  return nullptr;
}

/// Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms, made and
/// touched up front (about 4 MB). A stage has a few dozen bodies, so a few hundred of each is
/// plenty; past that Bullet takes more from the heap, with the same results.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

// [SECTION] World

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;

  std::vector<std::unique_ptr<ColliderEntry>> entries;
  std::array<uint32_t, 32> solidPerLayer{};  // solid colliders in Bullet, by layer
  uint32_t nextId = 1;
  bool anyDirty = false;
  bool resolveAll = false;
  uint64_t queryStamp = NextQueryStamp();
  float dt = TimeState::kDefaultFixedDelta;

  std::vector<Touch> touches;     // this step, sorted by key
  std::vector<PairState> pairs;   // touching after the last step, sorted by key
  std::vector<PairState> nextPairs;    // scratch of CollectEvents
  std::vector<StayRecord> stays;       // this step's stays, delivered after its enters
  size_t enterCount = 0;               // events before the stays
  std::vector<ContactEvent> pendingExits;  // from colliders that left the world since the last step
  std::vector<ContactEvent> events;
  std::vector<std::vector<ContactEvent>> spareEventLists;
  std::vector<const btCollisionObject*> keptContacts;  // scratch of RefitStaticContacts
  std::vector<std::shared_ptr<detail::MeshTree>> meshTrees;  // oldest first
};

namespace {
/// A pair of a trigger and a collider on layers whose trigger contacts nobody hears (the
/// balls' bump spheres sweeping the floors): the pair is kept, and its collision algorithm is
/// made and run once as Bullet would (so it makes its contact manifold when it always does, and
/// every other pair's manifold keeps its place and order), but its points are dropped and it
/// is not tested again.
bool QuietPair(const btCollisionObject* a, const btCollisionObject* b) {
  const ColliderEntry* e0 = EntryOf(a);
  const ColliderEntry* e1 = EntryOf(b);
  return e0 && e1 && (e0->trigger || e1->trigger) && ((e0->quietTriggers >> (e1->layer & 31)) & 1u);
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!QuietPair(o0, o1)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pair.m_algorithm || !dispatcher.needsCollision(o0, o1)) return;
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!pair.m_algorithm) return;
  btManifoldResult result(&w0, &w1);
  pair.m_algorithm->processCollision(&w0, &w1, info, &result);
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, CollisionMatrix matrix)
    : m_Engine(engine), m_Matrix(matrix), m_Impl(std::make_unique<Impl>()) {
  m_Impl->world.setGravity(ToBt(m_Gravity));
  m_Impl->world.getPairCache()->setOverlapFilterCallback(&m_Impl->filter);
  m_Impl->dispatcher.setNearCallback(&NearCallback);
  // Static colliders refresh their bounds themselves when they move (SyncEntry).
  m_Impl->world.setForceUpdateAllAabbs(false);
  m_Impl->dt = engine.time().fixedDeltaTime();
  // The stage disc as a polar grid rather than a fan: small triangles keep contacts cheap.
  RegisterMesh("disc", std::make_shared<const MeshData>(ShapeMeshes::DiscWithHoles(0.5f, {}, 64, 16)));
  RegisterMesh("ring", std::make_shared<const MeshData>(ShapeMeshes::Ring(0.25f, 0.5f, 64)));
  RegisterMesh("box", std::make_shared<const MeshData>(ShapeMeshes::Box(Vector3(1.f))));
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders that outlive the world forget it; Bullet objects leave Bullet before it goes.
  for (auto& e : m_Impl->entries) {
    if (e->rigidbody && e->rigidbody->m_Entry == e.get()) e->rigidbody->m_Entry = nullptr;
    if (e->collider) {
      e->collider->m_Entry = nullptr;
      e->collider->m_World = nullptr;
    }
    if (e->object && e->inWorld) m_Impl->world.removeCollisionObject(e->object.get());
  }
  m_Impl->entries.clear();
}

size_t PhysicsWorld::colliderCount() const { return m_Impl->entries.size(); }

size_t PhysicsWorld::SolidCount(uint32_t layerMask) {
  // Asked before every floor probe: only the layers in the mask are visited.
  if (m_Impl->resolveAll || m_Impl->anyDirty) Flush();
  size_t n = 0;
  for (uint32_t m = layerMask; m != 0; m &= m - 1) n += m_Impl->solidPerLayer[static_cast<size_t>(std::countr_zero(m))];
  return n;
}

uint64_t PhysicsWorld::QueryStamp() {
  if (m_Impl->resolveAll || m_Impl->anyDirty) Flush();
  return m_Impl->queryStamp;
}

void PhysicsWorld::gravity(const Vector3& g) {
  m_Gravity = g;
  m_Impl->world.setGravity(ToBt(g));
  for (auto& e : m_Impl->entries) {
    if (e->kind == BodyKind::Dynamic && e->rigidbody && e->rigidbody->useGravity()) {
      e->body()->setGravity(ToBt(g));
      e->body()->activate(true);
    }
  }
}

void PhysicsWorld::collisionMatrix(const CollisionMatrix& matrix) {
  m_Matrix = matrix;
  for (auto& e : m_Impl->entries) e->dirty = true;
  m_Impl->anyDirty = true;
}

void PhysicsWorld::RegisterMesh(const std::string& name, std::shared_ptr<const MeshData> mesh) {
  if (!mesh || mesh->empty() || !mesh->IsValid()) {
    Debug::LogError(kTag, "Mesh \"" + name + "\" not registered: it is empty or has bad indices");
    return;
  }
  m_Meshes[name] = std::move(mesh);
  // Colliders that asked for this name before it existed get their shape now.
  if (!m_Impl) return;
  for (auto& e : m_Impl->entries) {
    if (e->collider->shapeType() != ColliderShape::Mesh) continue;
    auto& mc = static_cast<MeshCollider&>(*e->collider);
    if (!mc.mesh() && mc.meshName() == name) {
      e->dirty = true;
      m_Impl->anyDirty = true;
    }
  }
}

std::shared_ptr<const MeshData> PhysicsWorld::FindMesh(const std::string& name) const {
  auto it = m_Meshes.find(name);
  return it == m_Meshes.end() ? nullptr : it->second;
}

// [SECTION] Building colliders

namespace {
btTransform PoseOf(const Collider& c) {
  Transform* t = c.transform();
  btTransform tr;
  tr.setOrigin(ToBt(t->TransformPoint(c.center())));
  tr.setRotation(ToBt(t->rotation()));
  return tr;
}
}  // namespace

/// Makes the Bullet shape of a collider at a world scale; null (logged) when it has none.
static btCollisionShape* MakeShape(PhysicsWorld& world, ColliderEntry& e, const Vector3& worldScale) {
  Vector3 s = AbsScale(worldScale);
  Collider& c = *e.collider;
  switch (c.shapeType()) {
    case ColliderShape::Sphere: {
      float r = std::max(static_cast<SphereCollider&>(c).radius(), kMinSize) * std::max({s.x, s.y, s.z});
      return new btSphereShape(r);
    }
    case ColliderShape::Box: {
      Vector3 half = glm::max(static_cast<BoxCollider&>(c).size(), Vector3(kMinSize)) * 0.5f * s;
      return new btBoxShape(ToBt(half));
    }
    case ColliderShape::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      int axis = cap.direction();
      int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      float r = std::max(cap.radius(), kMinSize) * std::max(s[o1], s[o2]);
      float h = std::max(cap.height(), 0.f) * s[axis];
      float cylinder = std::max(0.f, h - 2.f * r);
      if (axis == 0) return new btCapsuleShapeX(r, cylinder);
      if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
      return new btCapsuleShape(r, cylinder);
    }
    case ColliderShape::Cylinder: {
      auto& cyl = static_cast<CylinderCollider&>(c);
      const float r = std::max(cyl.radius(), kMinSize) * std::max(s.x, s.z);
      return new btCylinderShape(btVector3(r, std::max(cyl.height(), kMinSize) * 0.5f * s.y, r));
    }
    case ColliderShape::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      std::shared_ptr<const MeshData> mesh = mc.mesh();
      if (!mesh && !mc.meshName().empty()) {
        mesh = world.FindMesh(mc.meshName());
        if (!mesh) Debug::LogError(kTag, "Mesh collider on " + c.objectName() + ": no mesh named \"" + mc.meshName() + "\"");
      }
      // No mesh given yet (code sets it right after adding the component): no shape, no noise.
      if (!mesh || mesh->empty() || !mesh->IsValid()) return nullptr;
      if (e.mesh != mesh || !e.meshTree) {
        e.meshTree = world.MeshTreeFor(mesh);
        e.mesh = mesh;
      }
      return new btScaledBvhTriangleMeshShape(e.meshTree->shape.get(), ToBt(s));
    }
  }
  return nullptr;
}

namespace {
uint64_t HashOf(const MeshData& mesh) {
  // FNV-1a over the raw vertex and index bytes: equal meshes hash alike, bit for bit.
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3));
  mix(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
  return h;
}

bool SameTriangles(const MeshData& a, const MeshData& b) {
  return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vector3)) == 0;
}
}  // namespace

std::shared_ptr<detail::MeshTree> PhysicsWorld::MeshTreeFor(const std::shared_ptr<const MeshData>& mesh) {
  // Trees no collider uses are kept for a while (a stage loaded again needs them); past this
  // many the oldest go.
  constexpr size_t kKeptUnused = 24;
  auto& trees = m_Impl->meshTrees;
  const uint64_t hash = HashOf(*mesh);
  for (const auto& t : trees) {
    if (t->mesh == mesh || (t->hash == hash && SameTriangles(*t->mesh, *mesh))) return t;
  }
  auto tree = std::make_shared<detail::MeshTree>();
  tree->mesh = mesh;
  tree->hash = hash;
  tree->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->triangleCount()), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
      static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()),
      reinterpret_cast<btScalar*>(const_cast<Vector3*>(mesh->vertices.data())), static_cast<int>(sizeof(Vector3)));
  tree->shape = std::make_unique<btBvhTriangleMeshShape>(tree->array.get(), true, true);
  size_t unused = 0;
  for (const auto& t : trees) unused += t.use_count() == 1 ? 1 : 0;
  for (auto it = trees.begin(); unused >= kKeptUnused && it != trees.end();) {
    if (it->use_count() == 1) {
      it = trees.erase(it);
      --unused;
    } else {
      ++it;
    }
  }
  trees.push_back(tree);
  return tree;
}

static void ApplyBodySettings(ColliderEntry& e, const Vector3& gravity, float dt) {
  btRigidBody* body = e.body();
  Rigidbody* rb = e.rigidbody;
  if (!body || !rb || e.kind != BodyKind::Dynamic) return;
  float mass = std::max(rb->mass(), kMinSize);
  btVector3 inertia(0, 0, 0);
  e.shape->calculateLocalInertia(mass, inertia);
  body->setMassProps(mass, inertia);
  body->updateInertiaTensor();
  body->setDamping(DragToDamping(rb->drag(), dt), DragToDamping(rb->angularDrag(), dt));
  body->setAngularFactor(rb->freezeRotation() ? 0.f : 1.f);
  if (rb->useGravity()) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.m_Entry) return;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry* e = owned.get();
  e->collider = &c;
  e->id = m_Impl->nextId++;
  c.m_Entry = e;
  c.m_World = this;
  m_Impl->entries.push_back(std::move(owned));
  Build(*e);
  // A new body shape may take over from a collider that was the body so far.
  if (e->rigidbody) m_Impl->resolveAll = true;
}

void PhysicsWorld::Build(ColliderEntry& e) {
  Collider& c = *e.collider;
  GameObject* go = c.gameObject();
  Transform* t = go->transform();
  Rigidbody* rb = FindRigidbody(c);
  BodyKind kind = BodyKind::Static;
  if (rb) {
    bool primary = IsPrimaryCollider(c, *rb);
    if (primary && !rb->isKinematic() && c.shapeType() == ColliderShape::Mesh) {
      Debug::LogError(kTag, "Mesh collider on " + c.objectName() +
                                " can not be a dynamic body's shape; it is carried like a kinematic one");
      primary = false;
    }
    kind = !primary ? BodyKind::Carried : rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
  }
  m_Impl->queryStamp = NextQueryStamp();
  e.rigidbody = rb;
  e.kind = kind;
  e.layer = go->layer();
  e.quietTriggers = m_Matrix.QuietTriggerMask(e.layer);
  e.trigger = c.isTrigger();
  e.dirty = false;
  e.syncedVersion = t->version();
  e.builtScale = t->lossyScale();
  e.inWorld = false;
  e.shape.reset(MakeShape(*this, e, e.builtScale));
  if (!e.shape) return;  // logged; stays out of Bullet until rebuilt

  btTransform pose = PoseOf(c);
  int group = static_cast<int>(1u << e.layer);
  int mask = static_cast<int>(m_Matrix.Mask(e.layer));
  if (kind == BodyKind::Static) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setWorldTransform(pose);
    int flags = obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setUserPointer(&e);
    e.object = std::move(obj);
    m_Impl->world.addCollisionObject(e.object.get(), group, mask);
    // A solid static never moves by itself, so it sleeps (as Bullet's own static bodies do): a
    // pair of it and a sleeping body then skips the narrow phase. Triggers stay awake.
    // Bullet adds a static's bounds without the contact margin that every later bounds update
    // gives; a sleeping static gets no later update, so give it the margin now (a ray along a
    // floor's very edge hits it as it always did).
    if (!e.trigger) {
      e.object->setActivationState(ISLAND_SLEEPING);
      m_Impl->world.updateSingleAabb(e.object.get());
    }
  } else {
    bool dynamic = kind == BodyKind::Dynamic;
    float mass = dynamic ? std::max(rb->mass(), kMinSize) : 0.f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) e.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    int flags = body->getCollisionFlags();
    if (!dynamic) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    body->setUserPointer(&e);
    e.object = std::move(body);
    btRigidBody* b = e.body();
    if (dynamic) {
      ApplyBodySettings(e, m_Gravity, m_Impl->dt);
      b->setLinearVelocity(ToBt(rb->m_PendingVelocity));
      b->setAngularVelocity(ToBt(rb->m_PendingAngularVelocity));
      // Forces added since the last step survive a rebuild.
      b->applyCentralForce(ToBt(rb->m_PendingForce));
      b->applyTorque(ToBt(rb->m_PendingTorque));
      rb->m_PendingForce = rb->m_PendingTorque = Vector3(0.f);
    }
    if (kind != BodyKind::Carried) rb->m_Entry = &e;
    m_Impl->world.addRigidBody(b, group, mask);
    if (dynamic && !rb->useGravity()) b->setGravity(btVector3(0, 0, 0));
  }
  e.inWorld = true;
  if (!e.trigger) ++m_Impl->solidPerLayer[static_cast<size_t>(e.layer & 31)];
}

void PhysicsWorld::Unbuild(ColliderEntry& e) {
  m_Impl->queryStamp = NextQueryStamp();
  if (btRigidBody* b = e.body(); b && e.rigidbody && e.rigidbody->m_Entry == &e) {
    if (e.kind == BodyKind::Dynamic) {
      e.rigidbody->m_PendingVelocity = FromBt(b->getLinearVelocity());
      e.rigidbody->m_PendingAngularVelocity = FromBt(b->getAngularVelocity());
      e.rigidbody->m_PendingForce = FromBt(b->getTotalForce());
      e.rigidbody->m_PendingTorque = FromBt(b->getTotalTorque());
    }
    e.rigidbody->m_Entry = nullptr;
  }
  if (e.object && e.inWorld) m_Impl->world.removeCollisionObject(e.object.get());
  if (e.inWorld && !e.trigger) --m_Impl->solidPerLayer[static_cast<size_t>(e.layer & 31)];
  e.inWorld = false;
  e.object.reset();
  e.shape.reset();
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderEntry* e = c.m_Entry;
  if (!e) return;
  // A collider that is only switched off (not destroyed) tells the other side it has left.
  bool destroyed = c.destroyPending() || c.gameObject()->destroyPending();
  auto& pairs = m_Impl->pairs;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->idA != e->id && it->idB != e->id) {
      ++it;
      continue;
    }
    if (!destroyed) {
      ContactEvent ev;
      ev.type = EventType::Exit;
      ev.trigger = it->trigger;
      ev.a = it->a;
      ev.b = it->b;
      ev.toA = it->idA != e->id;
      ev.toB = it->idB != e->id;
      m_Impl->pendingExits.push_back(std::move(ev));
    }
    it = pairs.erase(it);
  }
  if (e->rigidbody) m_Impl->resolveAll = true;  // another collider may become the body
  Unbuild(*e);
  c.m_Entry = nullptr;
  c.m_World = nullptr;
  auto& entries = m_Impl->entries;
  auto pos = std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.get() == e; });
  if (pos != entries.end()) entries.erase(pos);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (!c.m_Entry) return;
  c.m_Entry->dirty = true;
  m_Impl->anyDirty = true;
  if (c.m_Entry->rigidbody || FindRigidbody(c)) m_Impl->resolveAll = true;
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& rb, bool removing) {
  // Colliders whose body or kind of body differs from what they were built as are rebuilt
  // before the next step or query (a template's colliders, built while their rigid body was
  // still waking, already match and stay as they are).
  m_Impl->resolveAll = true;
  if (!removing) return;
  for (auto& e : m_Impl->entries) {
    if (e->rigidbody != &rb) continue;
    if (rb.m_Entry == e.get()) Unbuild(*e);  // its body goes with it; rebuilt as static
    e->rigidbody = nullptr;
    e->dirty = true;
    m_Impl->anyDirty = true;
  }
  rb.m_Entry = nullptr;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  ColliderEntry* e = rb.m_Entry;
  if (!e || e->kind != BodyKind::Dynamic || !e->inWorld) return;
  ApplyBodySettings(*e, m_Gravity, m_Impl->dt);
  e->body()->activate(true);
}

void PhysicsWorld::Flush() {
  Impl& im = *m_Impl;
  if (im.resolveAll) {
    im.resolveAll = false;
    for (auto& e : im.entries) {
      if (e->dirty) continue;
      Collider& c = *e->collider;
      Rigidbody* rb = FindRigidbody(c);
      BodyKind kind = BodyKind::Static;
      if (rb) {
        bool primary = IsPrimaryCollider(c, *rb) && !(c.shapeType() == ColliderShape::Mesh && !rb->isKinematic());
        kind = !primary ? BodyKind::Carried : rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
      }
      if (rb != e->rigidbody || kind != e->kind || c.isTrigger() != e->trigger) {
        e->dirty = true;
        im.anyDirty = true;
      }
    }
  }
  if (!im.anyDirty) return;
  im.anyDirty = false;
  // Index loop: a rebuild never adds entries, but keep it safe against that anyway.
  for (size_t i = 0; i < im.entries.size(); ++i) {
    ColliderEntry& e = *im.entries[i];
    if (!e.dirty) continue;
    Unbuild(e);
    Build(e);
  }
}

// [SECTION] Synchronising with transforms

void PhysicsWorld::UpdateScale(ColliderEntry& e, const Vector3& scale, bool keepContacts) {
  e.builtScale = scale;
  if (e.collider->shapeType() == ColliderShape::Mesh && e.shape) {
    // Same triangles (the tree is kept), new scale.
    static_cast<btScaledBvhTriangleMeshShape*>(e.shape.get())->setLocalScaling(ToBt(AbsScale(scale)));
  } else {
    std::unique_ptr<btCollisionShape> shape(MakeShape(*this, e, scale));
    if (!shape) return;
    e.object->setCollisionShape(shape.get());
    e.shape = std::move(shape);
  }
  // Contact points cached in the pair's manifolds are in the old shape's terms: drop them, or a
  // body keeps resting on floor that is no longer there. (A static mesh, box or cylinder that
  // keeps its rotation sorts them one by one instead: see RefitStaticContacts.)
  if (!keepContacts && e.inWorld && e.object->getBroadphaseHandle()) {
    m_Impl->world.getPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(), &m_Impl->dispatcher);
  }
  if (btRigidBody* b = e.body(); b && e.kind == BodyKind::Dynamic) {
    ApplyBodySettings(e, m_Gravity, m_Impl->dt);  // new inertia for the new size
    b->activate(true);
  }
}

namespace {
/// Squared distance from p to the triangle abc (closest point by Voronoi regions).
float PointTriangleDistance2(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0.f && d2 <= 0.f) return ap.length2();
  const btVector3 bp = p - b;
  const float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0.f && d4 <= d3) return bp.length2();
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return (p - (a + ab * (d1 / (d1 - d3)))).length2();
  const btVector3 cp = p - c;
  const float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0.f && d5 <= d6) return cp.length2();
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return (p - (a + ac * (d2 / (d2 - d6)))).length2();
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) {
    return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).length2();
  }
  const float denom = 1.f / (va + vb + vc);
  return (p - (a + ab * (vb * denom) + ac * (vc * denom))).length2();
}

/// Whether the scaled mesh has a triangle within `tolerance` of `p` (both in the mesh object's
/// frame, scale applied).
struct NearSurface : btTriangleCallback {
  btVector3 point, scale;
  float tolerance2 = 0.f;
  bool found = false;
  int part = -1, triangle = -1;  // the triangle found
  void processTriangle(btVector3* t, int partId, int triangleIndex) override {
    if (found) return;
    found = PointTriangleDistance2(point, t[0] * scale, t[1] * scale, t[2] * scale) <= tolerance2;
    if (found) {
      part = partId;
      triangle = triangleIndex;
    }
  }
};

/// Whether the scaled mesh has any triangle whose bounds meet the box (mesh object's frame).
struct AnyTriangle : btTriangleCallback {
  bool found = false;
  void processTriangle(btVector3*, int, int) override { found = true; }
};

/// Whether triangle `index` of the mesh, scaled, lies within `tolerance` of `p`: the triangle a
/// cached contact was made with, tried before the tree (Bullet's triangle callbacks see the
/// mesh's own vertices, so the distance is the same one the tree walk would compute).
bool NearTriangle(const MeshData& mesh, int index, const btVector3& scale, const btVector3& p, float tolerance) {
  if (index < 0 || static_cast<size_t>(index) >= mesh.triangleCount()) return false;
  const size_t k = 3 * static_cast<size_t>(index);
  const auto v = [&](size_t i) { return ToBt(mesh.vertices[mesh.indices[k + i]]) * scale; };
  return PointTriangleDistance2(p, v(0), v(1), v(2)) <= tolerance * tolerance;
}

/// Whether `p` (in the box's own frame) lies within `tolerance` of the box's surface.
bool NearBoxSurface(const btBoxShape& box, const btVector3& p, float tolerance) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  const btVector3 q(std::fabs(p.x()) - h.x(), std::fabs(p.y()) - h.y(), std::fabs(p.z()) - h.z());
  const float inside = std::max({q.x(), q.y(), q.z()});
  if (inside <= 0.f) return -inside <= tolerance;  // inside: the nearest face
  const btVector3 out(std::max(q.x(), 0.f), std::max(q.y(), 0.f), std::max(q.z(), 0.f));
  return out.length2() <= tolerance * tolerance;
}

/// Whether `p` (in the upright cylinder's own frame) lies within `tolerance` of its surface.
bool NearCylinderSurface(const btCylinderShape& cylinder, const btVector3& p, float tolerance) {
  const btVector3 h = cylinder.getHalfExtentsWithMargin();  // x: radius, y: half the height
  const float radial = std::sqrt(p.x() * p.x() + p.z() * p.z()) - h.x();
  const float axial = std::fabs(p.y()) - h.y();
  if (radial <= 0.f && axial <= 0.f) return -std::max(radial, axial) <= tolerance;
  const float r = std::max(radial, 0.f), a = std::max(axial, 0.f);
  return r * r + a * a <= tolerance * tolerance;
}

/// Whether the scaled mesh has a triangle within `tolerance` of `p`; that triangle in `part` and
/// `triangle` when it has.
bool SurfaceNear(const btBvhTriangleMeshShape& mesh, const btVector3& scale, const btVector3& p, float tolerance,
                 int& part, int& triangle) {
  NearSurface cb;
  cb.point = p;
  cb.scale = scale;
  cb.tolerance2 = tolerance * tolerance;
  const btVector3 t(tolerance, tolerance, tolerance);
  mesh.processAllTriangles(&cb, (p - t) / scale, (p + t) / scale);
  part = cb.part;
  triangle = cb.triangle;
  return cb.found;
}
}  // namespace

void PhysicsWorld::RefitStaticContacts(ColliderEntry& e, const btTransform& oldPose, const btTransform& newPose,
                                       const btVector3& oldMin, const btVector3& oldMax) {
  // The floor shrinks or slides under what rests on it. A cached contact whose point on the
  // floor is still on the new surface stays (moved into the floor's new frame, so it is the same
  // point in the world); a pair with any point off the surface is emptied and its body woken,
  // as are sleeping bodies the new shape now reaches that it did not touch before. Everything
  // else keeps sleeping and keeps its contacts.
  constexpr float kOnSurface = 1e-3f;
  // A mesh (its tree under a scale), or a box or upright cylinder (made anew at its new size).
  const ColliderShape kind = e.collider->shapeType();
  const bool isMesh = kind == ColliderShape::Mesh;
  const btBvhTriangleMeshShape* mesh = isMesh ? e.meshTree->shape.get() : nullptr;
  const btBoxShape* box = kind == ColliderShape::Box ? static_cast<const btBoxShape*>(e.shape.get()) : nullptr;
  const btCylinderShape* cylinder =
      kind == ColliderShape::Cylinder ? static_cast<const btCylinderShape*>(e.shape.get()) : nullptr;
  const btVector3 scale =
      isMesh ? static_cast<const btScaledBvhTriangleMeshShape*>(e.shape.get())->getLocalScaling() : btVector3(1, 1, 1);
  const btTransform toNew = newPose.inverse() * oldPose;
  const btCollisionObject* self = e.object.get();
  std::vector<const btCollisionObject*>& kept = m_Impl->keptContacts;
  kept.clear();
  btDispatcher& dispatcher = m_Impl->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == self;
    if (!first && m->getBody1() != self) continue;
    const btCollisionObject* other = first ? m->getBody1() : m->getBody0();
    bool stale = false;
    for (int j = 0; j < m->getNumContacts() && !stale; ++j) {
      btManifoldPoint& p = m->getContactPoint(j);
      btVector3& local = first ? p.m_localPointA : p.m_localPointB;
      const btVector3 moved = toNew * local;
      // Most points are still on the triangle they were last found on: one distance, no tree
      // walk. Where the tree finds another one, the point remembers that one for next time (the
      // point's triangle is only a label: Bullet's solver and contact cache never read it).
      int& part = first ? p.m_partId0 : p.m_partId1;
      int& triangle = first ? p.m_index0 : p.m_index1;
      const bool onSurface =
          box        ? NearBoxSurface(*box, moved, kOnSurface)
          : cylinder ? NearCylinderSurface(*cylinder, moved, kOnSurface)
                     : (part == 0 && e.mesh && NearTriangle(*e.mesh, triangle, scale, moved, kOnSurface)) ||
                           SurfaceNear(*mesh, scale, moved, kOnSurface, part, triangle);
      if (onSurface) {
        local = moved;
      } else {
        stale = true;
      }
    }
    if (stale) {
      m->clearManifold();
      const_cast<btCollisionObject*>(other)->activate();
    } else if (m->getNumContacts() > 0) {
      kept.push_back(other);
    }
  }
  // Sleeping bodies inside the floor's old or new bounds that it did not hold: woken only if a
  // triangle of the new shape comes near them.
  btVector3 newMin, newMax;
  e.shape->getAabb(newPose, newMin, newMax);
  btVector3 lo = oldMin, hi = oldMax;
  lo.setMin(newMin);
  hi.setMax(newMax);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  lo -= margin;
  hi += margin;
  const btTransform toMesh = newPose.inverse();
  for (auto& other : m_Impl->entries) {
    btRigidBody* b = other->kind == BodyKind::Dynamic ? other->body() : nullptr;
    if (!b || b->isActive()) continue;
    if (std::find(kept.begin(), kept.end(), b) != kept.end()) continue;
    btVector3 bmin, bmax;
    b->getAabb(bmin, bmax);
    if (!TestAabbAgainstAabb2(lo, hi, bmin, bmax)) continue;
    // The body's box in the floor's frame, then in the unscaled mesh's.
    bmin -= margin;
    bmax += margin;
    btVector3 qmin, qmax;
    btTransformAabb(bmin, bmax, 0.f, toMesh, qmin, qmax);
    if (!mesh) {
      // A box's or cylinder's own bounds (a cylinder's corners are near enough: waking one
      // body too many only costs it a step).
      const btVector3 h = box ? box->getHalfExtentsWithMargin() : cylinder->getHalfExtentsWithMargin();
      if (TestAabbAgainstAabb2(-h, h, qmin, qmax)) b->activate(true);
      continue;
    }
    AnyTriangle cb;
    mesh->processAllTriangles(&cb, qmin / scale, qmax / scale);  // the scale is positive
    if (cb.found) b->activate(true);
  }
}

void PhysicsWorld::WakeAround(const Vector3& min, const Vector3& max) {
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  btVector3 lo = ToBt(min) - margin, hi = ToBt(max) + margin;
  for (auto& e : m_Impl->entries) {
    btRigidBody* b = e->kind == BodyKind::Dynamic ? e->body() : nullptr;
    if (!b || b->isActive()) continue;
    btVector3 bmin, bmax;
    b->getAabb(bmin, bmax);
    if (TestAabbAgainstAabb2(lo, hi, bmin, bmax)) b->activate(true);
  }
}

bool PhysicsWorld::SyncEntry(ColliderEntry& e, bool updateBounds) {
  if (!e.inWorld) return false;
  GameObject* go = e.collider->gameObject();
  if (go->layer() != e.layer) {
    Unbuild(e);
    Build(e);
    return true;
  }
  Transform* t = go->transform();
  uint64_t version = t->version();
  if (version == e.syncedVersion) return false;
  e.syncedVersion = version;
  m_Impl->queryStamp = NextQueryStamp();
  btVector3 oldMin, oldMax;
  bool isStatic = e.kind == BodyKind::Static;
  const btTransform oldPose = e.object->getWorldTransform();
  if (isStatic) e.object->getCollisionShape()->getAabb(oldPose, oldMin, oldMax);
  btTransform pose = PoseOf(*e.collider);
  // A solid static mesh, box or cylinder that only grows, shrinks or slides (the shrinking
  // stage) keeps the contacts still on its surface rather than dropping and waking all on it.
  const ColliderShape kind = e.collider->shapeType();
  const bool refit = isStatic && !e.trigger &&
                     ((kind == ColliderShape::Mesh && e.meshTree) || kind == ColliderShape::Box ||
                      kind == ColliderShape::Cylinder) &&
                     oldPose.getBasis() == pose.getBasis();
  Vector3 scale = t->lossyScale();
  if (scale != e.builtScale) UpdateScale(e, scale, refit);
  e.object->setWorldTransform(pose);
  if (e.kind == BodyKind::Dynamic) {
    // Game code placed a dynamic body: teleport it.
    e.body()->setInterpolationWorldTransform(pose);
    e.body()->activate(true);
  }
  if (refit) {
    RefitStaticContacts(e, oldPose, pose, oldMin, oldMax);
    m_Impl->world.updateSingleAabb(e.object.get());
    return true;
  }
  if (isStatic || updateBounds) m_Impl->world.updateSingleAabb(e.object.get());
  if (isStatic) {
    btVector3 newMin, newMax;
    e.object->getCollisionShape()->getAabb(pose, newMin, newMax);
    oldMin.setMin(newMin);
    oldMax.setMax(newMax);
    WakeAround(FromBt(oldMin), FromBt(oldMax));
  }
  return true;
}

void PhysicsWorld::SyncTransforms() {
  Flush();
  for (size_t i = 0; i < m_Impl->entries.size(); ++i) {
    ColliderEntry& e = *m_Impl->entries[i];
    SyncEntry(e, true);
  }
}

void PhysicsWorld::WriteBack() {
  for (auto& ep : m_Impl->entries) {
    ColliderEntry& e = *ep;
    if (e.kind != BodyKind::Dynamic || !e.inWorld) continue;
    btRigidBody* b = e.body();
    if (!b->isActive()) continue;
    const btTransform& tr = b->getWorldTransform();
    Transform* t = e.collider->transform();
    Quaternion rot = glm::normalize(FromBt(tr.getRotation()));
    Vector3 offset = rot * (e.collider->center() * t->lossyScale());
    t->position(FromBt(tr.getOrigin()) - offset);
    t->rotation(rot);
    e.syncedVersion = t->version();
  }
}

// [SECTION] Stepping and contact events

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0.f)) return;
  Impl& im = *m_Impl;
  if (dt != im.dt) {
    im.dt = dt;
    for (auto& e : im.entries) ApplyBodySettings(*e, m_Gravity, dt);
  }
  Flush();
  for (size_t i = 0; i < im.entries.size(); ++i) SyncEntry(*im.entries[i], false);
  im.world.stepSimulation(dt, 0, dt);
  im.queryStamp = NextQueryStamp();
  WriteBack();
  CollectEvents();
  DeliverEvents();
}

void PhysicsWorld::CollectEvents() {
  Impl& im = *m_Impl;
  im.touches.clear();
  int manifolds = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    ColliderEntry* e0 = EntryOf(m->getBody0());
    ColliderEntry* e1 = EntryOf(m->getBody1());
    if (!e0 || !e1 || e0 == e1) continue;
    bool trigger = e0->trigger || e1->trigger;
    if (!trigger && e0->kind == BodyKind::Static && e1->kind == BodyKind::Static) continue;
    if (trigger && !BoundsMeet(*m->getBody0(), *m->getBody1())) {
      // Bullet keeps a sphere-box point it takes for ever deeper when a trigger jumps away
      // along the point's normal, and drops the pair itself only later. Shapes whose bounds
      // are apart do not touch: the point goes (a trigger's points never reach the solver).
      m->clearManifold();
      continue;
    }
    bool flip = e0->id > e1->id;
    Touch t;
    t.key = PairKey(e0->id, e1->id);
    t.trigger = trigger;
    t.a = flip ? e1 : e0;
    t.b = flip ? e0 : e1;
    bool touching = false;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kContactOffset) continue;
      touching = true;
      if (trigger || t.count >= Collision::kMaxContacts) continue;
      // Bullet's normal points from body 1 to body 0, i.e. it pushes body 0.
      Vector3 normal = FromBt(p.m_normalWorldOnB);
      if (flip) normal = -normal;
      ContactPoint& cp = t.points[t.count++];
      cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = p.getDistance();
      t.impulse += normal * p.getAppliedImpulse();
    }
    if (touching) im.touches.push_back(t);
  }
  std::sort(im.touches.begin(), im.touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // One pair may own more than one manifold: merge them.
  size_t w = 0;
  for (size_t r = 0; r < im.touches.size(); ++r) {
    if (w > 0 && im.touches[w - 1].key == im.touches[r].key) {
      Touch& dst = im.touches[w - 1];
      const Touch& src = im.touches[r];
      for (int k = 0; k < src.count && dst.count < Collision::kMaxContacts; ++k) dst.points[dst.count++] = src.points[k];
      dst.impulse += src.impulse;
      continue;
    }
    im.touches[w++] = im.touches[r];
  }
  im.touches.resize(w);

  // Compare with the pairs of the last step.
  im.events.clear();
  auto makeEvent = [](EventType type, const Touch& t) {
    ContactEvent ev;
    ev.type = type;
    ev.trigger = t.trigger;
    ev.a = t.a->collider;
    ev.b = t.b->collider;
    ev.velocityA = VelocityOf(t.a);
    ev.velocityB = VelocityOf(t.b);
    ev.count = t.count;
    std::copy(t.points, t.points + t.count, ev.points);
    ev.impulse = t.impulse;
    return ev;
  };
  std::vector<ContactEvent> exits;
  if (!im.spareEventLists.empty()) {
    exits = std::move(im.spareEventLists.back());
    im.spareEventLists.pop_back();
    exits.clear();
  }
  auto exitOf = [](const PairState& p) {
    ContactEvent ev;
    ev.type = EventType::Exit;
    ev.trigger = p.trigger;
    ev.a = p.a;
    ev.b = p.b;
    return ev;
  };
  auto pairOf = [](const Touch& t) {
    PairState p;
    p.key = t.key;
    p.trigger = t.trigger;
    p.idA = t.a->id;
    p.idB = t.b->id;
    p.a = t.a->collider;
    p.b = t.b->collider;
    return p;
  };
  // The pairs touching now, in key order like the touches: a pair that stays keeps its state.
  std::vector<StayRecord>& stays = im.stays;
  std::vector<PairState>& next = im.nextPairs;
  stays.clear();
  next.clear();
  size_t i = 0, j = 0;
  auto& prev = im.pairs;
  while (i < im.touches.size() || j < prev.size()) {
    if (j == prev.size() || (i < im.touches.size() && im.touches[i].key < prev[j].key)) {
      im.events.push_back(makeEvent(EventType::Enter, im.touches[i]));
      next.push_back(pairOf(im.touches[i++]));
    } else if (i == im.touches.size() || prev[j].key < im.touches[i].key) {
      exits.push_back(exitOf(prev[j++]));
    } else {
      if (im.touches[i].trigger == prev[j].trigger) {
        const Touch& t = im.touches[i];
        stays.push_back({t.a->collider, t.b->collider, static_cast<uint32_t>(i), VelocityOf(t.a), VelocityOf(t.b)});
        next.push_back(std::move(prev[j]));
      } else {
        exits.push_back(exitOf(prev[j]));
        im.events.push_back(makeEvent(EventType::Enter, im.touches[i]));
        next.push_back(pairOf(im.touches[i]));
      }
      ++i;
      ++j;
    }
  }
  im.enterCount = im.events.size();
  for (auto& ev : im.pendingExits) im.events.push_back(std::move(ev));
  im.pendingExits.clear();
  for (auto& ev : exits) im.events.push_back(std::move(ev));
  exits.clear();
  im.spareEventLists.push_back(std::move(exits));
  prev.swap(next);
  next.clear();
}

namespace {
/// The objects that hear about `self`'s contacts: its own, and its rigid body's when that sits
/// elsewhere.
struct Receivers {
  GameObject* objects[2] = {nullptr, nullptr};
  explicit Receivers(const Collider& self) {
    objects[0] = self.gameObject();
    if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
  }
  /// No component of either object hears the hook: the pass would call nobody.
  bool NoneHears(uint16_t hook) const {
    for (const GameObject* go : objects) {
      if (go && !(go->hooksNoneHears() & hook)) return false;
    }
    return true;
  }
};

/// Calls `fn(component)` on every active and enabled component of the receivers, stopping as
/// soon as either collider is gone. A pass that sees every component of an object notes the
/// hooks none of them hears, so the next event nobody hears costs no pass.
template <class Fn>
void ForEachReceiver(const Receivers& receivers, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                     uint16_t hook, Fn&& fn) {
  for (GameObject* go : receivers.objects) {
    if (!go) continue;
    Ref<GameObject> goRef(go);
    uint16_t noneHears = 0xFFFFu;
    size_t k = 0;
    for (; goRef && k < go->components().size(); ++k) {
      Component* c = go->components()[k].get();
      if (!c->HookKnownEmpty(hook) && c->isActiveAndEnabled()) {
        fn(*c);
        if (!selfRef || !otherRef) return;
      }
      noneHears &= c->hooksKnownEmpty();
    }
    if (goRef && k == go->components().size()) go->NoteHooksNoneHears(noneHears);
  }
}
}  // namespace

namespace {
/// Calls the hooks of one contact event on both sides.
void Deliver(const ContactEvent& ev) {
  for (int side = 0; side < 2; ++side) {
    if (!(side == 0 ? ev.toA : ev.toB)) continue;
    const Ref<Collider>& selfRef = side == 0 ? ev.a : ev.b;
    const Ref<Collider>& otherRef = side == 0 ? ev.b : ev.a;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) break;
    const Receivers receivers(*self);
    if (ev.trigger) {
      const uint16_t hook = ev.type == EventType::Enter  ? Component::kEmptyTriggerEnter
                            : ev.type == EventType::Stay ? Component::kEmptyTriggerStay
                                                         : Component::kEmptyTriggerExit;
      if (receivers.NoneHears(hook)) continue;
      ForEachReceiver(receivers, selfRef, otherRef, hook, [&](Component& c) {
        switch (ev.type) {
          case EventType::Enter: c.OnTriggerEnter(*other); break;
          case EventType::Stay: c.OnTriggerStay(*other); break;
          case EventType::Exit: c.OnTriggerExit(*other); break;
        }
      });
      continue;
    }
    const uint16_t hook = ev.type == EventType::Enter  ? Component::kEmptyCollisionEnter
                          : ev.type == EventType::Stay ? Component::kEmptyCollisionStay
                                                       : Component::kEmptyCollisionExit;
    if (receivers.NoneHears(hook)) continue;
    Collision col;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.relativeVelocity = side == 0 ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
    col.impulse = side == 0 ? ev.impulse : -ev.impulse;
    col.contactCount = ev.count;
    for (int k = 0; k < ev.count; ++k) {
      col.contacts[static_cast<size_t>(k)] = ev.points[k];
      if (side == 1) col.contacts[static_cast<size_t>(k)].normal = -ev.points[k].normal;
    }
    ForEachReceiver(receivers, selfRef, otherRef, hook, [&](Component& c) {
      switch (ev.type) {
        case EventType::Enter: c.OnCollisionEnter(col); break;
        case EventType::Stay: c.OnCollisionStay(col); break;
        case EventType::Exit: c.OnCollisionExit(col); break;
      }
    });
  }
}
}  // namespace

void PhysicsWorld::DeliverEvents() {
  Impl& im = *m_Impl;
  std::vector<ContactEvent> events = std::move(im.events);
  std::vector<StayRecord> stays = std::move(im.stays);
  std::vector<Touch> touches = std::move(im.touches);
  const size_t enterCount = im.enterCount;
  im.events.clear();
  im.stays.clear();
  im.touches.clear();
  for (size_t k = 0; k <= events.size(); ++k) {
    if (k == enterCount) {
      // The stays, after the enters: made into calls only where someone on either side may hear.
      for (const StayRecord& r : stays) {
        const Touch& t = touches[r.touch];
        const uint16_t hook = t.trigger ? Component::kEmptyTriggerStay : Component::kEmptyCollisionStay;
        if (Receivers(*r.a).NoneHears(hook) && Receivers(*r.b).NoneHears(hook)) continue;
        ContactEvent ev;
        ev.type = EventType::Stay;
        ev.trigger = t.trigger;
        ev.a = r.a;
        ev.b = r.b;
        ev.velocityA = r.velocityA;
        ev.velocityB = r.velocityB;
        ev.count = t.count;
        std::copy(t.points, t.points + t.count, ev.points);
        ev.impulse = t.impulse;
        Deliver(ev);
      }
    }
    if (k < events.size()) Deliver(events[k]);
  }
  // Keep the capacities.
  events.clear();
  stays.clear();
  touches.clear();
  if (im.events.empty()) im.events = std::move(events);
  if (im.stays.empty()) im.stays = std::move(stays);
  if (im.touches.empty()) im.touches = std::move(touches);
}

// [SECTION] Queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z)) {
    Debug::LogError(kTag, "Raycast needs a finite origin and a non-zero finite direction");
    return false;
  }
  if (!(maxDistance > 0.f)) return false;
  float dist = std::min(maxDistance, kMaxRayDistance);
  Flush();
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * dist);
  LayerRay<btCollisionWorld::ClosestRayResultCallback> cb(from, to, layerMask, hitTriggers);
  cb.m_flags |= kRayFlags;
  m_Impl->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const ColliderEntry* e = EntryOf(cb.m_collisionObject);
  if (!e) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = math::Normalized(FromBt(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = e->collider;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z)) {
    Debug::LogError(kTag, "RaycastAll needs a finite origin and a non-zero finite direction");
    return out;
  }
  if (!(maxDistance > 0.f)) return out;
  float dist = std::min(maxDistance, kMaxRayDistance);
  Flush();
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * dist);
  LayerRay<btCollisionWorld::AllHitsRayResultCallback> cb(from, to, layerMask, hitTriggers);
  cb.m_flags |= kRayFlags;
  m_Impl->world.rayTest(from, to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    const ColliderEntry* e = EntryOf(cb.m_collisionObjects[i]);
    if (!e) continue;
    RaycastHit h;
    h.point = FromBt(cb.m_hitPointWorld[i]);
    h.normal = math::Normalized(FromBt(cb.m_hitNormalWorld[i]));
    h.distance = cb.m_hitFractions[i] * dist;
    h.collider = e->collider;
    out.push_back(h);
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // A mesh reports every triangle the ray crosses (several where triangles share an edge or a
  // corner): keep the nearest hit of each collider.
  std::vector<RaycastHit> unique;
  unique.reserve(out.size());
  for (const RaycastHit& h : out) {
    bool seen = std::any_of(unique.begin(), unique.end(), [&](const RaycastHit& u) { return u.collider == h.collider; });
    if (!seen) unique.push_back(h);
  }
  return unique;
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// [SECTION] Class-wide facade

PhysicsWorld* Physics::world() {
  Engine* e = Engine::Current();
  return e ? e->system<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, bool hitTriggers) {
  PhysicsWorld* w = world();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit, true);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = world();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers) : std::vector<RaycastHit>{};
}

}  // namespace engine
