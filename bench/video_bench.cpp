// Video benchmarks: the promotion window's clip (640 x 360, 25 fps MPEG-4).
//
// BM_VideoFrameMainThread: the main thread's share of one new video frame — take the due frame
//   from the decoder's queue, swap it into the texture, upload it to GL (offscreen Mesa EGL) and
//   wait for the upload to finish (glFinish, so nothing is left for later).
// BM_VideoDecoderCpuShare: plays the clip in real time for 4 s of wall time and reports the
//   decoder thread's CPU time as a share of one core ("cpu_share").
// BM_VideoPlayMemory: what playing the clip costs in resident memory while FFmpeg is loaded for
//   it, and what stays once it is stopped and FFmpeg closed again; three plays one after
//   another (MB over the resident size before the first; "open_ms" is loading FFmpeg).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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
#include "engine/video/FFmpegLibrary.h"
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

/// Resident size of this process in MB (/proc/self/statm).
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_VideoPlayMemory(benchmark::State& state) {
  Debug::SetMinLevel(LogLevel::Warning);
  for (auto _ : state) {
    const double base = ResidentMB();
    for (int play = 1; play <= 3; ++play) {
      Engine e;
      const auto t0 = std::chrono::steady_clock::now();
      VideoPlayer* player = PlayingClip(e, state);
      if (!player) return;
      state.counters["open_ms_" + std::to_string(play)] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      for (int i = 0; i < 50; ++i) {  // two seconds of the clip, as fast as it decodes
        WaitFor([&] { return player->decoder()->NextFrameTime() >= 0; });
        player->Advance(1.0 / 25);
      }
      state.counters["playing_mb_" + std::to_string(play)] = ResidentMB() - base;
      const auto s0 = std::chrono::steady_clock::now();
      player->Stop();
      state.counters["stop_ms_" + std::to_string(play)] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
      state.counters["after_mb_" + std::to_string(play)] = ResidentMB() - base;
    }
  }
}
BENCHMARK(BM_VideoPlayMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
