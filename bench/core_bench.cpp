// Engine core costs: routine scheduling and transform hierarchies.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Owner : public Component {};

Routine CorForever(int* counter) {
  while (true) {
    ++*counter;
    co_await WaitFrame{};
  }
}

// One frame's resumption of N live routines that each wait a frame.
void BM_RoutinesOneFrame(benchmark::State& state) {
  Engine engine;
  Owner* owner = engine.CreateGameObject("o")->AddComponent<Owner>();
  int counter = 0;
  for (int i = 0; i < state.range(0); ++i) owner->StartRoutine(CorForever(&counter));
  for (auto _ : state) engine.Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_RoutinesOneFrame)->Arg(10000);

// Moves the root of a 1,000-transform hierarchy (10 chains of 100) and reads every world position.
void BM_TransformHierarchyUpdate(benchmark::State& state) {
  Engine engine;
  GameObject* root = engine.CreateGameObject("root");
  std::vector<Transform*> all;
  for (int c = 0; c < 10; ++c) {
    Transform* parent = root->transform();
    for (int d = 0; d < 100; ++d) {
      GameObject* go = engine.CreateGameObject("n", parent);
      go->transform()->localPosition({0.1f, 0.f, 0.2f});
      go->transform()->localRotation(math::Euler(0, 3, 0));
      parent = go->transform();
      all.push_back(parent);
    }
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    root->transform()->position({x, 0, 0});
    Vector3 sum(0.f);
    for (Transform* t : all) sum += t->position();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_TransformHierarchyUpdate);

}  // namespace

BENCHMARK_MAIN();
