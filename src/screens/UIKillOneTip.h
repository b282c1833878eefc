// UIKillOneTip: "+ n" over the player's ball after a kill; quick kills add up in one tip, which
// rises a little while it is shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class UIKillOneTip : public engine::Component {
 public:
  static constexpr float kDuration = 2.5f;
  static constexpr float kLiftSpeed = 80.f;  // UI units per second
  static constexpr float kMaxLift = 50.f;

  /// The tip on screen, or null.
  static UIKillOneTip* instance;
  /// Adds `number` to the tip on screen (shown 2.5 s more, still over its first root), or makes
  /// one on the blank root page over `root` + `offset`.
  static void Create(engine::GameObject* root, const engine::Vector3& offset, int number);
  void Start() override;
  void OnDestroy() override;

  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  engine::RectTransform* m_RectTransform = nullptr;
  int m_Number = 0;
  engine::Ref<engine::Text> m_Text;
  /// Seconds left.
  float m_Duration = kDuration;
  /// How far the tip has risen above its point (UI units).
  float m_Lift = 0.f;

 private:
  void ShowNumber();
  engine::Routine CorFollow();
};
