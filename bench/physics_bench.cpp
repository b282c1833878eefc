// Physics: a match-shaped scene through our layer beside the same bodies in raw Bullet, and ray
// casts through our API beside Bullet's own rayTest.
//
// The scene: a round stage (disc mesh, radius 10), 12 kinematic ball triggers (radius 0.5)
// circling on it and 10 dynamic props (0.5 boxes) that they run through and push. Each step the
// balls are moved, the world is stepped once at 0.02 s and, for our layer, poses are written
// back and trigger/contact events are computed and delivered.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMeshes.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kBalls = 12;
constexpr int kProps = 10;
constexpr float kDt = 0.02f;
// These are bit positions, not masks: the raw scene and both ray casts shift 1 by them, so layer 9
// becomes filter bit 512.
constexpr int kStageLayer = 9, kPropLayer = 11, kBallLayer = 12;

// The path depends on index and step alone, so both scenes get identical ball motion. Ball 7
// circles at radius 2 + 0.6 * 1 = 2.6, starting at angle 7 and turning 0.95 rad/s. The largest
// radius is 5, well inside the stage, and the centre height equals the ball radius, so balls just
// touch the floor.
Vector3 BallPosition(int i, int step) {
  float t = static_cast<float>(step) * kDt;
  float r = 2.f + 0.6f * static_cast<float>(i % 6);
  float a = t * (0.6f + 0.05f * static_cast<float>(i)) + static_cast<float>(i);
  return {std::cos(a) * r, 0.5f, std::sin(a) * r};
}

// 0.628 is about a tenth of a full turn, which spreads the ten props evenly on a circle of radius
// 4. Prop 0 starts resting on the floor and prop 9 starts 0.09 above it.
Vector3 PropPosition(int i) {
  float a = static_cast<float>(i) * 0.628f;
  return {std::cos(a) * 4.f, 0.25f + 0.01f * static_cast<float>(i), std::sin(a) * 4.f};
}

// [SECTION] Our layer

struct OurScene {
  // Must stay declared before world, whose reference is obtained from this engine during
  // construction.
  Engine engine;
  PhysicsWorld& world;
  std::vector<Transform*> balls;
  int step = 0;

  OurScene() : world(engine.AddSystem<PhysicsWorld>(engine)) {
    GameObject* stage = engine.CreateGameObject("stage");
    stage->layer(kStageLayer);
    // The disc mesh has radius 0.5, so a scale of 20 gives the stage its radius of 10.
    stage->transform()->localScale({20.f, 1.f, 20.f});
    stage->AddComponent<MeshCollider>()->meshName("disc");
    for (int i = 0; i < kProps; ++i) {
      GameObject* p = engine.CreateGameObject("prop");
      p->layer(kPropLayer);
      p->transform()->position(PropPosition(i));
      p->AddComponent<BoxCollider>()->size(Vector3(0.5f));
      p->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < kBalls; ++i) {
      GameObject* b = engine.CreateGameObject("ball");
      b->layer(kBallLayer);
      b->transform()->position(BallPosition(i, 0));
      auto* s = b->AddComponent<SphereCollider>();
      s->isTrigger(true);
      b->AddComponent<Rigidbody>()->isKinematic(true);
      balls.push_back(b->transform());
    }
  }
  void Step() {
    // Step 0 is the placement made by the constructor, so the count goes up before the balls move.
    ++step;
    for (int i = 0; i < kBalls; ++i) balls[static_cast<size_t>(i)]->position(BallPosition(i, step));
    world.FixedStep(kDt);
  }
};

// [SECTION] Raw Bullet

struct RawScene {
  // Bullet's world keeps pointers to these four helpers without owning them, so they are declared
  // first and destroyed last.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // The vertex array points into these buffers instead of copying them, so they must not be
  // resized or freed while the mesh shape is in use.
  MeshData disc = ShapeMeshes::DiscWithHoles(0.5f, {}, 64, 16);  // the world's built-in "disc"
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> mesh;
  // Owns the shapes that bodies refer to by raw pointer. Growth moves only the unique_ptrs, so
  // those addresses stay valid.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> balls, props;
  std::vector<btTransform> readBack;
  int step = 0;

  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Both strides are 12 bytes: three 4-byte indices per triangle and three floats per vertex.
    // The casts rely on btScalar being float.
    array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(disc.triangleCount()), reinterpret_cast<int*>(disc.indices.data()), 12,
        static_cast<int>(disc.vertices.size()), reinterpret_cast<btScalar*>(disc.vertices.data()), 12);
    mesh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    // The wrapper scales the mesh at query time, leaving its triangle tree built over the unscaled
    // disc.
    shapes.emplace_back(new btScaledBvhTriangleMeshShape(mesh.get(), btVector3(20, 1, 20)));
    auto stage = std::make_unique<btCollisionObject>();
    stage->setCollisionShape(shapes.back().get());
    stage->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // The group is the layer's bit and the mask -1 accepts every group, so no pair is filtered out
    // by layer.
    world.addCollisionObject(stage.get(), 1 << kStageLayer, -1);
    objects.push_back(std::move(stage));
    for (int i = 0; i < kProps; ++i) {
      shapes.emplace_back(new btBoxShape(btVector3(0.25f, 0.25f, 0.25f)));
      btVector3 inertia;
      // Without an inertia the boxes could not be turned by contacts. For mass 1 and side 0.5 it
      // is about 0.042 per axis.
      shapes.back()->calculateLocalInertia(1.f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shapes.back().get(), inertia);
      Vector3 p = PropPosition(i);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      auto body = std::make_unique<btRigidBody>(info);
      world.addRigidBody(body.get(), 1 << kPropLayer, -1);
      props.push_back(body.get());
      // Ownership goes to objects; the world and props hold plain pointers.
      objects.push_back(std::move(body));
    }
    for (int i = 0; i < kBalls; ++i) {
      shapes.emplace_back(new btSphereShape(0.5f));
      btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shapes.back().get());
      Vector3 p = BallPosition(i, 0);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      auto body = std::make_unique<btRigidBody>(info);
      // Contacts with the balls are still detected, but the solver applies no impulses for them,
      // which is how Bullet expresses a trigger.
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Set before the body is added: mass 0 also marks it static, and adding a static body would
      // otherwise put it to sleep.
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get(), 1 << kBallLayer, -1);
      balls.push_back(body.get());
      objects.push_back(std::move(body));
    }
    readBack.resize(props.size());
  }
  ~RawScene() {
    // objects is declared after world and so is freed first. The world must let go of the bodies
    // before that, because its own destructor still visits whatever it holds.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void Step() {
    ++step;
    for (int i = 0; i < kBalls; ++i) {
      Vector3 p = BallPosition(i, step);
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p.x, p.y, p.z));
      balls[static_cast<size_t>(i)]->setWorldTransform(t);
    }
    // Zero substeps selects Bullet's variable-step mode: exactly one step of kDt, with no
    // accumulated remainder.
    world.stepSimulation(kDt, 0, kDt);
    // Any engine reads the moved bodies back.
    for (size_t i = 0; i < props.size(); ++i) readBack[i] = props[i]->getWorldTransform();
    benchmark::DoNotOptimize(readBack.data());
  }
};

void BM_MatchSceneStepOurs(benchmark::State& state) {
  OurScene s;
  for (auto _ : state) s.Step();
}
// The count is fixed because the scene changes as it runs: both benchmarks cover the same 200
// simulated seconds.
BENCHMARK(BM_MatchSceneStepOurs)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_MatchSceneStepRawBullet(benchmark::State& state) {
  RawScene s;
  for (auto _ : state) s.Step();
}
BENCHMARK(BM_MatchSceneStepRawBullet)->Iterations(10000)->Unit(benchmark::kMicrosecond);

/// Both scenes stepped 10,000 times in alternating blocks; reports the cost ratio.
void BM_MatchSceneRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double ours = 0, raw = 0;
  for (auto _ : state) {
    OurScene a;
    RawScene b;
    // Ten blocks of 1000 steps each, so a slow drift in machine speed falls on both sides alike.
    for (int block = 0; block < 10; ++block) {
      auto t0 = Clock::now();
      for (int i = 0; i < 1000; ++i) a.Step();
      auto t1 = Clock::now();
      for (int i = 0; i < 1000; ++i) b.Step();
      auto t2 = Clock::now();
      ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
      raw += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
  }
  double steps = 10000.0 * static_cast<double>(state.iterations());
  state.counters["ours_us_per_step"] = ours / steps;
  state.counters["raw_us_per_step"] = raw / steps;
  // Above 1 means our layer costs more than raw Bullet.
  state.counters["ratio"] = ours / raw;
}
// The reported time includes building both scenes; the counters hold only the stepping.
BENCHMARK(BM_MatchSceneRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// [SECTION] Ray casts: downward ground rays against the stage layer, as the game casts them.

Vector3 RayOrigin(int i) {
  // The radius cycles from 0 to 11 in steps of 0.5, so remainders 21 and 22 (10.5 and 11) fall
  // outside the stage.
  float a = static_cast<float>(i) * 0.37f;
  float r = static_cast<float>(i % 23) * 0.5f;  // some miss the stage (r > 10)
  return {std::cos(a) * r, 1000.f, std::sin(a) * r};
}

void BM_RaycastOurs(benchmark::State& state) {
  OurScene s;
  for (int i = 0; i < 10; ++i) s.Step();
  int i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    // The mask cycles through 1024 origins. From height 1000, a length of 2000 reaches well past
    // the floor.
    hits += s.world.Raycast(RayOrigin(i++ & 1023), {0.f, -1.f, 0.f}, 2000.f, 1u << kStageLayer, hit, true);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastOurs);

void BM_RaycastRawBullet(benchmark::State& state) {
  RawScene s;
  for (int i = 0; i < 10; ++i) s.Step();
  int i = 0, hits = 0;
  for (auto _ : state) {
    Vector3 o = RayOrigin(i++ & 1023);
    btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 2000.f, o.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Group -1 lets the ray pass each object's own mask, while the mask below limits it to the
    // stage, so balls and props are rejected before any shape test.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = 1 << kStageLayer;
    s.world.rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastRawBullet);

}  // namespace

BENCHMARK_MAIN();
