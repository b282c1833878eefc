// UICountry: a bot's name label with its country flag, following the bot on screen.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "match/CountryAndPlayerName.h"

struct Sprite;

class UICountry : public engine::Component {
 public:
  /// Makes the label of `root` (called at bot spawn with the offset (0, 1.2, 0)).
  static UICountry* ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                       const engine::Vector3& offset);
  void Show();
  void Hide();
  void Start() override;

  const Sprite* m_ImgFlag = nullptr;
  std::string m_FlagName;
  std::string m_TxtPlayerName;
  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  /// Screen position of the label (pixels), set each frame while the bot is in play.
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  engine::Routine CorFollow();
};
