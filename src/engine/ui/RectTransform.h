// RectTransform: the UI's transform — a rectangle placed by anchors inside its parent's rectangle.
//
// Units are canvas units (screen pixels divided by the canvas scale). anchorMin/anchorMax are
// fractions of the parent's rect (0,0 bottom-left, 1,1 top-right); where they differ the rect
// stretches with the parent. sizeDelta is the size beyond the anchors' span, pivot the fraction of
// the rect that sits at anchoredPosition (measured from the pivot's point between the anchors).
// offsetMin/offsetMax are the corners' distances from their anchors (another view of the same
// values). The Transform's localPosition x,y follow from these (the layout applies them before
// hit tests and drawing); setting localPosition directly moves anchoredPosition by the same amount,
// so position tweens work. The fields are written only through setters, which count each real
// change (LayoutVersion) so that a layout pass runs only when something it reads changed. Rotation and scale apply as for any Transform. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <typeinfo>

#include "engine/core/Transform.h"

namespace engine {

class Canvas;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
 public:
  RectTransform() {
    MarkUiNode();
    HearChanges();
  }

  // Every setter applies the layout below this rect at once and counts a change of the value
  // (LayoutVersion), so the next layout pass sees it.
  Vector2 anchorMin() const { return m_AnchorMin; }
  void anchorMin(Vector2 v);
  Vector2 anchorMax() const { return m_AnchorMax; }
  void anchorMax(Vector2 v);
  /// Both anchors at one point.
  void anchors(Vector2 v) { anchors(v, v); }
  void anchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return m_Pivot; }
  void pivot(Vector2 v);
  Vector2 anchoredPosition() const;
  void anchoredPosition(Vector2 v);
  Vector2 sizeDelta() const { return m_SizeDelta; }
  void sizeDelta(Vector2 v);
  /// Bottom-left corner's offset from the bottom-left anchor.
  Vector2 offsetMin() const;
  void offsetMin(Vector2 v);
  /// Top-right corner's offset from the top-right anchor.
  Vector2 offsetMax() const;
  void offsetMax(Vector2 v);
  /// Offsets that take effect at the next layout (templates: independent of field order).
  void SetOffsetsOnFirstLayout(std::optional<Vector2> min, std::optional<Vector2> max);
  /// Sets the size along one axis (0 = x, 1 = y), keeping the anchors (also known as
  /// SetSizeWithCurrentAnchors).
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The rect in local space (origin at the pivot), canvas units.
  Rect rect() const;
  /// Corners in screen pixels (origin bottom-left): bottom-left, top-left, top-right,
  /// bottom-right. Applies the layout of the chain above first.
  std::array<Vector2, 4> GetScreenCorners() const;
  /// Axis-aligned bounds of the screen corners.
  Rect screenRect() const;
  /// True when the screen point (pixels) lies inside the (possibly rotated) rect. With
  /// applyLayout false the last layout is used (inside the layout pass's callers).
  bool ContainsScreenPoint(Vector2 screen, bool applyLayout = true) const;
  /// The screen point in this rect's local space (origin at the pivot, canvas units); false when
  /// the rect is degenerate.
  bool ScreenToLocal(Vector2 screen, Vector2& local, bool applyLayout = true) const;
  /// Local point (canvas units, origin at the pivot) to screen pixels.
  Vector2 LocalToScreen(Vector2 local) const;
  /// Local (canvas units) to screen pixels as last laid out (no layout is applied).
  Matrix4 localToScreenMatrix() const;
  /// The parent as a rect transform, or null (remembered per parent object and type).
  RectTransform* ParentRectTransform() const;
  /// The top-most canvas on this chain of rect transforms, or null.
  Canvas* RootCanvasOfChain() const;
  /// The live Canvas on this very object, or null.
  Canvas* ownCanvas() const { return m_OwnCanvas; }
  /// The nearest Canvas up the chain (inclusive), or null.
  Canvas* canvas() const;

  /// Puts localPosition (x, y) where the anchors say, for this rect and every rect below it.
  void ApplyLayout();
  /// Puts localPosition (x, y) of this rect only (the layout pass walks the children itself).
  void ApplySelf();
  /// ApplyLayout of every rect from the top of the chain down to this one.
  void ApplyLayoutFromRoot();

 protected:
  /// A move of localPosition from outside the layout (a tween, a drag) counts as a change.
  void OnTransformChanged() override;

 private:
  // Templates set the fields directly while they build an object (a change of the hierarchy
  // too); the layout groups set their children's through Place.
  friend void RegisterUIComponents();
  friend class HorizontalOrVerticalLayoutGroup;
  /// Anchors at `anchor`, size and anchored position, applied at once (a layout group's child).
  void Place(Vector2 anchor, Vector2 size, Vector2 anchoredPos);
  /// True when the parent has a layout group (which places this rect in each pass).
  bool PlacedByParentGroup() const;

  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  Vector2 m_AnchoredPosition{0.f, 0.f};
  Vector2 m_SizeDelta{100.f, 100.f};
  Vector2 m_Pivot{0.5f, 0.5f};

  bool IsRootCanvasRect() const;
  /// The parent's rect (or the screen's for a root canvas), canvas units.
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  /// Someone set localPosition since the last layout: carry it into anchoredPosition.
  void SyncExternalMove();

  friend class Canvas;
  /// The enabled Canvas on this object (set by the canvas), so rect() needs no search.
  Canvas* m_OwnCanvas = nullptr;
  mutable const Transform* m_ParentSeen = nullptr;
  mutable const std::type_info* m_ParentType = nullptr;
  mutable RectTransform* m_ParentRect = nullptr;
  std::optional<Vector2> m_PendingOffsetMin, m_PendingOffsetMax;
  /// localPosition (x, y) as the layout last put it.
  Vector2 m_Applied{0.f};
  bool m_HasApplied = false;
};

}  // namespace engine
