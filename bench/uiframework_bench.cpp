// UI framework benchmarks: one frame of a busy page on the page system — tweens stepping, the
// frame's hit test of a finger on the screen, the layout pass and the UI draw list — headless,
// on one core. Also the draw calls of the real main page's template (texture changes in its
// draw list, which is what the UI render pass turns into one draw each).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "ui/UIFrameworkComponents.h"
#include "ui/UISystem.h"

using Json = nlohmann::json;

namespace {

class BenchPage : public UIPageCore {
 public:
  static constexpr const char* kPageName = "BenchPage";
};
class UIPMain : public UIPageCore {  // the real template, without the game behind it
 public:
  static constexpr const char* kPageName = "UIPMain";
};

struct Rig {
  Rig() {
    engine::ResetRegistry::RunAll();
    engine::RegisterUIComponents();
    RegisterUIFrameworkComponents();
    input = &eng.AddSystem<engine::Input>();
    input->SetScreenSize(720, 1280);
    eng.AddSystem<engine::EventSystem>(eng);
    auto& res = eng.AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
    eng.AddSystem<engine::Templates>(res);
    UISystem::instance().DoInit();
  }
  ~Rig() { engine::ResetRegistry::RunAll(); }
  /// Counts the draws the UI pass makes for the list: one per run of quads on one texture.
  static int DrawCalls(const engine::UiDrawList& list) {
    int calls = 0;
    const void* current = nullptr;
    bool first = true;
    for (const engine::UiQuad& q : list.quads) {
      const void* tex = q.renderTexture ? static_cast<const void*>(q.renderTexture) : q.texture;
      if (first || tex != current) ++calls;
      current = tex;
      first = false;
    }
    return calls;
  }
  engine::Engine eng;
  engine::Input* input = nullptr;
};

/// `rows` rows of 4 widgets (a background image, a label, a button image with a price label):
/// 50 rows are 200 widgets. The first `pulsing` rows pulse with a scale and an alpha tween
/// (ping-pong): 10 rows are 20 running tweens.
Json BigPage(int rows, int pulsing) {
  Json children = Json::array();
  for (int i = 0; i < rows; ++i) {
    float y = 560.f - 23.f * static_cast<float>(i);
    Json comps = Json::array({{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {680, 22}}},
                              {{"type", "Image"}, {"color", {0.2, 0.3, 0.5, 1}}}});
    if (i < pulsing) {
      comps.push_back({{"type", "UITweenScale"}, {"from", {1, 1, 1}}, {"to", {1.05, 1.05, 1}}, {"duration", 0.7},
                       {"style", "PingPong"}});
      comps.push_back({{"type", "UITweenAlpha"}, {"from", 1}, {"to", 0.6}, {"duration", 0.9}, {"style", "PingPong"}});
    }
    Json label = {{"name", "Name"},
                  {"components", Json::array({{{"type", "RectTransform"}, {"anchoredPosition", {-120, 0}}, {"sizeDelta", {360, 20}}},
                                              {{"type", "Text"}, {"text", "Row " + std::to_string(i)}, {"fontSize", 16},
                                               {"raycastTarget", false}}})}};
    Json price = {{"name", "Price"},
                  {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {120, 20}}},
                                              {{"type", "Text"}, {"text", std::to_string(100 * (i + 1))}, {"fontSize", 16},
                                               {"alignment", "MiddleCenter"}, {"raycastTarget", false}}})}};
    Json btn = {{"name", "Btn"},
                {"components", Json::array({{{"type", "RectTransform"}, {"anchoredPosition", {250, 0}}, {"sizeDelta", {130, 20}}},
                                            {{"type", "Image"}, {"color", {0.2, 0.8, 0.3, 1}}},
                                            {{"type", "Button"}}})},
                {"children", Json::array({price})}};
    children.push_back({{"name", "Row" + std::to_string(i)}, {"components", comps}, {"children", Json::array({label, btn})}});
  }
  return {{"name", "BenchPage"},
          {"components", Json::array({{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                      {{"type", "UIPageInterface"}}})},
          {"children", children}};
}

/// One frame: engine step (tweens; the event system hit-tests the finger and lays out once),
/// the UI system's tick, then the layout pass and draw list the render pass would get.
void BM_PageFrame(benchmark::State& state) {
  Rig rig;
  BenchPage* page = UISystem::instance().CreateAndGetUIPageFromTemplate<BenchPage>(BigPage(50, 10));
  page->Show();
  engine::UiDrawList list;
  rig.eng.Frame(1.f / 60.f);
  bool down = false;
  for (auto _ : state) {
    // A finger held on the screen, moving: the frame's hit test runs every frame.
    down = !down;
    rig.input->FeedTouch(1, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, {360.f, 640.f});
    rig.eng.Frame(1.f / 60.f);
    UISystem::Update(1.f / 60.f);
    list.Clear();
    engine::BuildUiDrawList(rig.eng, list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
  state.counters["drawCalls"] = Rig::DrawCalls(list);
}
BENCHMARK(BM_PageFrame)->Unit(benchmark::kMicrosecond);

/// The main page's template as the game shows it before (0) and during (1) a match.
void BM_MainPageDrawList(benchmark::State& state) {
  Rig rig;
  UIPMain* page = UISystem::instance().CreateAndGetUIPage<UIPMain>("UIPage/");
  page->Show();
  // Argument 0, before a match: the menu group; 1, during one: the counters and the countdown.
  bool inMatch = state.range(0) == 1;
  if (auto* t = page->transform()->Find("Panel")) t->gameObject()->SetActive(!inMatch);
  if (auto* t = page->transform()->Find("Panel2")) t->gameObject()->SetActive(inMatch);
  if (auto* t = page->transform()->Find("ImgCountdown")) t->gameObject()->SetActive(inMatch);
  // The game fills the labels from the text table: give every text something to draw.
  for (engine::Text* t : page->GetComponentsInChildren<engine::Text>()) {
    if (t->text().empty()) t->text("Tap to start 1234");
  }
  engine::UiDrawList list;
  rig.eng.Frame(1.f / 60.f);
  for (auto _ : state) {
    list.Clear();
    engine::BuildUiDrawList(rig.eng, list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
  state.counters["drawCalls"] = Rig::DrawCalls(list);
}
BENCHMARK(BM_MainPageDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
