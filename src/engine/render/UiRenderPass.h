// UiRenderPass: draws the UI's canvases over the 3D picture, once per frame after the Renderer.
//
// The pass knows nothing of widgets: a provider (the UI toolkit sets it, see RegisterUIComponents)
// fills a UiDrawList with quads in screen pixels (Input's screen, origin bottom-left), back to
// front. The pass turns them into triangles in one vertex buffer and draws them in as few calls
// as the painter's order allows (UiBatcher), with alpha blending, no depth test and no scissor. Add it with engine.AddSystem<UiRenderPass>()
// after the Renderer exists so its Render() runs after the Renderer's. Without a GL context
// (headless runs) it asks for nothing and draws nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/UiBatcher.h"

namespace engine {

class Texture2D;
class RenderTexture;

/// One textured quad with free corners (rotated widgets, radial fills): corners in order around
/// the quad, positions in screen pixels, uv (0,0) at the picture's bottom-left.
struct UiQuad {
  Vector2 pos[4];
  Vector2 uv[4];
  Color color = Color::White();
  Texture2D* texture = nullptr;          // null: plain colour
  RenderTexture* renderTexture = nullptr;  // takes the place of `texture` when set
};

/// What the provider hands the pass for one frame. Textures named by quads must stay alive until
/// the pass returns (the UI keeps them owned by its widgets and font atlases).
struct UiDrawList {
  std::vector<UiQuad> quads;
  void Clear() { quads.clear(); }
};

struct UiRenderStats {
  int quads = 0;
  int drawCalls = 0;  // (with the renderer's null draws: that would have been issued)
  double submitMs = 0.0;     // wall time of Render(), the provider's draw list included
  double submitCpuMs = 0.0;  // this thread's CPU time of it
};

class UiRenderPass : public EngineSystem {
 public:
  using Provider = std::function<void(Engine&, UiDrawList&)>;

  explicit UiRenderPass(Engine& engine);
  ~UiRenderPass() override;

  /// The provider every pass uses unless given its own (set once by the UI toolkit).
  static void SetDefaultProvider(Provider provider);
  /// This pass's own provider (null: the default one).
  void SetProvider(Provider provider) { m_Provider = std::move(provider); }

  void Render() override;

  /// Batching (on by default): a quad joins an earlier draw call of its picture when it
  /// overlaps nothing drawn in between, and flat fills join any. Off: a draw call per run of
  /// quads in a row with the same picture. The pixels are the same; benchmarks compare the two.
  void SetBatching(bool on) { m_Batching = on; }

  const UiRenderStats& stats() const { return m_Stats; }
  /// The current engine's pass, or null.
  static UiRenderPass* Current();
  /// True when `engine`'s frames draw the UI (a pass and a GL context): what only shows on
  /// screen need not be worked out otherwise.
  static bool Draws(Engine& engine);

  struct Gl;

 private:
  void Draw(const UiDrawList& list);

  Engine& m_Engine;
  Provider m_Provider;
  UiDrawList m_List;
  UiRenderStats m_Stats;
  UiBatcher m_Batcher;
  bool m_Batching = true;
  std::unique_ptr<Gl> m_Gl;
};

}  // namespace engine
