/*
 * Turns an eased factor into a value on the object that carries the tween, such as its opacity,
 * placement, size, volume or a counted number. Where a tween has a static Begin, that call fixes
 * `from` at what the object shows now and `to` at the target, and later steps arrive at OnUpdate,
 * which blends the two and writes the result out. Targets are looked up again at each step, except
 * that opacity keeps what it found, and a missing component makes the write do nothing. Some
 * blends clamp the factor; the others let an overshooting ease run past the ends.
 */
#include "ui/UITweens.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/PlaySound.h"

namespace {
float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
// Puts the current value back on every axis whose bit is set, so other code can move that axis
// while the tween runs. With ignore 5 (X and Z) only want.y gets through.
engine::Vector3 Masked(engine::Vector3 now, engine::Vector3 want, int ignore) {
  if (ignore & kTweenIgnoreX) want.x = now.x;
  if (ignore & kTweenIgnoreY) want.y = now.y;
  if (ignore & kTweenIgnoreZ) want.z = now.z;
  return want;
}
}  // namespace

// [SECTION] Alpha

void UITweenAlpha::Find() const {
  // A target that was found is kept, so the search does not run on every step. If nothing was
  // found, the next call searches again and picks up a group or graphic added later.
  if (m_Searched && (m_Group || m_Graphic)) return;
  m_Searched = true;
  m_Group = GetComponent<engine::CanvasGroup>();
  if (m_Group) return;
  m_Graphic = GetComponent<engine::Graphic>();
  if (m_Graphic) return;
  // Children come last, so a graphic on the object itself wins over a group on a child.
  m_Group = gameObject()->GetComponentInChildren<engine::CanvasGroup>(true);
  if (!m_Group) m_Graphic = gameObject()->GetComponentInChildren<engine::Graphic>(true);
}

// With no target this reads as fully opaque, so a tween begun on such an object starts from 1.
float UITweenAlpha::value() const {
  Find();
  if (m_Group) return m_Group->alpha();
  if (m_Graphic) return m_Graphic->color().a;
  return 1.f;
}

void UITweenAlpha::value(float a) {
  Find();
  if (m_Group) {
    m_Group->alpha(a);
  } else if (m_Graphic) {
    // The whole colour is read and written back so that only alpha changes and the tint stays as
    // it was.
    engine::Color c = m_Graphic->color();
    c.a = a;
    m_Graphic->color(c);
  }
}

// As with the other Begin calls built on BeginTo, a tween of group 0 already on the object is
// reused rather than a second one added, and a null object gives null.
UITweenAlpha* UITweenAlpha::Begin(engine::GameObject* go, float duration, float alpha) {
  return BeginTo<UITweenAlpha>(go, duration, alpha);
}

// [SECTION] Colour

engine::Color UITweenColor::value() const {
  auto* g = GetComponent<engine::Graphic>();
  return g ? g->color() : engine::Color::White();
}
void UITweenColor::value(engine::Color c) {
  if (auto* g = GetComponent<engine::Graphic>()) g->color(c);
}
// The clamp keeps an overshooting ease from leaving the range between the two colours.
void UITweenColor::OnUpdate(float f, bool) {
  f = Clamp01(f);
  value(engine::Color::Lerp(from, to, f));
}
UITweenColor* UITweenColor::Begin(engine::GameObject* go, float duration, engine::Color color) {
  return BeginTo<UITweenColor>(go, duration, color);
}

// [SECTION] Position, rotation, scale

engine::Vector3 UITweenPosition::value() const {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  engine::Vector3 local = transform()->localPosition();
  // The getter and the setter choose the space by the same test, so a start read here can be
  // written back unchanged.
  if (localPositionSpace || !rt) return local;
  engine::Vector2 a = rt->anchoredPosition();
  return {a.x, a.y, local.z};
}
void UITweenPosition::value(engine::Vector3 v) {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (localPositionSpace || !rt) {
    transform()->localPosition(v);
    return;
  }
  rt->anchoredPosition({v.x, v.y});
  // Read after the anchored position is set, because that moves local x and y; writing z with
  // older values would undo the move. When z already matches, the second write is skipped.
  engine::Vector3 local = transform()->localPosition();
  if (local.z != v.z) transform()->localPosition({local.x, local.y, v.z});
}
// The factor is not clamped, so a Back or Elastic ease can carry the object past `to` and return
// it. The current value is read first to fill the ignored axes.
void UITweenPosition::OnUpdate(float f, bool) { value(Masked(value(), from * (1.f - f) + to * f, ignore)); }
UITweenPosition* UITweenPosition::Begin(engine::GameObject* go, float duration, engine::Vector3 pos) {
  return BeginTo<UITweenPosition>(go, duration, pos);
}

// Angles are blended as plain numbers, not along the shortest turn: 350 to 10 passes through 180
// at the halfway point, while 350 to 370 turns by only 20 degrees.
void UITweenRotation::OnUpdate(float f, bool) {
  f = Clamp01(f);
  transform()->localEulerAngles(from * (1.f - f) + to * f);
}
void UITweenRotation::SetStartToCurrentValue() { from = transform()->localEulerAngles(); }
void UITweenRotation::SetEndToCurrentValue() { to = transform()->localEulerAngles(); }
UITweenRotation* UITweenRotation::Begin(engine::GameObject* go, float duration, engine::Vector3 euler) {
  return BeginTo<UITweenRotation>(go, duration, euler);
}

engine::Vector3 UITweenScale::value() const { return transform()->localScale(); }
void UITweenScale::value(engine::Vector3 v) { transform()->localScale(v); }
// Unclamped like the position: from 1 to 2 with a factor of 1.1 gives a scale of 2.1.
void UITweenScale::OnUpdate(float f, bool) { value(Masked(value(), from * (1.f - f) + to * f, ignore)); }
UITweenScale* UITweenScale::Begin(engine::GameObject* go, float duration, engine::Vector3 scale) {
  return BeginTo<UITweenScale>(go, duration, scale);
}

void UITweenTransform::OnUpdate(float f, bool isFinished) {
  engine::Transform* self = transform();
  engine::GameObject* toGo = to.get();
  if (!toGo) return;
  engine::Transform* target = toGo->transform();
  engine::GameObject* fromGo = from.get();
  // The start pose is captured at factor 0, or when none is held, and then kept. Reading it from
  // the object at every step would blend from a place the tween itself had already moved. The
  // target is read afresh each time, so a moving one is followed.
  if (f <= 0.f || !m_HaveStart) {
    // The start is the reference object when set, else where the object stands now.
    m_Pos = fromGo ? fromGo->transform()->position() : self->position();
    m_Rot = fromGo ? fromGo->transform()->rotation() : self->rotation();
    m_Scale = fromGo ? fromGo->transform()->localScale() : self->localScale();
    m_HaveStart = true;
  }
  self->position(m_Pos * (1.f - f) + target->position() * f);
  // Only the rotation clamps the factor; position and scale may overshoot.
  self->rotation(glm::slerp(m_Rot, target->rotation(), Clamp01(f)));
  self->localScale(m_Scale * (1.f - f) + target->localScale() * f);
  if (isFinished) {
    // Dropping the start makes the next run capture a new one, even if its first factor is above
    // 0.
    m_HaveStart = false;
    if (parentWhenFinished) self->SetParent(target, true);
  }
}

// [SECTION] Sizes and widget values

engine::Vector2 UITweenWidthHeight::value() const {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  return rt ? rt->sizeDelta() : engine::Vector2(0.f);
}
void UITweenWidthHeight::value(engine::Vector2 v) {
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) rt->sizeDelta(v);
}
UITweenWidthHeight* UITweenWidthHeight::Begin(engine::GameObject* go, float duration, engine::Vector2 size) {
  return BeginTo<UITweenWidthHeight>(go, duration, size);
}

// There is no current-value override here, so both `from` and `to` have to be set on the
// component.
void UITweenLayoutPreferredSize::OnUpdate(float f, bool) {
  auto* le = GetComponent<engine::LayoutElement>();
  if (!le) return;
  engine::Vector2 v = from * (1.f - f) + to * f;
  le->preferredWidth(v.x);
  le->preferredHeight(v.y);
}

void UITweenerFill::OnUpdate(float f, bool) {
  if (auto* img = GetComponent<engine::Image>()) img->fillAmount(from * (1.f - f) + to * f);
}
// Without an Image, `from` keeps the value it already had; the slider, camera and shadow tweens
// below behave the same way.
void UITweenerFill::SetStartToCurrentValue() {
  if (auto* img = GetComponent<engine::Image>()) from = img->fillAmount();
}
void UITweenerFill::SetEndToCurrentValue() {
  if (auto* img = GetComponent<engine::Image>()) to = img->fillAmount();
}
UITweenerFill* UITweenerFill::Begin(engine::GameObject* go, float duration, float fill) {
  return BeginTo<UITweenerFill>(go, duration, fill);
}

void UITweenerSlider::OnUpdate(float f, bool) {
  if (auto* s = GetComponent<engine::Slider>()) s->value(from * (1.f - f) + to * f);
}
void UITweenerSlider::SetStartToCurrentValue() {
  if (auto* s = GetComponent<engine::Slider>()) from = s->value();
}
UITweenerSlider* UITweenerSlider::Begin(engine::GameObject* go, float duration, float value) {
  return BeginTo<UITweenerSlider>(go, duration, value);
}

void UITweenFOV::OnUpdate(float f, bool) {
  if (auto* c = GetComponent<engine::Camera>()) c->fieldOfView(from * (1.f - f) + to * f);
}
void UITweenFOV::SetStartToCurrentValue() {
  if (auto* c = GetComponent<engine::Camera>()) from = c->fieldOfView();
}
UITweenFOV* UITweenFOV::Begin(engine::GameObject* go, float duration, float fov) {
  return BeginTo<UITweenFOV>(go, duration, fov);
}

void UITweenOrthoSize::OnUpdate(float f, bool) {
  if (auto* c = GetComponent<engine::Camera>()) c->m_OrthographicSize = from * (1.f - f) + to * f;
}
void UITweenOrthoSize::SetStartToCurrentValue() {
  if (auto* c = GetComponent<engine::Camera>()) from = c->m_OrthographicSize;
}
UITweenOrthoSize* UITweenOrthoSize::Begin(engine::GameObject* go, float duration, float size) {
  return BeginTo<UITweenOrthoSize>(go, duration, size);
}

void UITweenShadowDistance::OnUpdate(float f, bool) {
  if (auto* s = GetComponent<engine::Shadow>()) s->m_EffectDistance = from * (1.f - f) + to * f;
}
void UITweenShadowDistance::SetStartToCurrentValue() {
  if (auto* s = GetComponent<engine::Shadow>()) from = s->m_EffectDistance;
}
UITweenShadowDistance* UITweenShadowDistance::Begin(engine::GameObject* go, float duration, engine::Vector2 dist) {
  return BeginTo<UITweenShadowDistance>(go, duration, dist);
}

// [SECTION] Volume

engine::AudioSource* UITweenVolume::Source() const {
  auto* s = GetComponent<engine::AudioSource>();
  // The flag limits the error to one line per tween, since this lookup runs at every step.
  if (!s && !m_Warned) {
    m_Warned = true;
    engine::Debug::LogError("UITweenVolume", "TweenVolume needs an AudioSource to work with");
  }
  return s;
}
float UITweenVolume::value() const {
  auto* s = Source();
  return s ? s->volume() : 0.f;
}
void UITweenVolume::value(float v) {
  auto* s = Source();
  if (!s) return;
  s->volume(v);
  // The source is switched by the same call that sets its volume, so a fade up from 0 turns it on
  // once the volume passes 0.01, and a fade down turns it off.
  s->enabled(v > 0.01f);
}
UITweenVolume* UITweenVolume::Begin(engine::GameObject* go, float duration, float volume) {
  return BeginTo<UITweenVolume>(go, duration, volume);
}

// [SECTION] Number counter

void UITweenNumberCounter::ParseFromText() {
  // Set first, so text that cannot be read leaves the count starting from 0.
  from = 0;
  auto* text = GetComponent<engine::Text>();
  const std::string s = text ? text->text() : std::string();
  char* end = nullptr;
  unsigned long long v = s.empty() || s[0] == '-' ? 0ull : std::strtoull(s.c_str(), &end, 10);
  // A leading minus is refused before parsing because strtoull would accept it and wrap to a huge
  // value. `end` must reach the terminator, so "12a" fails, and so does 4294967296, one above the
  // largest uint32_t.
  if (s.empty() || s[0] == '-' || !end || *end != '\0' || v > UINT32_MAX) {
    engine::Debug::LogError("UITweenNumberCounter", "not a number: \"" + s + "\"");
    return;
  }
  from = static_cast<uint32_t>(v);
}

uint32_t UITweenNumberCounter::NumberAt(float f) const {
  f = Clamp01(f);  // an overshooting ease must not show a number past the target
  // Both ends become double before the subtraction, because an unsigned difference would wrap when
  // counting down. From 10 to 4 at factor 0.25 gives 8.5, which rounds to 9.
  double v = static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * f;
  double r = std::round(v);  // half away from zero
  double lo = from < to ? from : to, hi = from < to ? to : from;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return static_cast<uint32_t>(r);
}

void UITweenNumberCounter::OnUpdate(float f, bool) {
  if (auto* text = GetComponent<engine::Text>()) text->text(std::to_string(NumberAt(f)));
  if (playSound) {
    if (auto* ps = GetComponent<PlaySound>()) ps->OnCountNumber(engine().time().unscaledDeltaTime());
  }
}

UITweenNumberCounter* UITweenNumberCounter::Begin(engine::GameObject* go, float duration, uint32_t target) {
  // BeginTo does not fit here, as the start comes from parsing the text. `from` and `to` must both
  // be set before FinishBegin, which may apply the end value at once.
  UITweenNumberCounter* t = BeginTween<UITweenNumberCounter>(go, duration);
  if (!t) return nullptr;
  t->ParseFromText();
  t->to = target;
  t->FinishBegin();
  return t;
}
