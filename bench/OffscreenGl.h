// OffscreenGl: the GL set-up the drawing benchmarks share: an input system sized to the
// picture and an offscreen window (Mesa EGL, no X server) on the benchmark's engine.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/input/Input.h"

/// The open driver, or null with the benchmark marked skipped when no GL context can be made.
/// The driver must outlive every GL call of the benchmark.
inline std::unique_ptr<engine::VideoDriver> OpenOffscreenGl(engine::Engine& e, benchmark::State& state, int width,
                                                           int height) {
  e.AddSystem<engine::Input>().SetScreenSize(width, height);
  auto driver = engine::CreateSdlVideoDriver();
  engine::VideoOptions vo;
  vo.offscreen = true;
  if (!driver->Open(e, vo)) {
    state.SkipWithError("no GL context (EGL) on this machine");
    return nullptr;
  }
  return driver;
}
