// Camera: a view into the scene — perspective or orthographic, what it clears to, which layers
// it sees, the order it draws in, and where (the screen, or a RenderTexture).
//
// Conventions: left-handed, the camera looks along its object's +z with +x right and +y up.
// Screen points are pixels with the origin at the bottom-left (the same as Input's), z being
// the distance in world units in front of the camera. The projection used for these maths is
// the one the renderer draws with, so a point and its picture agree.
//
// Template fields: "orthographic", "fieldOfView" (vertical, degrees), "orthographicSize" (half
// the view height, world units), "nearClipPlane", "farClipPlane", "clearFlags" ("skybox",
// "solidColor", "depth", "nothing"), "backgroundColor", "depth" (lower draws first),
// "cullingMask" (bit per layer, -1 every layer), "rect" ([x, y, w, h] of the target, 0..1).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

/// A half-line from `origin` along the unit `direction`.
struct Ray {
  Vector3 origin{0.f};
  Vector3 direction{0.f, 0.f, 1.f};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  /// Every enabled camera, lowest depth first (ties in the order they were enabled).
  static std::vector<Camera*> allCameras();

  /// Pixel size of what the camera draws into: its target texture, else the screen (Input's
  /// screen size; 1280 x 720 when there is no Input), times its rect.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4 projectionMatrix() const;
  /// World to camera space (left-handed: +z in front).
  Matrix4 worldToCameraMatrix() const;

  /// World point → screen pixels (x, y) and distance in front of the camera (z). Points behind
  /// the camera have a negative z.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// World point → 0..1 of the camera's rect (x, y), distance (z).
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  /// Screen pixels (x, y) and a distance z in front of the camera → world point.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  /// The ray from the camera through a screen pixel (from the near plane, away from the camera).
  Ray ScreenPointToRay(const Vector2& screen) const;

  bool orthographic() const { return m_Orthographic; }
  float fieldOfView() const { return m_FieldOfView; }
  void fieldOfView(float degrees) { m_FieldOfView = degrees; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return m_TargetTexture; }
  void targetTexture(std::shared_ptr<RenderTexture> rt) { m_TargetTexture = std::move(rt); }
  /// True when a layer (0..31) is in the culling mask.
  bool SeesLayer(int layer) const;

  bool m_Orthographic = false;
  float m_FieldOfView = 60.f;
  float m_OrthographicSize = 5.f;
  float m_NearClipPlane = 0.3f;
  float m_FarClipPlane = 1000.f;
  CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
  Color m_BackgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  float m_Depth = 0.f;
  int m_CullingMask = -1;
  Vector4 m_Rect{0.f, 0.f, 1.f, 1.f};
  std::shared_ptr<RenderTexture> m_TargetTexture;

 private:
  /// Full target size before the rect.
  Vector2 TargetSize() const;
  Vector4 PixelRect() const;
};

}  // namespace engine
