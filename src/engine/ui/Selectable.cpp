/*
 * Turns pointer events into tints, clicks, toggle states and slider values. Presses, clicks and
 * drags test IsInteractable before they take effect. Toggle and Slider each funnel their changes
 * through one Set, which stores the value, updates the graphics and only then tells listeners. A
 * group keeps no list: it finds its toggles by searching the hierarchy from the root, so their
 * m_IsOn flags are the single record of what is on.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

// [SECTION] Selectable

bool Selectable::IsInteractable() const {
  return m_Interactable && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::Awake() {
  if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // Disabling drops the press, so the widget does not come back pressed, and returns the graphic
  // to white instead of leaving it in the last tint.
  m_Pressed = false;
  if (Graphic* g = m_TargetGraphic.get(); g && m_Transition == Transition::ColorTint) g->tint(Color::White());
}

void Selectable::ApplyTint() {
  if (m_Transition != Transition::ColorTint) return;
  Graphic* g = m_TargetGraphic.get();
  if (!g) return;
  // Disabled wins over pressed, so a widget switched off while held shows the disabled colour at
  // once.
  Color c = !IsInteractable() ? m_DisabledColor : m_Pressed ? m_PressedColor : m_NormalColor;
  float k = m_ColorMultiplier;
  // Alpha is multiplied too, and each channel stops at 1: with a multiplier of 1.5, 0.78 becomes 1
  // and an alpha of 0.5 becomes 0.75.
  g->tint({std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), std::min(1.f, c.a * k)});
}

void Selectable::OnPointerDown(PointerEventData&) {
  m_Pressed = IsInteractable();
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  m_Pressed = false;
  ApplyTint();
}

// [SECTION] Button

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// [SECTION] Toggle

void Toggle::Start() { ApplyGraphic(); }

void Toggle::isOn(bool v) { Set(v, true); }
void Toggle::SetIsOnWithoutNotify(bool v) { Set(v, false); }

void Toggle::Set(bool v, bool notify) {
  ToggleGroup* group = m_Group.get();
  if (!v && group && !group->m_AllowSwitchOff && m_IsOn) {
    // The last one on in a group that needs one stays on.
    auto on = group->ActiveToggles();
    if (on.size() <= 1) return;
  }
  bool changed = v != m_IsOn;
  m_IsOn = v;
  ApplyGraphic();
  // m_IsOn is already set here, so the group finds this toggle among the active ones and skips it.
  // The others' events fire before this toggle's own.
  if (v && group) group->NotifyToggleOn(this);
  if (changed && notify) onValueChanged.Invoke(v);
}

void Toggle::ApplyGraphic() {
  if (Graphic* g = m_Graphic.get()) g->enabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  isOn(!m_IsOn);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  GameObject* root = transform()->root()->gameObject();
  for (Toggle* t : root->GetComponentsInChildren<Toggle>(true)) {
    if (t->m_Group.get() == this && t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  for (Toggle* t : ActiveToggles()) {
    if (t != on) {
      t->m_IsOn = false;  // set directly: the group's rule is already met by `on`
      // With m_IsOn already false, Set passes its last-one-on check and just hides the graphic; it
      // sees no change, so the event is fired by hand below.
      t->SetIsOnWithoutNotify(false);
      t->onValueChanged.Invoke(false);
    }
  }
}

// [SECTION] Slider

void Slider::Start() {
  Set(m_Value, false);
}

float Slider::normalizedValue() const {
  if (m_MaxValue == m_MinValue) return 0.f;
  // Also works when the minimum is above the maximum: from 10 to 0, a value of 2.5 gives -7.5 /
  // -10 = 0.75.
  return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.f, 1.f);
}

void Slider::normalizedValue(float t) { value(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(t, 0.f, 1.f)); }

void Slider::value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // NaN would pass through clamp and compare unequal to itself on every call, so non-finite input
  // becomes the minimum.
  if (!std::isfinite(v)) v = m_MinValue;
  float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
  v = std::clamp(v, lo, hi);
  if (m_WholeNumbers) v = std::round(v);
  bool changed = v != m_Value;
  m_Value = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool vertical = m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom;
  bool reversed = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (RectTransform* fill = m_FillRect.get()) {
    Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
    if (reversed) {
      // The fill grows from the far end: t = 0.25 spans anchors 0.75 to 1, and the handle sits at
      // 0.75. The other axis keeps its anchors.
      mn[axis] = 1.f - t;
      mx[axis] = 1.f;
    } else {
      mn[axis] = 0.f;
      mx[axis] = t;
    }
    fill->anchors(mn, mx);
  }
  if (RectTransform* handle = m_HandleRect.get()) {
    Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
    mn[axis] = mx[axis] = reversed ? 1.f - t : t;
    handle->anchors(mn, mx);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  // The handle's parent (or the fill's, else the slider) is the track the pointer moves along.
  RectTransform* track = nullptr;
  if (RectTransform* h = m_HandleRect.get()) track = dynamic_cast<RectTransform*>(h->parent());
  if (!track) {
    if (RectTransform* f = m_FillRect.get()) track = dynamic_cast<RectTransform*>(f->parent());
  }
  if (!track) track = dynamic_cast<RectTransform*>(transform());
  Vector2 local;
  if (!track || !track->ScreenToLocal(screen, local)) return;
  Rect r = track->rect();
  bool vertical = m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom;
  bool reversed = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0.f) return;
  // Local points are measured from the pivot, so the rect's minimum is subtracted first: a 100
  // wide track with a centred pivot starts at -50, and local x -25 gives 0.25.
  float t = vertical ? (local.y - r.yMin()) / len : (local.x - r.xMin()) / len;
  t = std::clamp(t, 0.f, 1.f);
  normalizedValue(reversed ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
