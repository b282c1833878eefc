// UITools: builds the UI root objects — the UI camera ("UICamera", on the UI layer, far up the
// world, clearing depth only), the root canvas under it ("UIRoot", scaled against 720 × 1200
// with the expand rule, pixel perfect, taking pointer hits) and the event system when the engine
// has none. Both objects survive scene changes.
#pragma once

namespace engine {
class Camera;
class Canvas;
class Transform;
}  // namespace engine

class UITools {
 public:
  static constexpr float kReferenceWidth = 720.f;
  static constexpr float kReferenceHeight = 1200.f;
  static engine::Camera* CreateNewCamera();
  static engine::Canvas* CreateNewCanvas(engine::Transform* cameraTransform);
  /// Adds the engine's event system when it has none; true when one exists afterwards.
  static bool CreateEventSystem();
};
