// Light: a directional light (the sun of the arena). It shines along its object's forward
// axis with a colour and intensity, on the layers of its culling mask. The renderer uses the
// brightest enabled directional light; ambient light comes from RenderSettings.
//
// Template fields: "lightType" ("directional"), "color", "intensity", "cullingMask", "shadows"
// (whether objects that cast shadows show them under this light).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
 public:
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  /// World direction the light travels in (its object's forward).
  Vector3 direction() const;
  /// Every enabled light, in the order they were enabled.
  static const std::vector<Light*>& allLights();

  LightType m_Type = LightType::Directional;
  Color m_Color = Color::White();
  float m_Intensity = 1.f;
  int m_CullingMask = -1;
  bool m_Shadows = true;
};

}  // namespace engine
