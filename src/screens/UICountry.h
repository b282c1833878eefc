// UICountry: a bot's name label with its country flag, following the bot on screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "match/CountryAndPlayerName.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class UICountry : public engine::Component {
 public:
  /// Makes the label of `root` on the blank root page (called at bot spawn with the offset
  /// (0, 1.2, 0)). Short names sit further left, so the name is roughly centred over the ball.
  static UICountry* ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                       const engine::Vector3& offset);
  /// The offset a label of `playerName` gets from the caller's `offset`.
  static engine::Vector3 OffsetForName(const std::string& playerName, const engine::Vector3& offset);
  void Show();
  void Hide();
  void Start() override;

  engine::Ref<engine::Image> m_ImgFlag;
  engine::Ref<engine::Text> m_TxtPlayerName;
  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  engine::RectTransform* m_RectTransform = nullptr;

 private:
  engine::Routine CorFollow();
};
