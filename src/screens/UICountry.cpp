#include "screens/UICountry.h"

#include "engine/core/Engine.h"
#include "match/GameConfig.h"
#include "screens/SmallPages.h"
#include "screens/UISystem.h"
#include "util/Utf16.h"

UICountry* UICountry::ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                         const engine::Vector3& offset) {
  engine::Engine* e = engine::Engine::current();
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
  return label;
}

void UICountry::Show() { transform()->localScale(engine::Vector3{1.f}); }
void UICountry::Hide() { transform()->localScale(engine::Vector3{0.f}); }

void UICountry::Start() { StartRoutine(CorFollow()); }

engine::Routine UICountry::CorFollow() {
  while (m_Root && m_Root->activeInHierarchy()) {
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) m_AnchoredPosition = s;
    co_await engine::WaitFrame{};
  }
  engine::Engine::current()->Destroy(gameObject());
}
