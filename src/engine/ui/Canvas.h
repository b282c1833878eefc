// Canvas, CanvasScaler, CanvasGroup: where UI lives on screen, how big it is, and group fades.
//
// A root Canvas is a screen-space overlay: its rect covers the whole screen (Input's size) in
// canvas units, which are screen pixels divided by its scale factor (from a CanvasScaler on the
// same object, else 1). Canvases draw in sortingOrder (higher on top; ties in the order they were
// enabled); inside a canvas, objects draw in hierarchy order (later siblings on top). A nested
// Canvas with overrideSorting draws as a canvas of its own sortingOrder.
// A CanvasGroup fades its subtree (alpha multiplies down the chain) and can make it
// non-interactable or transparent to pointers, unless a group below says ignoreParentGroups.
// Main thread only.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/ui/HitTestVersion.h"

namespace engine {

class RectTransform;
class Graphic;
class CanvasGroup;
class Input;

/// How a root canvas is placed. Both cover the screen and draw over the 3D picture: the camera
/// form's camera sees only the UI layer, so drawing it last gives the same picture.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

/// While one is alive (the layout pass, the draw list, a hit test), each canvas works out its scale
/// factor once and graphics take their group alpha from the walk that found them. Nothing may
/// change canvases, scalers or groups inside one.
class UiPassScope {
 public:
  UiPassScope();
  ~UiPassScope();
  UiPassScope(const UiPassScope&) = delete;
  UiPassScope& operator=(const UiPassScope&) = delete;
  /// The current pass's number, or 0 outside any pass.
  static uint64_t Current();
};

class Canvas : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// Screen size this canvas fills (Input's, looked up once).
  Vector2 screenSize() const;

  /// True when no enabled Canvas is above this one. A canvas counts once it has been enabled on
  /// an active object.
  bool isRootCanvas() const;
  /// The top-most canvas of this one's chain (itself when root).
  Canvas* rootCanvas() const;
  /// Screen pixels per canvas unit of the root canvas (>0).
  float scaleFactor() const;
  /// The order this canvas draws in among the others.
  int sortingOrder() const { return m_SortingOrder; }
  void sortingOrder(int v) { HitTestVersion::Assign(m_SortingOrder, v); }
  /// A nested canvas that draws as a canvas of its own sortingOrder.
  bool overrideSorting() const { return m_OverrideSorting; }
  void overrideSorting(bool v) { HitTestVersion::Assign(m_OverrideSorting, v); }
  /// True when this canvas draws as its own layer (root, or nested with overrideSorting).
  bool drawsOwnLayer() const { return isRootCanvas() || m_OverrideSorting; }
  RectTransform* rectTransform() const;
  /// Screen size the canvases fill (Input's, 1280x720 without Input).
  static Vector2 ScreenSize(Engine& engine);

  /// Graphics this canvas draws (active and enabled), back to front; nested canvases that draw
  /// their own layer are left out. Inside a UiPassScope each graphic also learns its group alpha.
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  /// The graphics of GraphicsInDrawOrder that can take a pointer (raycast targets whose groups
  /// block raycasts), in the same order, into `out` (cleared first). Nothing else is worked out.
  void RaycastTargetsInDrawOrder(std::vector<Graphic*>& out) const;
  /// Enabled canvases of `engine` that draw their own layer, front-most last (draw order).
  static std::vector<Canvas*> DrawOrder(Engine& engine);
  /// Applies rect layout, layout groups and size fitters of every enabled root canvas whose
  /// layout may have changed: one that has had no pass since the engine's UI structure version,
  /// the layout inputs' version (LayoutVersion), the screen size or its scale changed. A pass
  /// that itself changed something is run again next time, until one changes nothing, so the
  /// result is the one a pass every frame gives.
  static void ForceUpdateCanvases(Engine& engine);
  /// Moves whenever ForceUpdateCanvases lays a canvas out or finds a root canvas's screen size
  /// or scale changed: with the versions a layout pass reads, it tells a kept hit test whether
  /// the canvases' sizes still hold.
  static uint64_t LaidOutVersion();

  RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
  /// Carried for pages that ask for it; glyph quads are placed on whole pixels either way.
  bool m_PixelPerfect = false;
  /// Enable order for ties (set in OnEnable).
  uint64_t m_EnableSerial = 0;

 private:
  /// One step of the walk GraphicsInDrawOrder makes, kept while the hierarchy keeps its shape.
  struct WalkStep {
    enum class Kind : uint8_t { Enter, Group, Draw, Nested, Leave } kind;
    void* what = nullptr;  // CanvasGroup, Graphic or nested Canvas
    uint32_t skipTo = 0;   // Nested: the step after the object's Leave
  };
  void RecordWalk(const GameObject* go) const;
  /// The rect's own canvas, counted as a change of every canvas chain.
  static void SetOwnCanvas(RectTransform& rt, Canvas* canvas);
  /// Works out isRootCanvas and rootCanvas again when the hierarchy or a rect's own canvas
  /// changed since they were last worked out.
  void KeepChainCurrent() const;
  struct Chain {
    uint64_t structure = 0, owners = 0;  // 0: never worked out
    bool isRoot = true;
    Canvas* root = nullptr;
  };
  mutable Chain m_Chain;
  /// The transform as a rect transform, or null (remembered per transform and type).
  RectTransform* OwnRect() const;
  mutable const Transform* m_RectSeen = nullptr;
  mutable const std::type_info* m_RectType = nullptr;
  mutable RectTransform* m_Rect = nullptr;
  /// Records the walk again when the UI's structure changed since it was made.
  void KeepWalkCurrent() const;
  float ComputeScaleFactor() const;
  int m_SortingOrder = 0;
  bool m_OverrideSorting = false;
  mutable std::vector<WalkStep> m_Walk;
  mutable std::vector<Graphic*> m_RecordGraphics;  // RecordWalk's, kept for its capacity
  mutable std::vector<bool> m_BlocksStack;  // RaycastTargetsInDrawOrder's, kept for its capacity
  mutable uint64_t m_WalkVersion = 0;  // the engine's UI structure version m_Walk was made at
  /// What the last layout pass of this (root) canvas saw; 0 versions: none yet.
  struct LaidOut {
    uint64_t layout = 0, structure = 0;
    Vector2 screen{0.f};
    float scale = 0.f;
    bool operator==(const LaidOut&) const = default;
  } m_LaidOut;
  mutable Input* m_Input = nullptr;
  mutable float m_PassScale = 1.f;
  mutable uint64_t m_PassSerial = 0;
};

/// Pointer hit tests of a canvas: on unless the canvas has this component switched off.
class GraphicRaycaster : public Component {
 public:
  /// False when `canvas` (its own layer) takes no pointer hits.
  static bool CanvasTakesHits(const Canvas& canvas);
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
 public:
  /// Scale factor for a screen of `screen` pixels.
  float ComputeScale(Vector2 screen) const;

  ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
  float m_ScaleFactor = 1.f;                      // ConstantPixelSize
  Vector2 m_ReferenceResolution{800.f, 600.f};    // ScaleWithScreenSize
  ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float m_MatchWidthOrHeight = 0.f;               // 0 = match width, 1 = match height
};

class CanvasGroup : public Component {
 public:
  float alpha() const { return m_Alpha; }
  void alpha(float v) { m_Alpha = v; }
  bool interactable() const { return m_Interactable; }
  void interactable(bool v) { m_Interactable = v; }
  bool blocksRaycasts() const { return m_BlocksRaycasts; }
  void blocksRaycasts(bool v) { HitTestVersion::Assign(m_BlocksRaycasts, v); }
  /// Stops the chain here: the groups above count for nothing below this one.
  bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
  void ignoreParentGroups(bool v) { HitTestVersion::Assign(m_IgnoreParentGroups, v); }
  void OnEnable() override { HitTestVersion::Bump(); }
  void OnDisable() override { HitTestVersion::Bump(); }

  /// Product of the enabled groups' alpha from `go` up (stopping after an ignoreParentGroups one).
  static float GroupAlpha(const GameObject* go);
  /// False when an enabled group in the chain is not interactable.
  static bool GroupsAllowInteraction(const GameObject* go);
  /// False when an enabled group in the chain lets pointers through.
  static bool GroupsBlockRaycasts(const GameObject* go);

  float m_Alpha = 1.f;
  bool m_Interactable = true;

 private:
  bool m_BlocksRaycasts = true;
  bool m_IgnoreParentGroups = false;
};

}  // namespace engine
