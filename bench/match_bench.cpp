// Match: whole headless matches played by the simulated player on several stages, reported as
// simulated seconds per wall-clock second on one core; beside it, raw Bullet replaying a record of
// the same stage's match (its floors, props and balls, the shrink, the ground rays), so the
// ratio shows what the game costs on top of the physics alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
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
// shrink; from then on, frame by frame until the match ends (a minute at most), everything the
// game's physics world holds is recorded: each floor with its own shape (its triangles, or the
// cylinder of a round floor), transform and scale, once; the stage's scale every frame (the
// shrink as the game ran it); each body with its shape, size, mass and layer from the frame it
// appears (a prop dropped from the sky, a ball that grew) to the frame the game takes it away, a
// dynamic body with its pose and velocity when it appeared, a kinematic one (the balls) with its
// pose every frame. A plain Bullet world then replays that record: the same floors shrinking the
// same way, the same bodies coming and going at the same frames, the balls moved along the
// game's own paths, its props left to Bullet; 0.02 s steps (50 per 60 frames) and 16 ground
// rays a frame against the stage layer (the figure a profile of the game counts). It is the
// least a Bullet program could do for the same scene: Bullet's own static bodies, no contact
// bookkeeping when the floor is rescaled, no events, no transforms to keep in step.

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
    engine::Vector3 position{0.f}, velocity{0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    float mass = 0.f;  // 0: kinematic (a ball's collider)
    bool trigger = false;
    int layer = 0;
    int first = 0;                  // the frame it appears in
    int last = -1;                  // the frame the game took it away in; -1 kept to the end
    std::vector<engine::Vector3> path;       // kinematic: its centre in every frame from `first`
    std::vector<engine::Quaternion> turns;   // and its rotation
  };
  std::vector<Floor> floors;
  std::vector<Body> bodies;
  std::vector<engine::Vector3> stageScales;  // the stage's scale in every recorded frame
  engine::Vector3 stageCentre{0.f}, stageScale{1.f};
  int stageLayer = 9;
  int frames = 0;
};

/// One body collider of the game as the raw world would build it; false for what it leaves out.
bool BodyOf(engine::Collider& c, SceneCopy::Body& b) {
  engine::Rigidbody* rb = c.attachedRigidbody();
  if (!rb) return false;  // static boxes and spheres: none on the stages that matter here
  engine::Transform* t = c.gameObject()->transform();
  const engine::Vector3 s = glm::abs(t->lossyScale());
  b.position = t->TransformPoint(c.center());
  b.rotation = t->rotation();
  b.trigger = c.isTrigger();
  b.layer = c.gameObject()->layer();
  b.mass = rb->isKinematic() ? 0.f : rb->mass();
  b.velocity = rb->isKinematic() ? engine::Vector3{0.f} : rb->velocity();
  if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
    b.shape = 0;
    b.extent = box->size() * s * 0.5f;
  } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(&c)) {
    b.shape = 1;
    b.extent = {sphere->radius() * std::max({s.x, s.y, s.z}), 0.f, 0.f};
  } else if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(&c)) {
    b.shape = 2;
    b.extent = {cap->radius() * std::max(s.x, s.z), 0.f, 0.f};
    b.extent.y = std::max(0.f, cap->height() * s.y - 2.f * b.extent.x);
  } else {
    return false;
  }
  return true;
}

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
  if (stageGo) {
    copy.stageCentre = stageGo->transform()->position();
    copy.stageScale = stageGo->transform()->localScale();
  }
  for (engine::GameObject* go : game.host->engine().AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (engine::Collider* c : go->GetComponents<engine::Collider>()) {
      if (!c->enabled() || c->attachedRigidbody()) continue;
      engine::Transform* t = go->transform();
      const engine::Vector3 s = glm::abs(t->lossyScale());
      if (auto* cyl = dynamic_cast<engine::CylinderCollider*>(c)) {
        // A round floor as the game has it: its top where the floor object stands.
        SceneCopy::Floor f{nullptr, t->position(), s, t->rotation()};
        f.primitive = 1;
        f.primitiveSize = {cyl->radius(), cyl->height(), 0.f};
        copy.floors.push_back(f);
        copy.stageLayer = go->layer();
      } else if (auto* mc = dynamic_cast<engine::MeshCollider*>(c); mc && mc->mesh()) {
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
      }
    }
  }
  // The bodies, frame by frame. A collider is one body for as long as it stays in the world with
  // the same kind and size; a ball that grows, or a body switched between kinematic and dynamic,
  // is taken away and put back as a new one, as a Bullet program would rebuild it.
  std::map<uint64_t, size_t> open;  // collider id → its body in copy.bodies
  std::vector<uint64_t> seen;
  for (int frame = 0; frame < 3600; ++frame) {
    if (frame > 0 && !game.Frame()) break;
    copy.stageScales.push_back(stageGo ? stageGo->transform()->localScale() : copy.stageScale);
    seen.clear();
    for (engine::GameObject* go : game.host->engine().AllObjects()) {
      if (!go->activeInHierarchy()) continue;
      for (engine::Collider* c : go->GetComponents<engine::Collider>()) {
        SceneCopy::Body b;
        if (!c->enabled() || !BodyOf(*c, b)) continue;
        const uint64_t id = c->instanceId();
        auto it = open.find(id);
        if (it != open.end()) {
          SceneCopy::Body& was = copy.bodies[it->second];
          if ((was.mass > 0.f) != (b.mass > 0.f) || was.extent != b.extent || was.shape != b.shape) {
            was.last = frame;
            open.erase(it);
            it = open.end();
          }
        }
        if (it == open.end()) {
          b.first = frame;
          it = open.emplace(id, copy.bodies.size()).first;
          copy.bodies.push_back(b);
        }
        SceneCopy::Body& body = copy.bodies[it->second];
        if (body.mass <= 0.f) {
          body.path.push_back(b.position);
          body.turns.push_back(b.rotation);
        }
        seen.push_back(id);
      }
    }
    std::sort(seen.begin(), seen.end());
    for (auto it = open.begin(); it != open.end();) {
      if (std::binary_search(seen.begin(), seen.end(), it->first)) {
        ++it;
        continue;
      }
      copy.bodies[it->second].last = frame;
      it = open.erase(it);
    }
    copy.frames = frame + 1;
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
  std::vector<std::unique_ptr<btRigidBody>> floorObjects, bodies;  // bodies: one per scene body
  std::vector<btRigidBody*> floors;
  std::vector<btCollisionShape*> floorShapes;
  std::vector<float> floorDrop;  // a primitive floor's centre below its top face (unscaled)
  std::vector<std::vector<size_t>> arriving, leaving;  // scene bodies by the frame they come, go
  std::vector<size_t> kinematic;  // the kinematic bodies in the world now
  std::vector<btVector3> rayFeet;
  double time = 0, fixed = 0;
  int frame = -1;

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
        floorObjects.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(floorObjects.back().get(), 1 << scene.stageLayer, -1);
        floors.push_back(floorObjects.back().get());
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
      floorObjects.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(floorObjects.back().get(), 1 << scene.stageLayer, -1);
      floors.push_back(floorObjects.back().get());
    }
    // Every body made up front (outside the timed part of no run: a Bullet program building a
    // dropped prop pays for it too, but it is small beside stepping); put in and taken out of
    // the world at the frames the game did.
    arriving.resize(static_cast<size_t>(scene.frames) + 1);
    leaving.resize(static_cast<size_t>(scene.frames) + 1);
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
      const SceneCopy::Body& b = scene.bodies[i];
      btCollisionShape* shape = b.shape == 0   ? static_cast<btCollisionShape*>(new btBoxShape(Bt(b.extent)))
                                : b.shape == 1 ? static_cast<btCollisionShape*>(new btSphereShape(b.extent.x))
                                               : new btCapsuleShape(b.extent.x, b.extent.y);
      shapes.emplace_back(shape);
      btVector3 inertia(0, 0, 0);
      if (b.mass > 0.f) shape->calculateLocalInertia(b.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
      info.m_startWorldTransform = btTransform(Bt(b.rotation), Bt(b.position));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* body = bodies.back().get();
      if (b.mass <= 0.f) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      } else {
        body->setLinearVelocity(Bt(b.velocity));
      }
      if (b.trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      arriving[static_cast<size_t>(b.first)].push_back(i);
      if (b.last >= 0) leaving[static_cast<size_t>(b.last)].push_back(i);
    }
  }
  ~RawSceneWorld() {
    for (auto& o : floorObjects) world.removeRigidBody(o.get());
    for (auto& o : bodies)
      if (o->isInWorld()) world.removeRigidBody(o.get());
  }
  void Frame() {
    ++frame;
    time += kFrame;
    // Past the record's end (no run goes there) the scene stays as its last frame left it.
    const auto f = static_cast<size_t>(std::clamp(frame, 0, scene.frames - 1));
    if (frame < scene.frames) {
      for (size_t i : leaving[f]) {
        world.removeRigidBody(bodies[i].get());
        if (scene.bodies[i].mass <= 0.f) kinematic.erase(std::find(kinematic.begin(), kinematic.end(), i));
      }
      for (size_t i : arriving[f]) {
        world.addRigidBody(bodies[i].get(), 1 << scene.bodies[i].layer, -1);
        if (scene.bodies[i].mass <= 0.f) kinematic.push_back(i);
      }
    }
    rayFeet.clear();
    for (size_t i : kinematic) {
      const SceneCopy::Body& b = scene.bodies[i];
      const size_t k = std::min(f - static_cast<size_t>(b.first), b.path.size() - 1);
      bodies[i]->setWorldTransform(btTransform(Bt(b.turns[k]), Bt(b.path[k])));
      rayFeet.push_back(Bt(b.path[k]));
    }
    // The shrink as the game ran it: the stage scaled about its centre, its floors with it.
    const engine::Vector3 ratio = scene.stageScales[f] / scene.stageScale;
    for (size_t i = 0; i < floors.size(); ++i) {
      const SceneCopy::Floor& fl = scene.floors[i];
      const engine::Vector3 scale = fl.scale * ratio;
      floorShapes[i]->setLocalScaling(Bt(scale));
      btTransform t = floors[i]->getWorldTransform();
      t.setOrigin(Bt(scene.stageCentre + (fl.position - scene.stageCentre) * ratio -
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
      const btVector3 p = rayFeet.empty() ? btVector3(0, 0, 0) : rayFeet[i % rayFeet.size()];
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
    for (int i = 0; i < scene.frames; ++i) w->Frame();  // the recorded match from the shrink's start
    frames += scene.frames;
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["floors"] = static_cast<double>(scene.floors.size());
  // What the record holds: its length, and the bodies in the world in a mean frame.
  double props = 0, balls = 0;
  for (const auto& b : scene.bodies) {
    const int last = b.last < 0 ? scene.frames : b.last;
    (b.mass > 0.f ? props : balls) += last - b.first;
  }
  state.counters["recorded_s"] = scene.frames * kFrame;
  state.counters["props_mean"] = props / std::max(1, scene.frames);
  state.counters["ball_colliders_mean"] = balls / std::max(1, scene.frames);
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
