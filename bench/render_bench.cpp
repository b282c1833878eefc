// Renderer benchmarks, offscreen at 1280 x 720.
//
// BM_AutoplayMatch: the real game — stage content, bots, props and effects — with the simulated
// player, through the host's own frame loop (built when the game's folders are).
// BM_SyntheticArena: a scene of the same shape built here, for the renderer alone: a batched
// stage floor with a rim and 60 static decorations, 12 lit balls that cast blob shadows and
// leave trails, 8 props, two looping particle effects, a sky backdrop and a camera of field of
// view 50 looking down on the stage.
// Each iteration is one frame. Counters: game update and render submission time per frame
// (submission also as CPU time), draw calls, present time, and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "OffscreenGl.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/UiRenderPass.h"

#ifdef SUMOROLL_HAVE_GAME
#include <filesystem>
#include <string>

#include "app/AutoPlayer.h"
#include "app/GameBoot.h"
#include "engine/host/Host.h"
#endif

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

double PeakRssMb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_SyntheticArena(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Warning);
  Engine e;
  auto driver = OpenOffscreenGl(e, state, 1280, 720);
  if (!driver) return;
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
  state.counters["peak_rss_mb"] = PeakRssMb();
  driver->Close();
}
BENCHMARK(BM_SyntheticArena)->Unit(benchmark::kMillisecond)->MinTime(3.0);

#ifdef SUMOROLL_HAVE_GAME
// The host's window driver wrapped so the frame can be split. PumpEvents .. Present is the
// engine frame (game update + render submission, timed as wall and as this thread's CPU
// time); at Present the renderer first waits for the GL driver to finish the frame (what the
// software rasteriser still had to do after the submission), then the driver presents.
struct FrameClock {
  std::chrono::steady_clock::time_point pumped;
  double pumpedCpuMs = 0;
  double frameMs = 0, frameCpuMs = 0, finishMs = 0, presentMs = 0;
};
FrameClock g_Clock;

class TimedDriver final : public VideoDriver {
 public:
  TimedDriver() : m_Inner(CreateSdlVideoDriver()) {}
  bool Open(Engine& e, const VideoOptions& o) override {
    m_Engine = &e;
    return m_Inner->Open(e, o);
  }
  void PumpEvents(Engine& e) override {
    m_Inner->PumpEvents(e);
    g_Clock.pumped = std::chrono::steady_clock::now();
    g_Clock.pumpedCpuMs = ThreadCpuMs();
  }
  void Present() override {
    auto t = std::chrono::steady_clock::now();
    g_Clock.frameMs = std::chrono::duration<double, std::milli>(t - g_Clock.pumped).count();
    g_Clock.frameCpuMs = ThreadCpuMs() - g_Clock.pumpedCpuMs;
    if (Renderer* r = m_Engine ? m_Engine->system<Renderer>() : nullptr) r->Finish();
    auto f = std::chrono::steady_clock::now();
    g_Clock.finishMs = std::chrono::duration<double, std::milli>(f - t).count();
    m_Inner->Present();
    g_Clock.presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f).count();
  }
  bool SaveScreenshot(const std::string& path) override { return m_Inner->SaveScreenshot(path); }
  void Close() override { m_Inner->Close(); }

 private:
  std::unique_ptr<VideoDriver> m_Inner;
  Engine* m_Engine = nullptr;
};
std::unique_ptr<VideoDriver> CreateTimedDriver() { return std::make_unique<TimedDriver>(); }

// models:1/ui:1 draws as the game does; models:0 without model batching (each part of a model its
// own draw call at full detail), ui:0 without UI batching (a draw call per run of UI quads in a
// row with the same picture): the same match in the same run for the comparison.
// Every other frame is a null-draw frame (everything submitted but the draw calls), counted
// apart as null_*: the difference to the drawn frames of the same run is the GL driver's own
// drawing work (llvmpipe shades vertices and bins triangles on the submitting thread). Drawing
// never feeds back into the match, so play is the same either way.
void BM_AutoplayMatch(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Error);
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("sumoroll_render_bench_" + std::to_string(::getpid()));
  fs::remove_all(data);
  // Each run starts from a fresh engine registry (a second game in one process would otherwise
  // inherit the first one's shared state and play a different match).
  ResetRegistry::RunAll();
  Host host;
  host.SetVideoDriverFactory(&CreateTimedDriver);
  AddGameOptions(host);
  std::vector<std::string> args = {"render_bench", "--offscreen", "--seed", "7", "--size", "1280x720",
                                   "--data-dir", data.string(), "--assets", SUMOROLL_ASSET_DIR};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  if (host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "render_bench", "") >= 0 || !host.Boot()) {
    state.SkipWithError("the game could not boot offscreen");
    return;
  }
  Engine& e = host.engine();
  if (!AddGameSystems(e, true)) {
    state.SkipWithError("the game's systems could not start");
    return;
  }
  CreateRoot(e);
  AutoPlayer player(e);
  host.afterFrame = [&player] { player.Step(); };
  // Menu, bots joining, countdown: about five seconds into the stage the match is on; a match
  // with the simulated player lasts about half a minute, so the 20 s measured are in play.
  for (int i = 0; i < 300; ++i) host.Frame();
  Renderer& renderer = *e.system<Renderer>();
  UiRenderPass* uiPass = e.system<UiRenderPass>();
  renderer.SetModelBatching(state.range(0) == 1);
  if (uiPass) uiPass->SetBatching(state.range(1) == 1);
  struct Sum {
    double updateMs = 0, updateCpuMs = 0, submitMs = 0, submitCpuMs = 0, uiSubmitCpuMs = 0, finishMs = 0, presentMs = 0;
    int64_t drawCalls = 0, overlayDrawCalls = 0, uiDrawCalls = 0, stateChanges = 0, uniforms = 0, objects = 0, triangles = 0,
            merges = 0;
    int64_t maxDrawCalls = 0, frames = 0;
  } sums[2];  // normal frames, null-draw frames
  int64_t frame = 0;
  for (auto _ : state) {
    const bool null = (frame++ & 1) == 1;
    renderer.SetNullDraws(null);
    host.Frame();
    Sum& sum = sums[null ? 1 : 0];
    const RenderStats& st = renderer.stats();
    UiRenderStats ui = uiPass ? uiPass->stats() : UiRenderStats{};
    sum.updateMs += g_Clock.frameMs - st.submitMs - ui.submitMs;
    sum.updateCpuMs += g_Clock.frameCpuMs - st.submitCpuMs - ui.submitCpuMs;
    sum.submitMs += st.submitMs + ui.submitMs;
    sum.submitCpuMs += st.submitCpuMs + ui.submitCpuMs;
    sum.uiSubmitCpuMs += ui.submitCpuMs;
    sum.uiDrawCalls += ui.drawCalls;
    sum.finishMs += g_Clock.finishMs;
    sum.presentMs += g_Clock.presentMs;
    sum.drawCalls += st.drawCalls + ui.drawCalls;
    sum.overlayDrawCalls += st.overlayDrawCalls;
    sum.stateChanges += st.stateChanges;
    sum.uniforms += st.uniformUploads;
    sum.objects += st.objects;
    sum.triangles += st.triangles;
    sum.merges += st.merges;
    sum.maxDrawCalls = std::max<int64_t>(sum.maxDrawCalls, st.drawCalls + ui.drawCalls);
    ++sum.frames;
  }
  host.afterFrame = nullptr;
  renderer.SetNullDraws(false);
  if (sums[0].frames > 0) {
    const Sum& sum = sums[0];
    auto n = static_cast<double>(sum.frames);
    auto per = [n](auto v) { return static_cast<double>(v) / n; };
    state.counters["update_ms"] = per(sum.updateMs);
    state.counters["update_cpu_ms"] = per(sum.updateCpuMs);
    state.counters["submit_ms"] = per(sum.submitMs);
    state.counters["submit_cpu_ms"] = per(sum.submitCpuMs);
    state.counters["game_cpu_ms"] = per(sum.updateCpuMs + sum.submitCpuMs);
    state.counters["finish_ms"] = per(sum.finishMs);
    state.counters["present_ms"] = per(sum.presentMs);
    state.counters["draw_calls"] = per(sum.drawCalls);
    state.counters["draw_calls_max"] = static_cast<double>(sum.maxDrawCalls);
    state.counters["ui_draw_calls"] = per(sum.uiDrawCalls + sum.overlayDrawCalls);
    state.counters["ui_submit_cpu_ms"] = per(sum.uiSubmitCpuMs);
    state.counters["state_changes"] = per(sum.stateChanges);
    state.counters["uniforms"] = per(sum.uniforms);
    state.counters["objects"] = per(sum.objects);
    state.counters["triangles"] = per(sum.triangles);
    state.counters["merges"] = per(sum.merges);
  }
  if (sums[1].frames > 0) {
    // The same match, every other frame: what the frame costs without the driver's drawing.
    const Sum& sum = sums[1];
    auto n = static_cast<double>(sum.frames);
    state.counters["null_submit_ms"] = sum.submitMs / n;
    state.counters["null_submit_cpu_ms"] = sum.submitCpuMs / n;
    state.counters["null_game_cpu_ms"] = (sum.updateCpuMs + sum.submitCpuMs) / n;
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
  fs::remove_all(data);
}
BENCHMARK(BM_AutoplayMatch)
    ->ArgNames({"models", "ui"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);
#endif

}  // namespace

BENCHMARK_MAIN();
