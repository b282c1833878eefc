// Audio per-frame cost: 64 sources playing, advanced by the audio engine and cleaned up by the
// game's sound manager, as in a busy match.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "audio/AudioSystem.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

/// The audio engine alone: advance every source one frame and hand parameters to the mixer.
/// Argument 1: open the default device (OpenAL Soft) instead of the silent backend.
void BM_AudioEngineFrame(benchmark::State& state) {
  engine::Engine e;
  auto& res = e.AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
  const bool device = state.range(1) != 0;
  auto& audio = e.AddSystem<engine::AudioEngine>(
      res, device ? engine::AudioBackendChoice::Auto : engine::AudioBackendChoice::Silent);
  if (device && !audio.hasDevice()) {
    state.SkipWithError("no audio device");
    return;
  }
  engine::AudioClipPtr clip = audio.LoadClip("Audio/Game/Learning 12s LOOP");
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = e.CreateGameObject("src")->AddComponent<engine::AudioSource>();
    s->clip(clip);
    s->loop(true);
    s->spatialBlend(1.f);
    s->transform()->position({float(i), 0.f, 5.f});
    s->Play();
  }
  for (auto _ : state) {
    audio.Advance(kFrame);
    audio.Sync();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioEngineFrame)->Args({64, 0})->Args({64, 1});

/// The game's update on top: 64 looping game sounds and the music, AudioSystem.DoUpdate each
/// frame (listener follow, clean-up pass, music fade) after the engine's advance.
void BM_AudioSystemFrame(benchmark::State& state) {
  engine::Engine e;
  auto& res = e.AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
  auto& audio = e.AddSystem<engine::AudioEngine>(res, engine::AudioBackendChoice::Silent);
  AudioSystem& sys = AudioSystem::instance();
  sys.DoInit();
  engine::GameObject* cam = e.CreateGameObject("Camera");
  sys.AttachListener(cam->transform());
  sys.pBGMusic().Play("bgm_dojo");
  for (int i = 0; i < state.range(0); ++i) {
    SoundParam p(SoundContent("Learning 12s LOOP", ESoundType::Game));
    p.mLoop = true;
    p.mAutoDestroy = true;
    p.mGroup = "bench";
    auto s = sys.pSound().PlaySound(p);
    if (s) s->SetPosition(float(i), 0.f, 3.f);
  }
  for (auto _ : state) {
    audio.Advance(kFrame);
    sys.DoUpdate(kFrame);
    audio.Sync();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  sys.DoTerminate();
  engine::ResetRegistry::RunAll();
}
BENCHMARK(BM_AudioSystemFrame)->Arg(64);

}  // namespace
BENCHMARK_MAIN();
