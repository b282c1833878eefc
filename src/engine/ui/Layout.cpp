/*
 * Measures UI rects from the bottom up and places them from the top down. PreferredSizeOf and
 * PreferredSize call each other to measure nested groups, while LayoutTree walks down, fitting a
 * rect before its group arranges the children inside it. Arrange and PreferredSize pick children
 * and their sizes by the same rules, so a group fitted to its preferred size has room for what it
 * places. One code path serves both directions by indexing vectors with m_Axis and 1 - m_Axis.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Callers static_cast the children accepted here to RectTransform, so the type check must stay. A
// disabled LayoutElement cannot exclude its child.
bool Takes(const Transform* child) {
  if (!child->gameObject()->activeInHierarchy()) return false;
  if (!dynamic_cast<const RectTransform*>(child)) return false;
  LayoutElement* le = child->gameObject()->GetComponent<LayoutElement>();
  return !(le && le->enabled() && le->ignoreLayout());
}

}  // namespace

Vector2 PreferredSizeOf(RectTransform& rt) {
  GameObject* go = rt.gameObject();
  Vector2 size = rt.rect().size();
  bool fromContent = false;
  if (auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); g && g->enabled()) {
    size = g->PreferredSize();
    fromContent = true;
  } else if (auto* t = go->GetComponent<Text>(); t && t->enabled()) {
    size = {t->preferredWidth(), t->preferredHeight()};
    fromContent = true;
  }
  (void)fromContent;
  // A LayoutElement overrides each axis on its own: width 80 with height -1 keeps the measured
  // height.
  if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
    if (le->preferredWidth() >= 0.f) size.x = le->preferredWidth();
    if (le->preferredHeight() >= 0.f) size.y = le->preferredHeight();
  }
  return size;
}

void HorizontalOrVerticalLayoutGroup::padding(RectOffset v) { LayoutVersion::Assign(m_Padding, v); }

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  float along = 0.f, across = 0.f;
  int n = 0;
  for (Transform* c : transform()->children()) {
    if (!Takes(c)) continue;
    auto* rt = static_cast<RectTransform*>(c);
    // Children the group does not size count with their own size, as Arrange places them.
    Vector2 pref = PreferredSizeOf(*rt), cur = rt->rect().size();
    Vector2 p(m_ChildControlWidth ? pref.x : cur.x, m_ChildControlHeight ? pref.y : cur.y);
    along += p[m_Axis];
    across = std::max(across, p[1 - m_Axis]);
    ++n;
  }
  // Spacing goes between children, not around them. In a vertical group without padding, children
  // of 100x30 and 80x50 with spacing 5 need 100 wide and 30 + 50 + 5 = 85 high.
  if (n > 1) along += m_Spacing * static_cast<float>(n - 1);
  Vector2 pad(static_cast<float>(m_Padding.left + m_Padding.right), static_cast<float>(m_Padding.top + m_Padding.bottom));
  Vector2 out;
  out[m_Axis] = along + pad[m_Axis];
  out[1 - m_Axis] = across + pad[1 - m_Axis];
  return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  Rect r = self->rect();
  std::vector<RectTransform*> kids;
  std::vector<Vector2> sizes;
  for (Transform* c : transform()->children()) {
    if (!Takes(c)) continue;
    auto* rt = static_cast<RectTransform*>(c);
    kids.push_back(rt);
    Vector2 cur = rt->rect().size();
    Vector2 pref = PreferredSizeOf(*rt);
    sizes.push_back({m_ChildControlWidth ? pref.x : cur.x, m_ChildControlHeight ? pref.y : cur.y});
  }
  if (kids.empty()) return;
  // Inner area (canvas units, local to this rect).
  float innerX = r.xMin() + static_cast<float>(m_Padding.left);
  float innerW = r.width - static_cast<float>(m_Padding.left + m_Padding.right);
  float innerTop = r.yMax() - static_cast<float>(m_Padding.top);
  float innerH = r.height - static_cast<float>(m_Padding.top + m_Padding.bottom);
  float innerLen = m_Axis == 0 ? innerW : innerH;
  float innerAcross = m_Axis == 0 ? innerH : innerW;
  bool controlAlong = m_Axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
  bool controlAcross = m_Axis == 0 ? m_ChildControlHeight : m_ChildControlWidth;
  bool expandAlong = m_Axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
  bool expandAcross = m_Axis == 0 ? m_ChildForceExpandHeight : m_ChildForceExpandWidth;

  float used = m_Spacing * static_cast<float>(kids.size() - 1);
  for (auto& s : sizes) used += s[m_Axis];
  float extra = innerLen - used;
  // Extra room goes to the children when they are sized and expanded, else it is alignment slack.
  float perChild = 0.f;
  // With an inner length of 300, children of 100 and 50 and spacing 10, extra is 140 and each
  // child gets 70. Controlled children grow to 170 and 120; others keep their size inside slots of
  // 170 and 120. Either way the room is spent, so the block itself is not shifted.
  if (extra > 0.f && expandAlong) {
    perChild = extra / static_cast<float>(kids.size());
    if (controlAlong) {
      for (auto& s : sizes) s[m_Axis] += perChild;
      perChild = 0.f;
    }
    extra = 0.f;
  }
  // The anchor value is read as a 3x3 grid, row by row from the top: 5 gives column 2 and row 1,
  // so right and middle.
  int col = static_cast<int>(m_ChildAlignment) % 3, row = static_cast<int>(m_ChildAlignment) / 3;
  float alignAlong = m_Axis == 0 ? col * 0.5f : row * 0.5f;     // 0 start, 0.5 middle, 1 end
  float alignAcross = m_Axis == 0 ? row * 0.5f : col * 0.5f;
  // Clamped at 0, so children that do not fit start at the inner edge and overflow at the far end.
  float pos = std::max(0.f, extra) * alignAlong;
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform* rt = kids[i];
    Vector2 size = sizes[i];
    if (controlAcross && expandAcross) size[1 - m_Axis] = innerAcross;
    float slot = size[m_Axis] + perChild;
    float acrossOff = (innerAcross - size[1 - m_Axis]) * alignAcross;
    // The child's rect corner (top-left) in this rect's local space.
    float left, top;
    if (m_Axis == 0) {
      left = innerX + pos + (slot - size.x) * alignAlong;
      top = innerTop - acrossOff;
    } else {
      left = innerX + acrossOff;
      top = innerTop - pos - (slot - size.y) * alignAlong;
    }
    // Anchor the child at our top-left, then place its pivot.
    Vector2 pivot = rt->pivot();
    // y points up, so the pivot lies (1 - pivot.y) of the height below the top. For a 200x100 rect
    // centred on its pivot, a 100x40 child at left -100, top 50 with a centred pivot has its pivot
    // point at (-50, 30), which is (50, -20) from the parent's top-left.
    Vector2 pivotPoint(left + size.x * pivot.x, top - size.y * (1.f - pivot.y));
    Vector2 topLeftOfParent(r.xMin(), r.yMax());
    rt->Place({0.f, 1.f}, size, pivotPoint - topLeftOfParent);
    pos += slot + m_Spacing;
  }
}

void LayoutTree(RectTransform& root) {
  GameObject* go = root.gameObject();
  if (!go->activeInHierarchy()) return;
  // Places this rect first, since the sizes and positions below are worked out from it.
  root.ApplySelf();
  if (auto* fit = go->GetComponent<ContentSizeFitter>(); fit && fit->enabled()) {
    Vector2 pref = PreferredSizeOf(root);
    if (fit->horizontalFit() == FitMode::PreferredSize) root.SetSizeWithCurrentAnchors(0, pref.x);
    if (fit->verticalFit() == FitMode::PreferredSize) root.SetSizeWithCurrentAnchors(1, pref.y);
  }
  // Arrange reads this rect's size, so it follows the fitter; it also sets the children's rects
  // before the loop below descends into them.
  if (auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); g && g->enabled()) g->Arrange();
  for (Transform* c : root.children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(c)) LayoutTree(*rt);
  }
}

}  // namespace engine
