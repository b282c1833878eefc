// Video benchmarks: the promotion window's clip (640 x 360, 25 fps MPEG-4).
//
// BM_VideoFrameMainThread: the main thread's share of one new video frame — take the due frame
//   from the decoder's queue, swap it into the texture, upload it to GL (offscreen Mesa EGL) and
//   wait for the upload to finish (glFinish, so nothing is left for later).
// BM_VideoDecoderCpuShare: plays the clip in real time for 4 s of wall time and reports the
//   decoder thread's CPU time as a share of one core ("cpu_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "OffscreenGl.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

const std::string kClip = std::string(SUMOROLL_ASSET_DIR) + "/StreamingAssets/promo_stackup.mp4";

bool WaitFor(const std::function<bool()>& cond, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

/// The clip opened on a new object of `e`, looping and playing; null (benchmark skipped) when it
/// does not open within 10 s.
VideoPlayer* PlayingClip(Engine& e, benchmark::State& state) {
  auto* player = e.CreateGameObject("video")->AddComponent<VideoPlayer>();
  player->url(kClip);
  player->isLooping(true);
  player->Prepare();
  if (!WaitFor([&] { return player->isPrepared(); })) {
    state.SkipWithError("the clip did not open");
    return nullptr;
  }
  player->Play();
  return player;
}

void BM_VideoFrameMainThread(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Warning);
  Engine e;
  auto driver = OpenOffscreenGl(e, state, 640, 360);
  if (!driver) return;
  VideoPlayer* player = PlayingClip(e, state);
  if (!player) return;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WaitFor([&] { return player->decoder()->NextFrameTime() >= 0; });  // the worker's part
    state.ResumeTiming();
    player->Advance(1.0 / 25);
    if (player->texture()) player->texture()->Bind();
    glFinish();
    ++frames;
  }
  state.counters["frames_shown"] = static_cast<double>(player->framesShown());
  state.counters["frames_shown_share"] = static_cast<double>(player->framesShown()) / static_cast<double>(frames);
}
BENCHMARK(BM_VideoFrameMainThread)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_VideoDecoderCpuShare(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Warning);
  for (auto _ : state) {
    Engine e;
    VideoPlayer* player = PlayingClip(e, state);
    if (!player) return;
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      const auto now = std::chrono::steady_clock::now();
      player->Advance(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_share"] = player->decoder()->workerCpuSeconds() / wall;
    state.counters["frames_shown"] = static_cast<double>(player->framesShown());
    player->Stop();
  }
}
BENCHMARK(BM_VideoDecoderCpuShare)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
