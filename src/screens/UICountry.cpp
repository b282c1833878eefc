#include "screens/UICountry.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/OverlayCell.h"
#include "ui/UIPBlankRoot.h"
#include "util/Utf16.h"

UICountry* UICountry::ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                         const engine::Vector3& offset) {
  engine::GameObject* go = overlaycell::Instantiate("UICountry", UIPBlankRoot::RootTransform());
  if (!go) return nullptr;
  auto* label = go->AddComponent<UICountry>();
  label->m_ImgFlag = overlaycell::Find<engine::Image>(go, "ImgFlag");
  label->m_TxtPlayerName = overlaycell::Find<engine::Text>(go, "TxtPlayerName");
  label->m_Root = root;
  label->m_Offset = OffsetForName(c.playerName, offset);
  if (label->m_ImgFlag) {
    const Sprite* flag = GameConfig::GetSprite(c.flagSprite);
    if (flag) label->m_ImgFlag->sprite(flag->path);
    label->m_ImgFlag->enabled(flag != nullptr);  // no flag picture: no white square either
  }
  if (label->m_TxtPlayerName) label->m_TxtPlayerName->text(c.playerName);
  return label;
}

engine::Vector3 UICountry::OffsetForName(const std::string& playerName, const engine::Vector3& offset) {
  size_t units = util::Utf16Length(playerName);
  engine::Vector3 o = offset;
  if (units < 7) {
    o.x -= 0.5f;
  } else if (units <= 10) {
    o.x -= 1.f;
  }
  return o;
}

void UICountry::Show() { transform()->localScale(engine::Vector3{1.f}); }
void UICountry::Hide() { transform()->localScale(engine::Vector3{0.f}); }

void UICountry::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  StartRoutine(CorFollow());
}

engine::Routine UICountry::CorFollow() {
  while (m_Root && m_Root->activeInHierarchy()) {
    overlaycell::PlaceOverWorldPoint(m_RectTransform, overlaycell::UIRootRect(),
                                     m_Root->transform()->position() + m_Offset);
    co_await engine::WaitFrame{};
  }
  engine::Engine::Current()->Destroy(gameObject());
}
