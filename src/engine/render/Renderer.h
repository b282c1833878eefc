// Renderer: draws the scene with OpenGL once per frame, in the engine's render step.
//
// Forward shading: one directional light plus ambient, a sky gradient behind everything, blob
// shadows under objects that cast them, opaque objects first (static ones batched into few draw
// calls), then transparent ones back to front, additive particles, trails as ribbons and sprites
// as quads. Cameras draw in depth order, each seeing only its culling mask's layers, into the
// screen or into their target RenderTexture.
//
// The renderer exists without a GL context (headless runs never give it one) and then draws
// nothing; the window driver calls InitGL once its context is current and ReleaseGL before the
// context goes. All GL work happens on the main thread with that context current.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

/// What the last frame cost (for benchmarks and tests).
struct RenderStats {
  int drawCalls = 0;      // glDraw* calls issued
  int cameras = 0;        // cameras drawn
  int objects = 0;        // mesh renderers drawn (batched ones count each)
  int64_t triangles = 0;
  double submitMs = 0.0;     // wall time spent in Render() (includes waits on the GL driver)
  double submitCpuMs = 0.0;  // this thread's CPU time spent in Render()
};

class Renderer : public EngineSystem {
 public:
  Renderer();
  ~Renderer() override;

  /// The current engine's renderer, or null.
  static Renderer* Current();

  /// Compiles the shaders and makes the GL objects; `gles` selects GLSL ES 3.00. False (logged)
  /// when the context can not run them.
  bool InitGL(bool gles);
  /// Frees every GL object (the context is still current); the renderer draws nothing after.
  void ReleaseGL();
  bool glReady() const;
  /// True when the context is OpenGL ES (the shaders were built as GLSL ES 3.00).
  bool usingGles() const;
  /// Pixels of the default framebuffer (the driver tells it on open and resize).
  void SetDrawableSize(int w, int h);
  int drawableWidth() const;
  int drawableHeight() const;
  /// Someone else bound framebuffers or textures: forget what the state cache believes.
  void InvalidateFramebufferCache();

  void Render() override;

  const RenderStats& stats() const;

  /// Reads back RGBA8 pixels of the default framebuffer's last drawn frame (bottom-up rows);
  /// empty without GL. For tests and screenshots.
  std::vector<uint8_t> ReadPixels(int x, int y, int w, int h);

  struct Impl;

 private:
  std::unique_ptr<Impl> m;
};

}  // namespace engine
