// SkyLook: a scene's sky and ambient light. While enabled it sets RenderSettings' sky gradient
// (top of the screen, horizon) and ambient light; a scene without one keeps whatever the last
// scene set. Several enabled at once: the last enabled wins.
//
// Template fields: "skyTop", "skyHorizon", "ambient" (colours, "#RRGGBB" or [r, g, b, a]).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SkyLook : public Component {
 public:
  void OnEnable() override;

  Color m_SkyTop{0.36f, 0.62f, 0.95f, 1.f};
  Color m_SkyHorizon{0.80f, 0.91f, 1.00f, 1.f};
  Color m_Ambient{0.45f, 0.47f, 0.52f, 1.f};
};

}  // namespace engine
