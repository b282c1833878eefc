// UIKickAssTip: the rear-hit tip over a ball that was hit from behind, for 1 s after its last
// rear hit. It lives on the blank root page, behind every other page.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}  // namespace engine

class UIKickAssTip : public engine::Component {
 public:
  /// Made on the UI root over `root` + `offset` (the rear-hit rule passes the up vector).
  static UIKickAssTip* ShowKickAssTip(engine::GameObject* root, const engine::Vector3& offset);
  /// Another rear hit while the tip is up: one tip, shown 1 s more.
  void ResetDuration() { m_Deration = 1.f; }
  void Start() override;

  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  engine::RectTransform* m_RectTransform = nullptr;
  /// Seconds left.
  float m_Deration = 1.f;

 private:
  engine::Routine CorFollow();
};
