#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HitTestVersion.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutVersion.h"

namespace engine {

namespace {


/// The root canvas of this rect's chain, when the rect is that canvas itself.
}  // namespace

RectTransform* RectTransform::ParentRectTransform() const {
  Transform* p = parent();
  if (!p) return nullptr;
  // The same object of the same type as last time is the same answer (no type search).
  const std::type_info* type = &typeid(*p);
  if (p != m_ParentSeen || type != m_ParentType) {
    m_ParentSeen = p;
    m_ParentType = type;
    m_ParentRect = dynamic_cast<RectTransform*>(p);
  }
  return m_ParentRect;
}

bool RectTransform::IsRootCanvasRect() const {
  if (!m_OwnCanvas) return false;
  for (RectTransform* p = ParentRectTransform(); p; p = p->ParentRectTransform()) {
    if (p->m_OwnCanvas) return false;
  }
  return true;
}

Canvas* RectTransform::RootCanvasOfChain() const {
  Canvas* root = nullptr;
  for (const RectTransform* p = this; p; p = p->ParentRectTransform()) {
    if (p->m_OwnCanvas) root = p->m_OwnCanvas;
  }
  return root;
}

namespace {

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
  const_cast<RectTransform*>(this)->SyncExternalMove();
  return m_AnchoredPosition;
}

void RectTransform::anchorMin(Vector2 v) {
  LayoutVersion::Assign(m_AnchorMin, v);
  ApplyLayout();
}

void RectTransform::anchorMax(Vector2 v) {
  LayoutVersion::Assign(m_AnchorMax, v);
  ApplyLayout();
}

void RectTransform::anchors(Vector2 min, Vector2 max) {
  LayoutVersion::Assign(m_AnchorMin, min);
  LayoutVersion::Assign(m_AnchorMax, max);
  ApplyLayout();
}

void RectTransform::pivot(Vector2 v) {
  LayoutVersion::Assign(m_Pivot, v);
  ApplyLayout();
}

bool RectTransform::PlacedByParentGroup() const {
  const Transform* p = parent();
  return p && p->gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>() != nullptr;
}

void RectTransform::anchoredPosition(Vector2 v) {
  SyncExternalMove();
  // The pass reads a rect's position only to put it where it says, which ApplyLayout below does
  // now, or to put it back where its parent's layout group wants it.
  if (m_AnchoredPosition != v) {
    m_AnchoredPosition = v;
    if (PlacedByParentGroup()) LayoutVersion::Bump();
  }
  ApplyLayout();
}

void RectTransform::sizeDelta(Vector2 v) {
  LayoutVersion::Assign(m_SizeDelta, v);
  ApplyLayout();
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 anchoredPos) {
  SyncExternalMove();
  LayoutVersion::Assign(m_AnchorMin, anchor);
  LayoutVersion::Assign(m_AnchorMax, anchor);
  LayoutVersion::Assign(m_SizeDelta, size);
  LayoutVersion::Assign(m_AnchoredPosition, anchoredPos);
  ApplyLayout();
}

void RectTransform::OnTransformChanged() {
  // Called for the whole subtree when an ancestor moves too: only a rect whose own x, y left
  // the place the layout gave it has changed, and only its parent's layout group would undo
  // that (the move itself is the rect's new anchored position, as anchoredPosition() reads it).
  // A rect never laid out gets its first layout from the change of hierarchy that made or
  // showed it. Wherever it is now, a hit test must look again.
  HitTestVersion::BumpPose();
  if (!m_HasApplied) return;
  const Vector3& lp = localPosition();
  if ((lp.x != m_Applied.x || lp.y != m_Applied.y) && PlacedByParentGroup()) LayoutVersion::Bump();
}

Rect RectTransform::ParentRect() const {
  if (RectTransform* p = ParentRectTransform()) return p->rect();
  Vector2 screen = gameObject() ? Canvas::ScreenSize(gameObject()->engine()) : Vector2(1280.f, 720.f);
  return {0.f, 0.f, screen.x, screen.y};
}

Rect RectTransform::rect() const {
  if (IsRootCanvasRect()) {
    Vector2 size = m_OwnCanvas->screenSize() / m_OwnCanvas->scaleFactor();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  }
  Rect parent = ParentRect();
  Vector2 size = parent.size() * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
  return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  Rect parent = ParentRect();
  Vector2 anchor = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
  return parent.min() + parent.size() * anchor;
}

// The corners' distances from their anchors do not depend on the parent's size:
// offsetMin = anchoredPosition - sizeDelta * pivot, offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - m_SizeDelta * m_Pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + m_SizeDelta * (Vector2(1.f) - m_Pivot); }

void RectTransform::offsetMin(Vector2 v) {
  SyncExternalMove();
  Vector2 delta = v - offsetMin();
  LayoutVersion::Assign(m_SizeDelta, m_SizeDelta - delta);
  LayoutVersion::Assign(m_AnchoredPosition, m_AnchoredPosition + delta * (Vector2(1.f) - m_Pivot));
  ApplyLayout();
}

void RectTransform::offsetMax(Vector2 v) {
  SyncExternalMove();
  Vector2 delta = v - offsetMax();
  LayoutVersion::Assign(m_SizeDelta, m_SizeDelta + delta);
  LayoutVersion::Assign(m_AnchoredPosition, m_AnchoredPosition + delta * m_Pivot);
  ApplyLayout();
}

void RectTransform::SetOffsetsOnFirstLayout(std::optional<Vector2> min, std::optional<Vector2> max) {
  if (min) m_PendingOffsetMin = min;
  if (max) m_PendingOffsetMax = max;
  if (min || max) LayoutVersion::Bump();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  Rect parent = ParentRect();
  float span = parent.size()[axis] * (m_AnchorMax[axis] - m_AnchorMin[axis]);
  Vector2 next = m_SizeDelta;
  next[axis] = size - span;
  LayoutVersion::Assign(m_SizeDelta, next);
  ApplyLayout();
}

void RectTransform::SyncExternalMove() {
  if (!m_HasApplied) return;
  Vector3 lp = localPosition();
  Vector2 now(lp.x, lp.y);
  if (now != m_Applied) {
    m_AnchoredPosition += now - m_Applied;
    m_Applied = now;
  }
}

void RectTransform::ApplySelf() {
  SyncExternalMove();
  // Offsets from a template wait until every field (pivot, anchors) is known.
  if (m_PendingOffsetMin || m_PendingOffsetMax) {
    Vector2 mn = m_PendingOffsetMin.value_or(m_AnchoredPosition - m_SizeDelta * m_Pivot);
    Vector2 mx = m_PendingOffsetMax.value_or(m_AnchoredPosition + m_SizeDelta * (Vector2(1.f) - m_Pivot));
    m_PendingOffsetMin.reset();
    m_PendingOffsetMax.reset();
    LayoutVersion::Assign(m_SizeDelta, mx - mn);
    LayoutVersion::Assign(m_AnchoredPosition, mn + m_SizeDelta * m_Pivot);
  }
  if (IsRootCanvasRect()) return;  // the screen places a root canvas (see Canvas)
  Vector2 p = AnchorReference() + m_AnchoredPosition;
  Vector3 lp = localPosition();
  // Known before the move, so the move is not taken for one from outside.
  m_Applied = p;
  m_HasApplied = true;
  if (lp.x != p.x || lp.y != p.y) localPosition(Vector3(p.x, p.y, lp.z));
}

void RectTransform::ApplyLayout() {
  ApplySelf();
  for (Transform* child : children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->ApplyLayout();
  }
}

void RectTransform::ApplyLayoutFromRoot() {
  // The top of the chain first: each rect is placed in its parent's rect as just placed.
  if (RectTransform* p = ParentRectTransform()) p->ApplyLayoutFromRoot();
  ApplySelf();
}

Canvas* RectTransform::canvas() const {
  for (const RectTransform* p = this; p; p = p->ParentRectTransform()) {
    if (p->m_OwnCanvas) return p->m_OwnCanvas;
  }
  return nullptr;
}

namespace {

/// Local (this rect's space, canvas units) to screen pixels.
Matrix4 ScreenMatrix(const RectTransform& rt) {
  Canvas* root = rt.RootCanvasOfChain();
  if (!root) return rt.localToWorldMatrix();
  Vector2 screen = root->screenSize();
  float s = root->scaleFactor();
  Matrix4 m = glm::translate(Matrix4(1.f), Vector3(screen.x * 0.5f, screen.y * 0.5f, 0.f)) *
              glm::scale(Matrix4(1.f), Vector3(s, s, 1.f));
  // The root canvas' own pose does not move it: it always covers the screen.
  return m * root->transform()->worldToLocalMatrix() * rt.localToWorldMatrix();
}

}  // namespace

Matrix4 RectTransform::localToScreenMatrix() const { return ScreenMatrix(*this); }

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
  const_cast<RectTransform*>(this)->ApplyLayoutFromRoot();
  Vector4 p = ScreenMatrix(*this) * Vector4(local.x, local.y, 0.f, 1.f);
  return {p.x, p.y};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
  const_cast<RectTransform*>(this)->ApplyLayoutFromRoot();
  Matrix4 m = ScreenMatrix(*this);
  Rect r = rect();
  std::array<Vector2, 4> out;
  const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) {
    Vector4 p = m * Vector4(local[i].x, local[i].y, 0.f, 1.f);
    out[static_cast<size_t>(i)] = {p.x, p.y};
  }
  return out;
}

Rect RectTransform::screenRect() const {
  auto c = GetScreenCorners();
  Vector2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local, bool applyLayout) const {
  if (applyLayout) const_cast<RectTransform*>(this)->ApplyLayoutFromRoot();
  Matrix4 m = ScreenMatrix(*this);
  // Only the x/y plane matters: invert the 2D affine part.
  glm::mat2 a{Vector2(m[0]), Vector2(m[1])};
  float det = glm::determinant(a);
  if (std::fabs(det) < 1e-12f) return false;
  Vector2 t(m[3]);
  local = glm::inverse(a) * (screen - t);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, bool applyLayout) const {
  Vector2 local;
  if (!ScreenToLocal(screen, local, applyLayout)) return false;
  return rect().Contains(local);
}

}  // namespace engine
