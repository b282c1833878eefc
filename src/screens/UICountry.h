// UICountry: a bot's name label with its country flag, following the bot on screen. All the
// labels are placed together once a frame that draws the UI (LabelLayout): they stack instead of
// piling up when bots bunch, fade with distance, and hide where they would show through the
// page's counters. A run that draws nothing places them only when asked (ArrangeAll).
#pragma once

#include <cstdint>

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
  /// Where the layout put the label this frame: screen pixels above its ball's point, and how
  /// strongly it shows (0 hidden).
  float m_Lift = 0.f;
  float m_Alpha = 1.f;

  /// Places every label on the blank root page now (the labels call it once a frame that
  /// draws the UI).
  static void ArrangeAll();

 private:
  engine::Routine CorFollow();
  /// Puts the label on its ball's point raised by `lift` pixels; false when it can not show.
  bool PlaceAt(float lift);
  engine::Vector3 WorldPoint() const;
  static int64_t s_ArrangedFrame;
};
