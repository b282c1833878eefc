// UIDeadSoul: the marker that rises 3 units from where a ball fell while it fades out over 3 s.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class UIDeadSoul : public engine::Component {
 public:
  static constexpr float kLifetime = 3.f;
  static constexpr float kRise = 3.f;

  /// Made on the blank root page over the fall point `worldPos`.
  static UIDeadSoul* ShowDeadSoulTip(const engine::Vector3& worldPos);
  void Start() override;
  void OnDestroy() override;

  /// The world point the marker is over (rises while it lives).
  engine::Vector3 m_WorldPos{0.f};
  engine::RectTransform* m_RectTransform = nullptr;
  engine::Ref<engine::Image> m_Image;

 private:
  engine::Routine CorFollow();
  engine::Sequence m_Sequence;
};
