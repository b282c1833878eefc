// UICoinEffectInChest: the chest prize popping out of the chest — it jumps up, falls and settles
// while it grows; the result page then flies it into its coin text.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

class UICoinEffectInChest : public engine::Component {
 public:
  /// Made on the front blank root page at the world position `uiTargetPos`, showing `coin`.
  static UICoinEffectInChest* Create(const engine::Vector3& uiTargetPos, int coin,
                                     std::function<void()> onFlyFinish = {});
  void DoDestroy();

  engine::Ref<engine::Image> m_ImgLightEffect;
  engine::Ref<engine::Text> m_TxtCoin;
  engine::RectTransform* m_RectTransform = nullptr;
  engine::Sequence m_Sequence;
  int m_CoinNum = 0;
};
