/*
 * Creates the short-lived overlays of a match and runs each one's life as a routine. A factory
 * makes the object under the blank root page, attaches a look if the parent has a canvas, then
 * fills in the overlay's fields. Start launches the routine, which advances timers each frame,
 * projects a world point into m_AnchoredPosition and finally destroys the object. The look reads
 * that state back through callbacks in LateUpdate, so the routines never touch the picture or text
 * themselves. The flying-coins effect has no screen point and serves only as a timer with a
 * callback.
 */
#include "screens/Overlays.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchUtil.h"
#include "ui/UIPBlankRoot.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

using engine::Vector3;

namespace {

/// The look of an overlay on the overlay page's canvas: a picture and/or a text placed each
/// LateUpdate at the overlay's screen point (after its routine moved it this frame).
class UIOverlayLook : public engine::Component {
 public:
  void LateUpdate() override {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt || !position) return;
    engine::Canvas* canvas = rt->parent() ? rt->parent()->gameObject()->GetComponent<engine::Canvas>() : nullptr;
    // Overlay positions are in screen pixels, while the anchored position is in canvas units. With
    // a scale factor of 2, pixel (400, 200) becomes (200, 100).
    float scale = canvas ? canvas->scaleFactor() : 1.f;
    rt->anchoredPosition(position() / scale);
    float a = alpha ? alpha() : 1.f;
    if (m_Text) {
      // Assigns the text only when it has changed, rather than on each frame.
      if (text && m_Text->text() != text()) m_Text->text(text());
      engine::Color c = m_Text->color();
      c.a = a;
      m_Text->color(c);
    }
    if (m_Image) {
      engine::Color c = m_Image->color();
      c.a = a;
      m_Image->color(c);
    }
  }
  std::function<engine::Vector2()> position;
  std::function<float()> alpha;
  std::function<std::string()> text;
  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Image> m_Image;
};

struct LookSpec {
  const char* sprite = nullptr;  // atlas picture, or null
  engine::Color tint = engine::Color::White();
  engine::Vector2 pictureSize{40.f, 40.f};
  int fontSize = 0;  // 0: no text
  engine::Color textColor = engine::Color::White();
};

/// Gives an overlay its look when the overlay page has a canvas (headless runs lay it out too).
UIOverlayLook* AddLook(engine::GameObject* go, const LookSpec& style) {
  // Returns null without a canvas, so callers look the component up and test it before setting
  // callbacks.
  engine::Transform* parent = go->transform()->parent();
  if (!parent || !parent->gameObject()->GetComponent<engine::Canvas>()) return nullptr;
  engine::Engine* e = engine::Engine::Current();
  auto* rt = go->AddComponent<engine::RectTransform>();
  // Both anchors sit at the parent's lower-left corner, so the anchored position is measured from
  // there, as the screen point is.
  rt->anchorMin({0.f, 0.f});
  rt->anchorMax({0.f, 0.f});
  rt->sizeDelta({160.f, 48.f});
  auto* look = go->AddComponent<UIOverlayLook>();
  if (style.sprite) {
    engine::GameObject* pic = e->CreateGameObject("Img", go->transform());
    pic->AddComponent<engine::RectTransform>()->sizeDelta(style.pictureSize);
    auto* img = pic->AddComponent<engine::Image>();
    img->raycastTarget(false);
    img->sprite(std::string("Atlas/") + style.sprite);
    img->color(style.tint);
    look->m_Image = img;
  }
  if (style.fontSize > 0) {
    engine::GameObject* label = e->CreateGameObject("Txt", go->transform());
    auto* lrt = label->AddComponent<engine::RectTransform>();
    // Stretched anchors with a zero size delta make the label fill the overlay's own 160 by 48
    // rect.
    lrt->anchorMin({0.f, 0.f});
    lrt->anchorMax({1.f, 1.f});
    lrt->sizeDelta({0.f, 0.f});
    auto* text = label->AddComponent<engine::Text>();
    text->raycastTarget(false);
    text->m_FontSize = style.fontSize;
    text->m_Bold = true;
    text->m_Alignment = engine::TextAnchor::MiddleCenter;
    text->m_HorizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text->color(style.textColor);
    auto* outline = label->AddComponent<engine::Outline>();
    outline->m_EffectColor = engine::Color{0.f, 0.f, 0.f, 0.8f};
    look->m_Text = text;
  }
  return look;
}

template <class T>
T* MakeOverlay(const char* name, const LookSpec& style) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject(name, UIPBlankRoot::RootTransform());
  T* overlay = go->AddComponent<T>();
  // Decided at compile time: only types with an m_AnchoredPosition member get a look. The callback
  // keeps a plain pointer to the overlay, which sits on the same object as the look.
  if constexpr (requires { overlay->m_AnchoredPosition; }) {
    if (UIOverlayLook* look = AddLook(go, style)) look->position = [overlay] { return overlay->m_AnchoredPosition; };
  } else {
    (void)style;  // no screen point: nothing to show
  }
  return overlay;
}
void DestroySelf(engine::Component* c) { engine::Engine::Current()->Destroy(c->gameObject()); }
}  // namespace

// The tip that later kills add to, or null. Create sets it; the end of the routine and OnDestroy
// clear it.
UIKillOneTip* UIKillOneTip::instance = nullptr;

// [SECTION] Rear-hit tip

UIKickAssTip* UIKickAssTip::ShowKickAssTip(engine::GameObject* root, const Vector3& offset) {
  LookSpec look;
  look.fontSize = 34;
  look.textColor = engine::Color{1.f, 0.55f, 0.1f, 1.f};
  auto* tip = MakeOverlay<UIKickAssTip>("UIKickAssTip", look);
  if (!tip) return nullptr;
  if (auto* l = tip->gameObject()->GetComponent<UIOverlayLook>()) l->text = [] { return std::string("!!"); };
  tip->m_Root = root;
  tip->m_Offset = offset;
  tip->m_Deration = 1.f;
  return tip;
}

void UIKickAssTip::Start() { StartRoutine(CorFollow()); }

engine::Routine UIKickAssTip::CorFollow() {
  // Ends when the time runs out or the followed object is gone. ResetDuration refills the time
  // while the loop runs, so repeated hits prolong one tip.
  while (m_Deration > 0.f && m_Root) {
    m_Deration -= match::Dt();
    engine::Vector2 s;
    // If the projection fails, the tip keeps its last screen position.
    if (UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) m_AnchoredPosition = s;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Kill tip

void UIKillOneTip::Create(engine::GameObject* root, const Vector3& offset, int number) {
  // A running tip absorbs the new kill: "+ 2" followed by 3 more becomes "+ 5" with a fresh 2.5 s.
  // It keeps its first root and offset, and the new ones are ignored.
  if (instance) {
    instance->m_Duration = 2.5f;
    instance->m_Number += number;
    instance->m_Text = "+ " + std::to_string(instance->m_Number);
    return;
  }
  LookSpec look;
  look.fontSize = 40;
  look.textColor = engine::Color{1.f, 0.85f, 0.25f, 1.f};
  auto* tip = MakeOverlay<UIKillOneTip>("UIKillOneTip", look);
  if (!tip) return;
  if (auto* l = tip->gameObject()->GetComponent<UIOverlayLook>()) l->text = [tip] { return tip->m_Text; };
  tip->m_Number = number;
  tip->m_Text = "+ " + std::to_string(number);
  tip->m_Root = root;
  tip->m_Offset = offset;
  instance = tip;
}

void UIKillOneTip::Start() { StartRoutine(CorFollow()); }

void UIKillOneTip::OnDestroy() {
  // By the time this tip is destroyed a newer one may be registered, so it clears the pointer only
  // if it is still its own.
  if (instance == this) instance = nullptr;
}

engine::Routine UIKillOneTip::CorFollow() {
  while (m_Duration > 0.f && m_Root) {
    float dt = match::Dt();
    m_Duration -= dt;
    // Climbs 80 pixels per second up to 50, reached after 0.625 s. The lift is added after
    // projection, so it doesn't depend on the camera distance.
    m_Lift = std::min(m_Lift + dt * 80.f, 50.f);
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) m_AnchoredPosition = s + engine::Vector2{0.f, m_Lift};
    co_await engine::WaitFrame{};
  }
  if (instance == this) instance = nullptr;  // a later kill makes a new tip at once
  DestroySelf(this);
}

// [SECTION] Dead-soul marker

UIDeadSoul* UIDeadSoul::ShowDeadSoulTip(const Vector3& worldPos) {
  LookSpec look;
  look.sprite = "paiming1";
  look.tint = engine::Color{0.9f, 0.95f, 1.f, 1.f};
  look.pictureSize = {36.f, 36.f};
  auto* m = MakeOverlay<UIDeadSoul>("UIDeadSoul", look);
  if (!m) return nullptr;
  if (auto* l = m->gameObject()->GetComponent<UIOverlayLook>()) l->alpha = [m] { return m->m_Alpha; };
  m->m_WorldPos = worldPos;
  m->m_StartPos = worldPos;
  return m;
}

void UIDeadSoul::Start() {
  // Matches the scale the routine computes at age 0, so growth starts without a jump.
  transform()->localScale(Vector3{0.5f});
  StartRoutine(CorRise());
}

engine::Routine UIDeadSoul::CorRise() {
  // Scale to 1.2 in 0.5 s, then rise 3 units in 1.7 s; the fade runs 3 s from the start.
  while (m_Age < 3.f) {
    m_Age += match::Dt();
    // Caps the age used below, so a long last frame can't push alpha under 0.
    float a = std::min(m_Age, 3.f);
    // At 0.25 s the scale is 0.5 + 0.7 * 0.5 = 0.85.
    transform()->localScale(Vector3{a < 0.5f ? 0.5f + 0.7f * (a / 0.5f) : 1.2f});
    // At 1.35 s the share is 0.85 / 1.7 = 0.5, a rise of 1.5 units. The top is reached at 2.2 s,
    // and the marker stays there while the fade finishes.
    float rise = a <= 0.5f ? 0.f : std::min((a - 0.5f) / 1.7f, 1.f);
    m_WorldPos = m_StartPos + Vector3{0.f, 3.f * rise, 0.f};
    m_Alpha = 1.f - a / 3.f;
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_WorldPos, s)) m_AnchoredPosition = s;
    // Leaves before the wait, so the object is destroyed in the frame its time ends, not one
    // later.
    if (m_Age >= 3.f) break;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Knock-out coins

UIGetCoinEffect* UIGetCoinEffect::Create(int coin, const Vector3& worldPos, engine::GameObject* follow) {
  LookSpec look;
  look.sprite = "paiming1";
  look.pictureSize = {34.f, 34.f};
  look.fontSize = 26;
  look.textColor = engine::Color{1.f, 0.9f, 0.4f, 1.f};
  auto* fx = MakeOverlay<UIGetCoinEffect>("UIGetCoinEffect", look);
  if (!fx) return nullptr;
  if (auto* l = fx->gameObject()->GetComponent<UIOverlayLook>()) {
    l->text = [coin] { return "+" + std::to_string(coin); };
  }
  fx->m_CoinNum = coin;
  fx->m_WorldPos = worldPos;
  fx->m_Follow = follow;
  return fx;
}

void UIGetCoinEffect::Start() {
  transform()->localScale(Vector3{0.f});
  StartRoutine(CorFly());
}

engine::Routine UIGetCoinEffect::CorFly() {
  // Bigger rewards look bigger: 40 coins give 0.5, 80 or more give 1, and a negative count gives
  // 0.
  float k = m_CoinNum < 0 ? 0.f : std::min(static_cast<float>(m_CoinNum) / 80.f, 1.f);
  float t = 0.f;
  while (m_Progress < 1.f) {
    t += match::Dt();
    // Grows for 0.3 s, holds until 0.4 s, then shrinks over 0.7 s. With k = 0.5 it peaks at 1.2
    // and ends at 0.7.
    float s = t < 0.3f ? (1.f + 0.4f * k) * (t / 0.3f)
                       : (t < 0.4f ? 1.f + 0.4f * k
                                   : (1.f + 0.4f * k) + ((0.5f + 0.4f * k) - (1.f + 0.4f * k)) * std::min((t - 0.4f) / 0.7f, 1.f));
    transform()->localScale(Vector3{s});
    float x = std::clamp((t - 0.4f) / 0.7f, 0.f, 1.f);
    // Cubic ease in and out, starting after the 0.4 s of growing and holding: x = 0.25 gives
    // 0.0625, and x = 0.75 gives 0.9375.
    m_Progress = x < 0.5f ? 4.f * x * x * x : 1.f - (-2.f * x + 2.f) * (-2.f * x + 2.f) * (-2.f * x + 2.f) / 2.f;
    // Ends the flight by time, so rounding in x can't keep the loop below 1.
    if (t >= 1.1f) m_Progress = 1.f;
    // The target is read again each frame, so the coins home in on a moving ball. Without one, the
    // target is the start point and they stay put.
    Vector3 target = m_Follow ? m_Follow->transform()->position() : m_WorldPos;
    Vector3 p = m_WorldPos + (target - m_WorldPos) * std::clamp(m_Progress, 0.f, 1.f);
    engine::Vector2 sp;
    if (UISystem::WorldToScreen(p, sp)) m_AnchoredPosition = sp;
    if (m_Progress >= 1.f) break;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Flying coins

UIFlyCoinEffect* UIFlyCoinEffect::Create(int coin, std::function<void()> onFlyFinish) {
  auto* fx = MakeOverlay<UIFlyCoinEffect>("UIFlyCoinEffect", LookSpec{});
  if (!fx) {
    // With no engine the callback still runs, here before Create returns, so whatever waits on it
    // isn't left hanging.
    if (onFlyFinish) onFlyFinish();
    return nullptr;
  }
  fx->m_CoinNum = coin;
  fx->m_OnFlyFinish = std::move(onFlyFinish);
  return fx;
}

void UIFlyCoinEffect::Start() { StartRoutine(CorFly()); }

engine::Routine UIFlyCoinEffect::CorFly() {
  co_await engine::WaitSeconds{FLY_TIME};
  // The callback runs before the destroy request, while the effect still exists.
  if (m_OnFlyFinish) m_OnFlyFinish();
  DestroySelf(this);
}
