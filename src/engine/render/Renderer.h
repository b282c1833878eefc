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
#include "engine/core/Math.h"

namespace engine {

class Texture2D;
class RenderTexture;

/// A flat picture over everything the cameras drew (the UI layer): a rectangle in screen
/// pixels (Input's, origin bottom-left) with a texture part, tinted by `color`.
struct OverlayQuad {
  Vector2 min{0.f};
  Vector2 max{0.f};
  Vector2 uvMin{0.f, 0.f};  // (0, 0) is the picture's bottom-left
  Vector2 uvMax{1.f, 1.f};
  Color color = Color::White();
  std::shared_ptr<Texture2D> texture;          // null: plain colour
  std::shared_ptr<RenderTexture> renderTexture;  // takes the place of `texture` when set
};

/// What the last frame cost (for benchmarks and tests).
struct RenderStats {
  int drawCalls = 0;      // glDraw* calls issued (or, with null draws, that would have been)
  int overlayDrawCalls = 0;  // of those, the overlay's (UI)
  int stateChanges = 0;   // program, vertex array, texture, framebuffer, blend, depth, cull, offset, scissor changes
  int uniformUploads = 0;  // glUniform* calls
  int cameras = 0;        // cameras drawn
  int objects = 0;        // mesh renderers drawn (batched ones in view count each)
  int64_t triangles = 0;
  int merges = 0;  // merged meshes (static batches, models) built again this frame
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
  void EndFrame() override;

  /// Queues a quad for this frame's overlay, drawn after every camera in the order queued
  /// (quads in a row with the same texture share one draw call). Dropped at the end of the
  /// frame, drawn or not; without GL it does nothing.
  void DrawOverlay(const OverlayQuad& quad);

  const RenderStats& stats() const;

  /// Null draws (benchmarks): every frame is prepared and submitted as usual except the draw
  /// calls themselves, which are counted but not issued, so the GL driver shades and
  /// rasterises nothing. The difference to a normal frame is the driver's drawing cost.
  void SetNullDraws(bool on);
  bool nullDraws() const;
  /// Model batching (on by default): the opaque parts of a moving model drawn as one merged
  /// mesh, and small round parts with fewer segments. Benchmarks turn it off to measure it.
  void SetModelBatching(bool on);
  /// Waits until the GL driver has drawn everything submitted so far (glFinish): benchmarks use
  /// it to tell the submission from the rasteriser finishing the frame.
  void Finish();

  /// Reads back RGBA8 pixels of the default framebuffer's last drawn frame (bottom-up rows);
  /// empty without GL. For tests and screenshots.
  std::vector<uint8_t> ReadPixels(int x, int y, int w, int h);

  struct Impl;

 private:
  std::unique_ptr<Impl> m;
};

}  // namespace engine
