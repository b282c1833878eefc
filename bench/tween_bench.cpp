// Tweens: 10,000 active tweens advanced by one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

void BM_AdvanceTweens(benchmark::State& state) {
  Engine engine;
  auto& manager = engine.AddSystem<TweenManager>(engine);
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<size_t>(n), 0.f);
  std::vector<GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    if (i % 2 == 0) {
      // Value tweens through getter and setter, as the UI uses them.
      Tween::Float([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f + 0.001f * static_cast<float>(i))
          .SetEase(static_cast<Ease>(i % kEaseCount))
          .SetLoops(-1, LoopType::Yoyo);
    } else {
      // Transform tweens on live objects, as the match uses them.
      GameObject* go = engine.CreateGameObject("t");
      objects.push_back(go);
      Tween::Move(go->transform(), {1.f, 2.f, 3.f}, 2.f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Restart);
    }
  }
  for (auto _ : state) manager.Advance(1.f / 60.f, 1.f / 60.f);
  state.counters["tweens"] = static_cast<double>(manager.activeCount());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
