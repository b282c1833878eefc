#include "screens/UICountry.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "ui/UIPBlankRoot.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"
#include "util/Utf16.h"

UICountry* UICountry::ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                         const engine::Vector3& offset) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("UICountry", UIPBlankRoot::RootTransform());
  auto* label = go->AddComponent<UICountry>();
  label->m_Root = root;
  size_t units = util::Utf16Length(c.playerName);
  engine::Vector3 o = offset;
  if (units < 7) {
    o.x -= 0.5f;
  } else if (units <= 10) {
    o.x -= 1.f;
  }
  label->m_Offset = o;
  label->m_ImgFlag = GameConfig::GetSprite(c.flagSprite);
  label->m_FlagName = c.flagSprite;
  label->m_TxtPlayerName = c.playerName;
  label->BuildWidgets();
  return label;
}

void UICountry::BuildWidgets() {
  engine::Transform* parent = transform()->parent();
  if (!parent || !parent->gameObject()->GetComponent<engine::Canvas>()) return;  // no canvas: state only
  engine::Engine* e = engine::Engine::Current();
  auto* rt = gameObject()->AddComponent<engine::RectTransform>();
  rt->anchorMin({0.f, 0.f});
  rt->anchorMax({0.f, 0.f});
  rt->pivot({0.f, 0.5f});
  rt->sizeDelta({240.f, 32.f});
  // The flag on the left, the name after it.
  engine::GameObject* flag = e->CreateGameObject("ImgFlag", transform());
  auto* frt = flag->AddComponent<engine::RectTransform>();
  frt->anchorMin({0.f, 0.5f});
  frt->anchorMax({0.f, 0.5f});
  frt->pivot({0.f, 0.5f});
  frt->sizeDelta({36.f, 24.f});
  auto* img = flag->AddComponent<engine::Image>();
  img->raycastTarget(false);
  if (m_ImgFlag) img->sprite(m_ImgFlag->path);
  else img->enabled(false);
  engine::GameObject* name = e->CreateGameObject("TxtPlayerName", transform());
  auto* nrt = name->AddComponent<engine::RectTransform>();
  nrt->anchorMin({0.f, 0.f});
  nrt->anchorMax({1.f, 1.f});
  nrt->offsetMin({42.f, 0.f});
  nrt->offsetMax({0.f, 0.f});
  auto* text = name->AddComponent<engine::Text>();
  text->raycastTarget(false);
  text->m_FontSize = 22;
  text->m_Alignment = engine::TextAnchor::MiddleLeft;
  text->m_HorizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text->text(m_TxtPlayerName);
  auto* outline = name->AddComponent<engine::Outline>();
  outline->m_EffectColor = engine::Color{0.f, 0.f, 0.f, 0.8f};
}

void UICountry::Show() { transform()->localScale(engine::Vector3{1.f}); }
void UICountry::Hide() { transform()->localScale(engine::Vector3{0.f}); }

void UICountry::Start() { LateUpdate(); }

void UICountry::LateUpdate() {
  if (m_Gone) return;
  if (Follow()) return;
  m_Gone = true;
  engine::Engine::Current()->Destroy(gameObject());
}

bool UICountry::Follow() {
  if (!m_Root || !m_Root->activeInHierarchy()) return false;
  engine::Vector2 s;
  if (!UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) return true;
  m_AnchoredPosition = s;
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
    engine::Canvas* canvas = rt->parent() ? rt->parent()->gameObject()->GetComponent<engine::Canvas>() : nullptr;
    float scale = canvas ? canvas->scaleFactor() : 1.f;
    rt->anchoredPosition(s / scale);
  }
  return true;
}
