// Renderer benchmark: a 12-ball arena drawn offscreen at 1280 x 720.
//
// Until the match's own stage content is available to this program, the scene is built here to
// the same shape: a batched stage floor with a rim and 60 static decorations, 12 lit balls that
// cast blob shadows and leave trails, 8 props, two looping particle effects, a sky backdrop and
// the match camera (field of view 50, looking down on the stage). Each iteration is one frame:
// the balls move (game update), the engine frame runs (the renderer submits inside it), and the
// frame is presented. Counters: update and submission CPU time per frame, draw calls, and the
// process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlVideoDriver.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

/// Rolls the balls around the stage (stands in for the match's per-frame work).
class Roller : public Component {
 public:
  float phase = 0.f;
  void Update() override {
    phase += engine().time().deltaTime() * 0.7f;
    float r = 3.f + std::sin(phase * 1.3f) * 2.f;
    transform()->position({r * std::cos(phase), 0.5f, r * std::sin(phase)});
    transform()->Rotate({0.f, 0.f, 4.f});
  }
};

MeshRenderer* Shape(Engine& e, const char* mesh, Vector3 pos, Color c, PrimitiveParams p = {}, bool lit = true) {
  GameObject* go = e.CreateGameObject(mesh);
  go->transform()->position(pos);
  go->AddComponent<MeshFilter>()->SetPrimitive(mesh, p);
  auto* r = go->AddComponent<MeshRenderer>();
  auto m = Material::Default();
  m->lit = lit;
  r->sharedMaterial(m);
  r->SetColor(c);
  return r;
}

void BM_ArenaFrame(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Warning);
  Engine e;
  e.AddSystem<Input>().SetScreenSize(1280, 720);
  auto driver = CreateSdlVideoDriver();
  VideoOptions vo;
  vo.offscreen = true;
  if (!driver->Open(e, vo)) {
    state.SkipWithError("no GL context (EGL) on this machine");
    return;
  }
  Renderer& renderer = *e.system<Renderer>();

  GameObject* camGo = e.CreateGameObject("Main Camera");
  camGo->tag("MainCamera");
  camGo->transform()->position({0, 14, -11});
  camGo->transform()->LookAt({0, 0, 0.5f});
  camGo->AddComponent<Camera>()->m_FieldOfView = 50.f;
  GameObject* sun = e.CreateGameObject("Sun");
  sun->transform()->eulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  PrimitiveParams floor;
  floor.radius = 8.f;
  floor.segments = 96;
  Shape(e, "cylinder", {0, -0.25f, 0}, {0.95f, 0.85f, 0.6f}, [&] { auto p = floor; p.height = 0.5f; return p; }())->m_IsStatic = true;
  PrimitiveParams rim;
  rim.radius = 8.1f;
  rim.innerRadius = 7.6f;
  rim.segments = 96;
  Shape(e, "ring", {0, 0.01f, 0}, {0.9f, 0.4f, 0.3f}, rim)->m_IsStatic = true;
  for (int i = 0; i < 60; ++i) {
    float a = static_cast<float>(i) / 60.f * 2.f * math::kPi;
    const char* mesh = i % 3 == 0 ? "cone" : i % 3 == 1 ? "box" : "cylinder";
    Shape(e, mesh, {11.f * std::cos(a), -1.f, 11.f * std::sin(a)}, {0.3f, 0.7f, 0.4f})->m_IsStatic = true;
  }
  for (int i = 0; i < 12; ++i) {
    MeshRenderer* ball = Shape(e, "sphere", {0, 0.5f, 0}, Color(static_cast<float>(i % 4) / 4.f, 0.5f, 0.9f));
    ball->m_CastShadows = true;
    ball->gameObject()->AddComponent<Roller>()->phase = static_cast<float>(i) * 0.52f;
    auto* trail = ball->gameObject()->AddComponent<TrailRenderer>();
    trail->m_StartWidth = 0.6f;
  }
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 0.8f;
    Shape(e, i % 2 ? "torus" : "capsule", {5.f * std::cos(a), 0.4f, 5.f * std::sin(a)}, {1.f, 0.8f, 0.2f})->m_CastShadows = true;
  }
  for (int i = 0; i < 2; ++i) {
    auto* fx = e.CreateGameObject("Effect")->AddComponent<ParticleSystem>();
    fx->transform()->position({i ? 3.f : -3.f, 0.5f, 0});
    fx->m_EmissionRate = 40.f;
    fx->m_StartLifetime = {0.8f, 1.2f};
    fx->m_SizeOverLifetime = {1.f, 0.f};
  }

  for (int i = 0; i < 30; ++i) {  // warm up: trails fill, particles reach their steady count
    driver->PumpEvents(e);
    e.Frame(1.f / 60.f);
    driver->Present();
  }
  double updateMs = 0, submitMs = 0, submitCpuMs = 0, presentMs = 0;
  int64_t drawCalls = 0, frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    driver->PumpEvents(e);
    e.Frame(1.f / 60.f);
    auto t1 = std::chrono::steady_clock::now();
    driver->Present();
    auto t2 = std::chrono::steady_clock::now();
    double frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    submitMs += renderer.stats().submitMs;
    submitCpuMs += renderer.stats().submitCpuMs;
    updateMs += frameMs - renderer.stats().submitMs;
    presentMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    drawCalls += renderer.stats().drawCalls;
    ++frames;
  }
  if (frames > 0) {
    auto n = static_cast<double>(frames);
    state.counters["update_ms"] = updateMs / n;
    state.counters["submit_ms"] = submitMs / n;
    state.counters["submit_cpu_ms"] = submitCpuMs / n;
    state.counters["present_ms"] = presentMs / n;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
  }
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  driver->Close();
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
