#include "engine/render/MeshFilter.h"

#include <cstdio>

namespace engine {

std::shared_ptr<const Mesh> MeshFilter::mesh() const {
  if (m_FromCode) return m_Built;
  if (m_Mesh.empty()) return nullptr;
  char key[200];
  std::snprintf(key, sizeof key, "%s|%g|%g|%g|%g|%g,%g,%g|%d", m_Mesh.c_str(), m_Params.radius, m_Params.height,
                m_Params.innerRadius, m_Params.tube, m_Params.size.x, m_Params.size.y, m_Params.size.z,
                m_Params.segments);
  if (m_BuiltKey != key) {
    m_BuiltKey = key;
    if (!Meshes::IsPrimitiveName(m_Mesh) && m_Reported) {
      m_Built = nullptr;
    } else {
      m_Built = Meshes::Primitive(m_Mesh, m_Params);
      m_Reported = m_Built == nullptr;
    }
  }
  return m_Built;
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
  m_Built = std::move(mesh);
  m_FromCode = true;
  m_BuiltKey.clear();
}

void MeshFilter::SetPrimitive(const std::string& name, const PrimitiveParams& params) {
  m_Mesh = name;
  m_Params = params;
  m_FromCode = false;
  m_BuiltKey.clear();
}

}  // namespace engine
