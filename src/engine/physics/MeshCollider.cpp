/*
 * Takes geometry as data or by registered name, turning an unusable mesh into null.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"

namespace engine {

void MeshCollider::mesh(std::shared_ptr<const MeshData> data) {
  if (data && (data->empty() || !data->IsValid())) {
    Debug::LogError("Physics", "Mesh collider on " + (gameObject() ? objectName() : std::string("?")) +
                                   ": the mesh is empty or has bad indices");
    data = nullptr;
  }
  m_Mesh = std::move(data);
  ShapeChanged();
}

void MeshCollider::meshName(const std::string& name) {
  m_MeshName = name;
  // Must go, because MakeShape looks the name up only when no mesh data is set.
  m_Mesh = nullptr;
  ShapeChanged();
}

}  // namespace engine
