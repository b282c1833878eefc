// UIGetCoinEffect: the coins of a knock-out (or a prop knocked off) popping up where it happened
// and flying to the object that earned them, during the match.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class UIGetCoinEffect : public engine::Component {
 public:
  /// Made on the back blank root page at `worldPos`, flying to `follow` (while it exists).
  static UIGetCoinEffect* Create(int coin, const engine::Vector3& worldPos, engine::GameObject* follow);
  /// How big the coins grow first and then settle, by the amount: 80 coins or more pop largest.
  static float PopScale(int coin);
  static float SettleScale(int coin);
  void Start() override;

  engine::Ref<engine::Text> m_TxtCoin;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  int m_CoinNum = 0;
  engine::Vector3 m_WorldPos{0.f};
  engine::RectTransform* m_RectTransform = nullptr;
  engine::Ref<engine::GameObject> m_Follow;
  /// 0 at the start point, 1 at the followed object.
  float m_Progress = 0.f;

 private:
  engine::Routine CorFly();
};
