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
  /// Follows the ball on screen after the camera moved; removes the label once the ball is gone.
  void LateUpdate() override;

  const Sprite* m_ImgFlag = nullptr;
  std::string m_FlagName;
  std::string m_TxtPlayerName;
  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  /// Screen position of the label (pixels), set each frame while the bot is in play.
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  /// Places the label at the ball's screen point; false once the ball is gone.
  bool Follow();
  /// The flag picture and the name text under the label (once, when the page has a canvas).
  void BuildWidgets();
  bool m_Gone = false;
};
