// Match: whole headless matches played by the simulated player on several stages, reported as
// simulated seconds per wall-clock second on one core; beside it, raw Bullet stepping a copy of
// the same stage's scene (its floors, props and balls, the shrink, the ground rays), so the
// ratio shows what the game costs on top of the physics alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/GameBoot.h"
#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMeshes.h"
#include "engine/physics/SphereCollider.h"
#include "match/GameMgr.h"
#include "match/StageFloor.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Game {
  std::filesystem::path dir;
  std::unique_ptr<engine::Host> host;
  std::unique_ptr<AutoPlayer> player;

  explicit Game(int stage) {
    engine::ResetRegistry::RunAll();
    dir = std::filesystem::temp_directory_path() / ("sumoroll_match_bench_" + std::to_string(stage));
    std::filesystem::remove_all(dir);
    host = std::make_unique<engine::Host>();
    std::vector<std::string> args = {"match_bench", "--headless", "--seed", "7", "--data-dir", dir.string(),
                                     "--assets", SUMOROLL_ASSET_DIR};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "match_bench", "");
    host->Boot();
    AddGameSystems(host->engine(), true);
    CreateRoot(host->engine());
    PlayerMgr::instance().pStageId(stage);
    player = std::make_unique<AutoPlayer>(host->engine());
  }
  ~Game() {
    player.reset();
    host.reset();
    engine::ResetRegistry::RunAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  /// One frame; true when the match clock ran in it.
  bool Frame() {
    host->Frame();
    player->Step();
    return GameMgr::m_Gaming;
  }
};

void BM_AutoplayMatches(benchmark::State& state) {
  engine::Debug::SetMinLevel(engine::LogLevel::Error);
  auto noLog = engine::Debug::SetSink([](const engine::LogLine&) {});
  Game game(static_cast<int>(state.range(0)));
  for (int i = 0; i < 600; ++i) game.Frame();  // boot and the first stage set-up
  const int stage = static_cast<int>(state.range(0));
  int64_t frames = 0, matchFrames = 0, ownStageFrames = 0;
  for (auto _ : state) {
    // One simulated minute: menus, spawning, countdowns, matches, results, reloads.
    for (int i = 0; i < 3600; ++i) {
      // A win moves the profile on to the next stage: kept on this one (for the run only, as
      // a stage picked on the command line), so every match of the row is played where the
      // raw world below copies its scene.
      if (PlayerMgr::instance().m_StageId != stage) PlayerMgr::instance().m_StageId = stage;
      if (!game.Frame()) continue;
      ++matchFrames;
      ownStageFrames += GameMgr::m_StageId == stage ? 1 : 0;
    }
    frames += 3600;
  }
  // The share of the run's match time played on its own stage (1 unless a stage failed to load
  // and the game moved to another).
  state.counters["own_stage_share"] = matchFrames ? static_cast<double>(ownStageFrames) / static_cast<double>(matchFrames) : 0.0;
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["match_s_per_s"] =
      benchmark::Counter(static_cast<double>(matchFrames) * kFrame, benchmark::Counter::kIsRate);
  engine::Debug::SetSink(noLog);
}
BENCHMARK(BM_AutoplayMatches)->Arg(1)->Arg(5)->Arg(7)->Arg(13)->Iterations(5)->Unit(benchmark::kMillisecond);

// [SECTION] Raw Bullet stepping the game's own scene
//
// The game is played (as above) until the match clock has run 10 s, when the stage starts to
// shrink; then every collider in the game is copied into a plain Bullet world: each floor with
// its own shape (its triangles, or the cylinder of a round floor), transform and scale, each prop with its shape, size and mass where it is,
// each ball's colliders. That world is then run the way the game runs it: 0.02 s steps (50 per
// 60 frames), the balls circling as kinematic bodies, the stage scaled from its size towards
// its smallest over the game's 40 s shrink, and 16 ground rays a frame against the stage layer
// (the figure a profile of the game counts). It is the least a Bullet program could do for the
// same scene: Bullet's own static bodies, no contact bookkeeping when the floor is rescaled, no
// events, no transforms to keep in step.

struct SceneCopy {
  struct Floor {
    std::shared_ptr<const engine::MeshData> mesh;
    engine::Vector3 position{0.f}, scale{1.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    // The floor's own shape where it is a plain one: 1 a disc (x radius, y thickness), 2 a box
    // (its size); 0 anything else (rings, holes), which keeps its mesh in every run. A disc the
    // game collides as a cylinder has no mesh here and is a cylinder in every run too.
    int primitive = 0;
    engine::Vector3 primitiveSize{0.f};
  };
  struct Body {
    int shape = 0;  // 0 box, 1 sphere, 2 capsule (y)
    engine::Vector3 extent{0.f};  // box: half size; sphere: x = radius; capsule: x radius, y cylinder
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    float mass = 0.f;  // 0: kinematic ball collider
    bool trigger = false;
    int layer = 0;
  };
  std::vector<Floor> floors;
  std::vector<Body> bodies;
  engine::Vector3 stageCentre{0.f}, stageScale{1.f}, stageMinScale{1.f};
  int stageLayer = 9;
};

SceneCopy CopyScene(int stage) {
  engine::Debug::SetMinLevel(engine::LogLevel::Error);
  auto noLog = engine::Debug::SetSink([](const engine::LogLine&) {});
  Game game(stage);
  for (int i = 0; i < 60 * 600; ++i) {
    game.Frame();
    if (GameMgr::m_Gaming && GameMgr::instance && GameMgr::instance->pGameTime() >= 10.f) break;
  }
  SceneCopy copy;
  engine::GameObject* stageGo = engine::GameObject::Find("Stage");
  engine::GameObject* minScale = engine::GameObject::Find("StageMinScale");
  if (stageGo) {
    copy.stageCentre = stageGo->transform()->position();
    copy.stageScale = stageGo->transform()->localScale();
  }
  copy.stageMinScale = minScale ? minScale->transform()->localScale() : copy.stageScale;
  for (engine::GameObject* go : game.host->engine().AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (engine::Collider* c : go->GetComponents<engine::Collider>()) {
      if (!c->enabled()) continue;
      engine::Transform* t = go->transform();
      engine::Vector3 s = glm::abs(t->lossyScale());
      engine::Rigidbody* rb = c->attachedRigidbody();
      if (auto* cyl = dynamic_cast<engine::CylinderCollider*>(c); cyl && !rb) {
        // A round floor as the game has it: its top where the floor object stands.
        SceneCopy::Floor f{nullptr, t->position(), s, t->rotation()};
        f.primitive = 1;
        f.primitiveSize = {cyl->radius(), cyl->height(), 0.f};
        copy.floors.push_back(f);
        copy.stageLayer = go->layer();
        continue;
      }
      if (auto* mc = dynamic_cast<engine::MeshCollider*>(c)) {
        if (!mc->mesh() || (rb && !rb->isKinematic())) continue;
        SceneCopy::Floor f{mc->mesh(), t->position(), s, t->rotation()};
        if (const auto* sf = go->GetComponent<StageFloor>()) {
          if (sf->shape == "disc") {
            f.primitive = 1;
            f.primitiveSize = {sf->radius, std::max(sf->thickness, 0.01f), 0.f};
          } else if (sf->shape == "box") {
            f.primitive = 2;
            f.primitiveSize = sf->size;
          }
        }
        copy.floors.push_back(f);
        copy.stageLayer = go->layer();
        continue;
      }
      SceneCopy::Body b;
      b.position = t->TransformPoint(c->center());
      b.rotation = t->rotation();
      b.trigger = c->isTrigger();
      b.layer = go->layer();
      b.mass = rb && !rb->isKinematic() ? rb->mass() : 0.f;
      if (!rb) continue;  // static boxes and spheres: none on the stages that matter here
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        b.shape = 0;
        b.extent = box->size() * s * 0.5f;
      } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
        b.shape = 1;
        b.extent.x = sphere->radius() * std::max({s.x, s.y, s.z});
      } else if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(c)) {
        b.shape = 2;
        b.extent.x = cap->radius() * std::max(s.x, s.z);
        b.extent.y = std::max(0.f, cap->height() * s.y - 2.f * b.extent.x);
      } else {
        continue;
      }
      copy.bodies.push_back(b);
    }
  }
  engine::Debug::SetSink(noLog);
  return copy;
}

btVector3 Bt(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

struct RawSceneWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  const SceneCopy& scene;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> meshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> objects;
  std::vector<btRigidBody*> floors, balls, props;
  std::vector<btCollisionShape*> floorShapes;
  std::vector<btVector3> ballStart;
  double time = 0, fixed = 0;

  std::vector<float> floorDrop;  // a primitive floor's centre below its top face (unscaled)

  RawSceneWorld(const SceneCopy& s, bool primitiveFloors) : scene(s) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const SceneCopy::Floor& f : scene.floors) {
      if ((primitiveFloors || !f.mesh) && f.primitive != 0) {
        // What a Bullet program would use for a plain floor: a cylinder for a disc (its rim
        // round where the mesh has the scene's corners), a box for a box, centred below the
        // top face; scaled with the stage like the meshes.
        const engine::Vector3& p = f.primitiveSize;
        btCollisionShape* shape = f.primitive == 1
                                      ? static_cast<btCollisionShape*>(new btCylinderShape(btVector3(p.x, p.y * 0.5f, p.x)))
                                      : new btBoxShape(btVector3(p.x * 0.5f, p.y * 0.5f, p.z * 0.5f));
        shape->setLocalScaling(Bt(f.scale));
        shapes.emplace_back(shape);
        floorShapes.push_back(shape);
        floorDrop.push_back(p.y * 0.5f);
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape);
        info.m_startWorldTransform = btTransform(Bt(f.rotation), Bt(f.position - engine::Vector3(0.f, p.y * 0.5f * f.scale.y, 0.f)));
        objects.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(objects.back().get(), 1 << scene.stageLayer, -1);
        floors.push_back(objects.back().get());
        continue;
      }
      auto& m = *f.mesh;
      arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(m.triangleCount()), reinterpret_cast<int*>(const_cast<uint32_t*>(m.indices.data())), 12,
          static_cast<int>(m.vertices.size()), reinterpret_cast<btScalar*>(const_cast<engine::Vector3*>(m.vertices.data())),
          12));
      meshes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.back().get(), true, true));
      auto* scaled = new btScaledBvhTriangleMeshShape(meshes.back().get(), Bt(f.scale));
      shapes.emplace_back(scaled);
      floorShapes.push_back(scaled);
      floorDrop.push_back(0.f);
      btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, scaled);
      info.m_startWorldTransform = btTransform(Bt(f.rotation), Bt(f.position));
      objects.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(objects.back().get(), 1 << scene.stageLayer, -1);
      floors.push_back(objects.back().get());
    }
    for (const SceneCopy::Body& b : scene.bodies) {
      btCollisionShape* shape = b.shape == 0   ? static_cast<btCollisionShape*>(new btBoxShape(Bt(b.extent)))
                                : b.shape == 1 ? static_cast<btCollisionShape*>(new btSphereShape(b.extent.x))
                                               : new btCapsuleShape(b.extent.x, b.extent.y);
      shapes.emplace_back(shape);
      btVector3 inertia(0, 0, 0);
      if (b.mass > 0.f) shape->calculateLocalInertia(b.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
      info.m_startWorldTransform = btTransform(Bt(b.rotation), Bt(b.position));
      objects.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* body = objects.back().get();
      if (b.mass <= 0.f) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        balls.push_back(body);
        ballStart.push_back(Bt(b.position));
      } else {
        props.push_back(body);
      }
      if (b.trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addRigidBody(body, 1 << b.layer, -1);
    }
  }
  ~RawSceneWorld() {
    for (auto& o : objects) world.removeRigidBody(o.get());
  }
  /// Where a ball is: circling the stage centre from where it stood, as the balls roll about.
  btVector3 BallAt(size_t i) const {
    const btVector3 c = Bt(scene.stageCentre);
    btVector3 d = ballStart[i] - c;
    const float r = std::max(1.f, btVector3(d.x(), 0, d.z()).length());
    const float a0 = std::atan2(d.z(), d.x());
    const float a = a0 + static_cast<float>(time) * (2.5f / r);  // about 2.5 units a second
    return btVector3(c.x() + std::cos(a) * r, ballStart[i].y(), c.z() + std::sin(a) * r);
  }
  void Frame() {
    time += kFrame;
    for (size_t i = 0; i < balls.size(); ++i) {
      btTransform t = balls[i]->getWorldTransform();
      t.setOrigin(BallAt(i));
      balls[i]->setWorldTransform(t);
    }
    // The shrink: the stage scaled about its centre, its floors with it.
    const float k = std::clamp(static_cast<float>(time) / 40.f, 0.f, 1.f);
    const engine::Vector3 target = scene.stageScale + (scene.stageMinScale - scene.stageScale) * k;
    const engine::Vector3 ratio = target / scene.stageScale;
    for (size_t i = 0; i < floors.size(); ++i) {
      const SceneCopy::Floor& f = scene.floors[i];
      const engine::Vector3 scale = f.scale * ratio;
      floorShapes[i]->setLocalScaling(Bt(scale));
      btTransform t = floors[i]->getWorldTransform();
      t.setOrigin(Bt(scene.stageCentre + (f.position - scene.stageCentre) * ratio -
                     engine::Vector3(0.f, floorDrop[i] * scale.y, 0.f)));
      floors[i]->setWorldTransform(t);
      world.updateSingleAabb(floors[i]);
    }
    while (fixed + 0.02 <= time) {
      world.stepSimulation(0.02f, 0, 0.02f);
      fixed += 0.02;
    }
    int hits = 0;
    for (size_t i = 0; i < 16; ++i) {
      // Long rays from high above (placing things) and short floor probes under the balls.
      const btVector3 p = balls.empty() ? btVector3(0, 0, 0) : BallAt(i % balls.size());
      const bool probe = i < 12;
      btVector3 from = probe ? p : p + btVector3(1.5f, 1000.f, 0.f);
      btVector3 to = from - btVector3(0, probe ? 1.f : 2000.f, 0);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = 1 << scene.stageLayer;
      world.rayTest(from, to, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
};

void RunRawScene(benchmark::State& state, bool primitiveFloors) {
  const SceneCopy scene = CopyScene(static_cast<int>(state.range(0)));
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<RawSceneWorld>(scene, primitiveFloors);
    state.ResumeTiming();
    for (int i = 0; i < 3600; ++i) w->Frame();  // one simulated minute from the shrink's start
    frames += 3600;
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["floors"] = static_cast<double>(scene.floors.size());
  int props = 0, balls = 0;
  for (const auto& b : scene.bodies) (b.mass > 0.f ? props : balls) += 1;
  state.counters["props"] = props;
  state.counters["ball_colliders"] = balls;
  int plain = 0;
  for (const auto& f : scene.floors) plain += (primitiveFloors || !f.mesh) && f.primitive != 0 ? 1 : 0;
  state.counters["primitive_floors"] = plain;
}

void BM_RawBulletSameScene(benchmark::State& state) { RunRawScene(state, false); }
BENCHMARK(BM_RawBulletSameScene)->Arg(1)->Arg(5)->Arg(7)->Arg(13)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same copy with its box floors as Bullet's own boxes too (the game's discs are cylinders
// already; rings and holed floors keep their meshes).
void BM_RawBulletPrimitiveFloors(benchmark::State& state) { RunRawScene(state, true); }
BENCHMARK(BM_RawBulletPrimitiveFloors)->Arg(1)->Arg(5)->Arg(7)->Arg(13)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
