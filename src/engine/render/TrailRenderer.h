// TrailRenderer: a ribbon behind a moving object (the balls' trails, the falling props' fire).
//
// Each LateUpdate it records the object's world position when it has moved at least
// "minVertexDistance" since the last point, and drops points older than "time" seconds (scaled
// time); in an engine whose frames are never drawn (Engine::framesDrawn) it keeps none. The renderer draws the points as a camera-facing ribbon whose width goes from
// "startWidth" (newest) to "endWidth" (oldest) and colour from "startColor" to "endColor".
// Other fields: "emitting" (false: no new points, old ones still fade), "material".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

struct TrailPoint {
  Vector3 position{0.f};
  double time = 0.0;  // scaled time it was recorded
};

class TrailRenderer : public Component {
 public:
  ~TrailRenderer() override;

  /// Oldest first; the newest point is the object's position at the last LateUpdate.
  const std::vector<TrailPoint>& points() const { return m_Points; }
  int positionCount() const { return static_cast<int>(m_Points.size()); }
  /// Forgets every point (after a teleport, so no ribbon spans the jump).
  void Clear() { m_Points.clear(); }
  bool emitting() const { return m_Emitting; }
  void emitting(bool on) { m_Emitting = on; }

  /// The drawing material (default: unlit transparent white). Never null.
  std::shared_ptr<Material> material() const;

  /// Records and ages points at scaled time `now` (LateUpdate does this).
  void Step(double now);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  float m_Time = 0.5f;
  float m_StartWidth = 0.3f;
  float m_EndWidth = 0.f;
  Color m_StartColor = Color::White();
  Color m_EndColor{1.f, 1.f, 1.f, 0.f};
  float m_MinVertexDistance = 0.1f;
  bool m_Emitting = true;
  std::string m_MaterialPath;
  static constexpr size_t kMaxPoints = 512;

 private:
  std::vector<TrailPoint> m_Points;
  mutable std::shared_ptr<Material> m_Material;
};

}  // namespace engine
