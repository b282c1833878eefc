// UIFlyCoinEffect: the coins of a match flying from the middle of the screen into the main
// page's coin counter, over every page; the counter counts up when they land.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class UIFlyCoinEffect : public engine::Component {
 public:
  /// Seconds from the start to the landing (the match also blocks input this long plus 1 s).
  static constexpr float FLY_TIME = 1.5f;
  static constexpr float kPopTime = 0.3f;

  /// Made on the front blank root page at the screen centre; flies to the world position
  /// `uiTargetPos` of a UI object and calls `onFlyFinish` (once) when it lands.
  static UIFlyCoinEffect* Create(const engine::Vector3& uiTargetPos, int coin, std::function<void()> onFlyFinish);
  void Start() override;

  engine::Ref<engine::Text> m_TxtCoin;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::RectTransform* m_RectTransform = nullptr;
  engine::Vector3 m_TargetPos{0.f};
  int m_CoinNum = 0;
  std::function<void()> m_OnFlyFinish;

 private:
  /// Where the coins are `elapsed` seconds into the flight, from `from`.
  engine::Vector3 PositionAt(const engine::Vector3& from, float elapsed) const;
  engine::Routine CorFly();
};
