// Match: whole headless matches played by the simulated player on several stages, reported as
// simulated seconds per wall-clock second on one core; beside it, raw Bullet stepping the same
// bodies (stage mesh, 12 ball triggers with their solid pushers, a few dynamic props) with the
// same ground rays per frame, so the ratio shows what the game logic costs on top of physics.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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
#include "engine/physics/ShapeMeshes.h"
#include "match/GameMgr.h"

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
  int64_t frames = 0, matchFrames = 0;
  for (auto _ : state) {
    // One simulated minute: menus, spawning, countdowns, matches, results, reloads.
    for (int i = 0; i < 3600; ++i) matchFrames += game.Frame() ? 1 : 0;
    frames += 3600;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["match_s_per_s"] =
      benchmark::Counter(static_cast<double>(matchFrames) * kFrame, benchmark::Counter::kIsRate);
  engine::Debug::SetSink(noLog);
}
BENCHMARK(BM_AutoplayMatches)->Arg(1)->Arg(5)->Arg(7)->Arg(13)->Iterations(5)->Unit(benchmark::kMillisecond);

// [SECTION] Raw Bullet with the same bodies and rays

struct RawMatchWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  engine::MeshData disc = engine::ShapeMeshes::Disc(12.f, 64, 0.5f);
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> triggers, pushers;
  double time = 0, fixed = 0;

  RawMatchWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(disc.triangleCount()), reinterpret_cast<int*>(disc.indices.data()), 12,
        static_cast<int>(disc.vertices.size()), reinterpret_cast<btScalar*>(disc.vertices.data()), 12);
    mesh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    auto stage = std::make_unique<btCollisionObject>();
    stage->setCollisionShape(mesh.get());
    stage->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(stage.get(), 1 << 9, -1);
    objects.push_back(std::move(stage));
    for (int i = 0; i < 5; ++i) {
      shapes.emplace_back(new btBoxShape(btVector3(0.4f, 0.4f, 0.4f)));
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1.5f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.5f, nullptr, shapes.back().get(), inertia);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(std::cos(i * 1.3f) * 5.f, 0.45f, std::sin(i * 1.3f) * 5.f));
      auto body = std::make_unique<btRigidBody>(info);
      world.addRigidBody(body.get(), 1 << 11, -1);
      objects.push_back(std::move(body));
    }
    for (int i = 0; i < 12; ++i) {
      for (int solid = 0; solid < 2; ++solid) {
        shapes.emplace_back(new btSphereShape(solid ? 0.45f : 0.5f));
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shapes.back().get());
        info.m_startWorldTransform.setIdentity();
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), 1 << 12, -1);
        (solid ? pushers : triggers).push_back(body.get());
        objects.push_back(std::move(body));
      }
    }
  }
  ~RawMatchWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btVector3 BallAt(int i) const {
    float a = static_cast<float>(time) * (0.4f + 0.03f * static_cast<float>(i)) + static_cast<float>(i);
    float r = 2.f + 0.7f * static_cast<float>(i % 9);
    return btVector3(std::cos(a) * r, 0.65f, std::sin(a) * r);  // the colliders sit above the floor
  }
  /// One 60 fps frame: move the balls, the 0.02 s steps that fall due, and the ground rays a
  /// frame casts (each bot: look-ahead and floor; the player: floor; a prop check now and then).
  void Frame() {
    time += kFrame;
    for (int i = 0; i < 12; ++i) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(BallAt(i));
      triggers[static_cast<size_t>(i)]->setWorldTransform(t);
      pushers[static_cast<size_t>(i)]->setWorldTransform(t);
    }
    while (fixed + 0.02 <= time) {
      world.stepSimulation(0.02f, 0, 0.02f);
      fixed += 0.02;
    }
    int hits = 0;
    for (int i = 0; i < 25; ++i) {
      btVector3 from = BallAt(i % 12) + btVector3(i >= 12 ? 1.5f : 0.f, 0, 0);
      btVector3 to = from - btVector3(0, 1, 0);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = 1 << 9;
      world.rayTest(from, to, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
};

void BM_RawBulletSameBodies(benchmark::State& state) {
  RawMatchWorld w;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3600; ++i) w.Frame();
    frames += 3600;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawBulletSameBodies)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
