// WorldRotation: keeps its object at one rotation in the world whatever its parent does, so a
// marker on a turning ball (the arrow over the player's ball) always faces the camera the same
// way. Presentation only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class WorldRotation : public engine::Component {
 public:
  /// The world rotation, as Euler angles in degrees (set in the template).
  engine::Vector3 euler{0.f};
  void Start() override { LateUpdate(); }
  /// After the parent moved this frame.
  void LateUpdate() override;
};
