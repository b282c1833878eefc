// Selectable widgets: Button, Toggle (with ToggleGroup) and Slider.
//
// A selectable is interactable when its own flag is set and no CanvasGroup above it says
// otherwise. With the ColorTint transition its targetGraphic is tinted normalColor, pressedColor
// while a pointer holds it, or disabledColor when not interactable (× colorMultiplier). Events
// fire only while interactable. Main thread only.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class Transition { None, ColorTint };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public ISelectHandler {
 public:
  bool interactable() const { return m_Interactable; }
  void interactable(bool v) { m_Interactable = v; ApplyTint(); }
  /// Own flag and every CanvasGroup above allow interaction, and the component is live.
  bool IsInteractable() const;
  bool isPressed() const { return m_Pressed; }

  void Awake() override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void Update() override { ApplyTint(); }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  /// Pressing a selectable selects it (so a focused input field ends its edit).
  void OnSelect(BaseEventData&) override {}

  bool m_Interactable = true;
  Transition m_Transition = Transition::ColorTint;
  Ref<Graphic> m_TargetGraphic;
  Color m_NormalColor = Color::White();
  Color m_PressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float m_ColorMultiplier = 1.f;

 protected:
  void ApplyTint();

 private:
  bool m_Pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& e) override;
  /// Fires on a click while interactable.
  Event<> onClick;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return m_IsOn; }
  /// Sets the state; fires onValueChanged when it changes (and switches the group's others off).
  void isOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  void Start() override;
  void OnPointerClick(PointerEventData& e) override;
  Event<bool> onValueChanged;

  bool m_IsOn = false;
  /// Shown while on (the check mark).
  Ref<Graphic> m_Graphic;
  Ref<ToggleGroup> m_Group;

 private:
  void Set(bool v, bool notify);
  void ApplyGraphic();
};

class ToggleGroup : public Component {
 public:
  /// When false, the last toggle on stays on when clicked.
  bool m_AllowSwitchOff = false;
  /// The group's toggles that are on.
  std::vector<Toggle*> ActiveToggles() const;
  void NotifyToggleOn(Toggle* on);
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
 public:
  float value() const { return m_Value; }
  /// Clamps to min..max (rounded with wholeNumbers); fires onValueChanged when it changes.
  void value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void normalizedValue(float t);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData& e) override;
  Event<float> onValueChanged;

  float m_MinValue = 0.f;
  float m_MaxValue = 1.f;
  bool m_WholeNumbers = false;
  float m_Value = 0.f;
  SliderDirection m_Direction = SliderDirection::LeftToRight;
  Ref<RectTransform> m_FillRect;
  Ref<RectTransform> m_HandleRect;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
};

}  // namespace engine
