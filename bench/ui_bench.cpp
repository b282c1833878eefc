// UI benchmarks: the per-frame cost of a busy page — the layout pass with the draw list the render
// pass gets, and the hit tests a touch costs — on a headless engine (no GL needed).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

using namespace engine;

namespace {

/// A shop-like page: a scaled canvas with a vertical list of `cells` rows, each a sliced
/// background, an icon, a two-language label with an outline and a buy button with a price.
struct Page {
  explicit Page(int cells) {
    RegisterUIComponents();
    engine.AddSystem<Input>().SetScreenSize(720, 1280);
    events = &engine.AddSystem<EventSystem>(engine);
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->m_ReferenceResolution = {720, 1200};
    scaler->m_ScreenMatchMode = ScreenMatchMode::Expand;
    GameObject* list = Rect("List", canvas, {0, 0}, {680, 100});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing(6);
    group->childControlWidth(true);
    group->childForceExpandWidth(true);
    list->AddComponent<ContentSizeFitter>()->verticalFit(FitMode::PreferredSize);
    for (int i = 0; i < cells; ++i) {
      GameObject* cell = Rect("Cell", list, {0, 0}, {680, 90});
      cell->AddComponent<Image>()->m_Color = {0.2f, 0.3f, 0.5f, 1.f};
      Rect("Icon", cell, {-280, 0}, {70, 70})->AddComponent<Image>();
      GameObject* label = Rect("Name", cell, {-40, 0}, {360, 60});
      auto* t = label->AddComponent<Text>();
      t->text("皮肤 Skin " + std::to_string(i));
      t->fontSize(28);
      t->m_Alignment = TextAnchor::MiddleLeft;
      label->AddComponent<Outline>();
      GameObject* buy = Rect("BtnBuy", cell, {250, 0}, {140, 64});
      buy->AddComponent<Image>()->m_Color = {0.2f, 0.8f, 0.3f, 1.f};
      buy->AddComponent<Button>();
      auto* price = Rect("Price", buy, {0, 0}, {130, 50})->AddComponent<Text>();
      price->text(std::to_string(100 * (i + 1)));
      price->fontSize(26);
      price->m_Alignment = TextAnchor::MiddleCenter;
      price->raycastTarget(false);
    }
    engine.Frame(1.f / 60.f);
  }
  GameObject* Rect(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = engine.CreateGameObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return go;
  }
  Engine engine;
  EventSystem* events = nullptr;
};

void BM_LayoutAndDrawList(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  UiDrawList list;
  for (auto _ : state) {
    list.Clear();
    BuildUiDrawList(page.engine, list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_LayoutAndDrawList)->Arg(12)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Page page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto hits = page.events->RaycastAll({360, 640});
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_HitTest)->Arg(12)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
