// RenderTextureCtrl: draws 3D models into textures for the pages (the shop carousel, the
// chest). Each unit gets its own camera 10 units above the previous one, so no camera sees
// another unit's model. A component on the persistent object "[RenderTextureCtrl]".
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "match/MatchTypes.h"

namespace engine {
class RenderTexture;
}

class RenderTextureUnit {
 public:
  std::shared_ptr<engine::RenderTexture> rt;
  engine::Ref<engine::GameObject> goCamera;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> m_GOTransform;
  bool m_ChangePosWhenOtherDestroy = true;

  /// Destroys the rendered object, the camera object and the texture (the unit stays listed).
  void Destroy();
};

class RenderTextureCtrl : public engine::Component {
 public:
  static RenderTextureCtrl* instance;
  static std::vector<std::shared_ptr<RenderTextureUnit>> m_RenderTextureUnitList;
  static constexpr float CameraOffsetUnit = 10.f;
  static float CameraOffset;

  static void Init();
  /// The stage's light also lights the render-texture layer while `on`, so models drawn into a
  /// texture (the shop's characters, the chest) are lit like the ones on the stage.
  static void StageLightSeesRenderLayer(bool on);
  static std::shared_ptr<RenderTextureUnit> CreateRenderTextureUnit(int w, int h, engine::GameObject* goToRender,
                                                                    const engine::Vector3& posOffset,
                                                                    const engine::Vector3& rotaEuler);
  static std::shared_ptr<RenderTextureUnit> CreateRenderTexture(int w, int h, const engine::Vector3& camPos,
                                                                const engine::Vector3& camRota);
  static void DestroyRenderTexture(const std::shared_ptr<engine::RenderTexture>& rt);

  void OnDestroy() override;
};
