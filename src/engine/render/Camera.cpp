/*
 * Tracks enabled cameras in a shared LiveSet and converts points between world, viewport and
 * screen. The target size and the clamped rect give PixelRect, whose shape feeds the aspect and so
 * the projection; the point conversions combine that projection with the view matrix. No matrix is
 * cached, so a changed field or transform takes effect on the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/LiveSet.h"

namespace engine {

Camera::~Camera() { LiveSet<Camera>::Remove(this); }
void Camera::OnEnable() { LiveSet<Camera>::Add(this); }
void Camera::OnDisable() { LiveSet<Camera>::Remove(this); }

Camera* Camera::main() {
  for (Camera* c : LiveSet<Camera>::items()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  // Sorts a copy, because items() is the shared list and its enable order decides ties here and
  // which camera main() finds first.
  std::vector<Camera*> v = LiveSet<Camera>::items();
  std::stable_sort(v.begin(), v.end(), [](const Camera* a, const Camera* b) { return a->m_Depth < b->m_Depth; });
  return v;
}

bool Camera::SeesLayer(int layer) const {
  // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such layers
  // count as unseen.
  if (layer < 0 || layer > 31) return false;
  return (static_cast<uint32_t>(m_CullingMask) >> static_cast<uint32_t>(layer)) & 1u;
}

Vector2 Camera::TargetSize() const {
  if (m_TargetTexture) return {static_cast<float>(m_TargetTexture->width()), static_cast<float>(m_TargetTexture->height())};
  if (Input* in = Input::Current()) return {static_cast<float>(in->screenWidth()), static_cast<float>(in->screenHeight())};
  return {1280.f, 720.f};
}

Vector4 Camera::PixelRect() const {
  Vector2 s = TargetSize();
  Vector4 r = glm::clamp(m_Rect, Vector4(0.f), Vector4(1.f));
  // At least one pixel each way keeps aspect() and ScreenPointToRay from dividing by zero. A 1280
  // x 720 target with rect (0.5, 0, 0.5, 1) gives (640, 0, 640, 720).
  return {r.x * s.x, r.y * s.y, std::max(1.f, r.z * s.x), std::max(1.f, r.w * s.y)};
}

int Camera::pixelWidth() const { return static_cast<int>(PixelRect().z); }
int Camera::pixelHeight() const { return static_cast<int>(PixelRect().w); }
float Camera::aspect() const {
  Vector4 r = PixelRect();
  return r.z / r.w;
}

Matrix4 Camera::projectionMatrix() const {
  float n = std::max(1e-4f, m_NearClipPlane);
  // Far stays beyond near, since equal planes would make the projection divide by zero.
  float f = std::max(n * 1.001f, m_FarClipPlane);
  if (m_Orthographic) {
    float h = std::max(1e-4f, m_OrthographicSize), w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  float fov = std::clamp(m_FieldOfView, 0.01f, 179.f);
  return glm::perspectiveLH_NO(fov * math::kDeg2Rad, aspect(), n, f);
}

Matrix4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // The conjugate is the inverse only for a unit quaternion; the object's scale plays no part in
  // the view.
  Matrix4 rot = glm::mat4_cast(glm::conjugate(t->rotation()));
  return rot * glm::translate(Matrix4(1.f), -t->position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
  Vector4 clip = projectionMatrix() * view;
  float w = std::fabs(clip.w) < 1e-8f ? 1e-8f : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  Vector4 r = PixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  Ray ray = ScreenPointToRay({screen.x, screen.y});
  // Walk along the ray until the point is `screen.z` in front of the camera.
  Vector3 fwd = transform()->forward();
  Vector3 camPos = transform()->position();
  float along = glm::dot(ray.direction, fwd);
  // The ray starts on the near plane, not at the camera, so that depth is taken off: with near 0.3
  // and z 10, the centre ray walks 9.7.
  float startDepth = glm::dot(ray.origin - camPos, fwd);
  if (std::fabs(along) < 1e-6f) return ray.origin;
  return ray.GetPoint((screen.z - startDepth) / along);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  Vector4 r = PixelRect();
  float nx = (screen.x - r.x) / r.z * 2.f - 1.f;
  float ny = (screen.y - r.y) / r.w * 2.f - 1.f;
  Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // Clip depth runs from -1 at the near plane to 1 at the far one, so undoing both ends of the
  // pixel's line gives two world points to aim through.
  Vector4 a = inv * Vector4(nx, ny, -1.f, 1.f);
  Vector4 b = inv * Vector4(nx, ny, 1.f, 1.f);
  Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
  return {pa, math::Normalized(pb - pa)};
}

}  // namespace engine
