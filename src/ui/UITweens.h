// UITweens: the value tweens page templates carry, one small class per animated value. Each
// blends from × (1 − f) + to × f of the eased factor f (UITweenerBase), and has a class-wide
// Begin(go, duration, target) that starts from the current value (a duration ≤ 0 applies the
// target at once and leaves the tween off).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "ui/UITweenerBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

/// Opacity: of the object's CanvasGroup, else of its graphic's colour, else of the first group
/// (then graphic) among its children.
class UITweenAlpha : public UITweenerBase {
 public:
  static UITweenAlpha* Begin(engine::GameObject* go, float duration, float alpha);
  float value() const;
  void value(float a);
  float from = 1.f, to = 1.f;

 protected:
  void OnUpdate(float f, bool) override { value(from + (to - from) * f); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }

 private:
  void Find() const;
  mutable engine::Ref<engine::CanvasGroup> m_Group;
  mutable engine::Ref<engine::Graphic> m_Graphic;
  mutable bool m_Searched = false;
};

/// Colour of the object's graphic (factor clamped to [0, 1]).
class UITweenColor : public UITweenerBase {
 public:
  static UITweenColor* Begin(engine::GameObject* go, float duration, engine::Color color);
  engine::Color value() const;
  void value(engine::Color c);
  engine::Color from = engine::Color::White(), to = engine::Color::White();

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
};

/// Bits of `ignore` that keep a component of a vector: X 1, Y 2, Z 4.
enum : int { kTweenIgnoreX = 1, kTweenIgnoreY = 2, kTweenIgnoreZ = 4 };

/// Anchored position of a rect (x, y; z from the local position), or the local position when
/// localPositionSpace is set.
class UITweenPosition : public UITweenerBase {
 public:
  static UITweenPosition* Begin(engine::GameObject* go, float duration, engine::Vector3 pos);
  engine::Vector3 value() const;
  void value(engine::Vector3 v);
  engine::Vector3 from{0.f}, to{0.f};
  bool localPositionSpace = false;
  int ignore = 0;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
};

/// Local rotation as Euler degrees, blended component-wise (factor clamped).
class UITweenRotation : public UITweenerBase {
 public:
  static UITweenRotation* Begin(engine::GameObject* go, float duration, engine::Vector3 euler);
  engine::Vector3 from{0.f}, to{0.f};

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
};

class UITweenScale : public UITweenerBase {
 public:
  static UITweenScale* Begin(engine::GameObject* go, float duration, engine::Vector3 scale);
  engine::Vector3 value() const;
  void value(engine::Vector3 v);
  engine::Vector3 from{1.f}, to{1.f};
  int ignore = 0;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
};

/// Position, rotation and scale between two reference objects (`from` unset: the object's own
/// values when the run starts); optionally re-parented under `to` at the end.
class UITweenTransform : public UITweenerBase {
 public:
  engine::Ref<engine::GameObject> from, to;
  bool parentWhenFinished = false;

 protected:
  void OnUpdate(float f, bool isFinished) override;

 private:
  bool m_HaveStart = false;
  engine::Vector3 m_Pos{0.f}, m_Scale{1.f};
  engine::Quaternion m_Rot{1.f, 0.f, 0.f, 0.f};
};

/// Size delta of a rect.
class UITweenWidthHeight : public UITweenerBase {
 public:
  static UITweenWidthHeight* Begin(engine::GameObject* go, float duration, engine::Vector2 size);
  engine::Vector2 value() const;
  void value(engine::Vector2 v);
  engine::Vector2 from{0.f}, to{0.f};

 protected:
  void OnUpdate(float f, bool) override { value(from + (to - from) * f); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
};

/// Preferred width and height of a layout element.
class UITweenLayoutPreferredSize : public UITweenerBase {
 public:
  engine::Vector2 from{0.f}, to{0.f};

 protected:
  void OnUpdate(float f, bool) override;
};

/// Fill amount of an image.
class UITweenerFill : public UITweenerBase {
 public:
  static UITweenerFill* Begin(engine::GameObject* go, float duration, float fill);
  float from = 1.f, to = 1.f;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
};

/// Value of a slider.
class UITweenerSlider : public UITweenerBase {
 public:
  static UITweenerSlider* Begin(engine::GameObject* go, float duration, float value);
  float from = 0.f, to = 1.f;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
};

/// A camera's field of view.
class UITweenFOV : public UITweenerBase {
 public:
  static UITweenFOV* Begin(engine::GameObject* go, float duration, float fov);
  float from = 60.f, to = 60.f;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
};

/// A camera's orthographic size.
class UITweenOrthoSize : public UITweenerBase {
 public:
  static UITweenOrthoSize* Begin(engine::GameObject* go, float duration, float size);
  float from = 1.f, to = 1.f;

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
};

/// A shadow effect's distance.
class UITweenShadowDistance : public UITweenerBase {
 public:
  static UITweenShadowDistance* Begin(engine::GameObject* go, float duration, engine::Vector2 dist);
  engine::Vector2 from{1.f, -1.f}, to{1.f, -1.f};

 protected:
  void OnUpdate(float f, bool) override;
  void SetStartToCurrentValue() override;
};

/// An audio source's volume; the source is switched off while its volume is 0.01 or less.
class UITweenVolume : public UITweenerBase {
 public:
  static UITweenVolume* Begin(engine::GameObject* go, float duration, float volume);
  float from = 0.f, to = 1.f;
  float value() const;
  void value(float v);

 protected:
  void OnUpdate(float f, bool) override { value(from + (to - from) * f); }
  void SetStartToCurrentValue() override { from = value(); }

 private:
  engine::AudioSource* Source() const;
  mutable bool m_Warned = false;
};

/// An unsigned number shown in a text: counts from the number the text shows to `to`, rounding
/// half away from zero, exactly `from` at the start and `to` at the end (never past it). With
/// playSound it drives the object's counting sound (PlaySound, OnCountNumber).
class UITweenNumberCounter : public UITweenerBase {
 public:
  static UITweenNumberCounter* Begin(engine::GameObject* go, float duration, uint32_t to);
  /// Reads `from` from the text (0 and an error line when it is not a number).
  void ParseFromText();
  /// The number for an eased factor.
  uint32_t NumberAt(float f) const;
  uint32_t from = 0, to = 0;
  bool playSound = false;

 protected:
  void OnUpdate(float f, bool) override;
};
