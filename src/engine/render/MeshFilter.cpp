#include "engine/render/MeshFilter.h"

namespace engine {
namespace {
bool Same(const PrimitiveParams& a, const PrimitiveParams& b) {
  return a.radius == b.radius && a.height == b.height && a.innerRadius == b.innerRadius && a.tube == b.tube &&
         a.size == b.size && a.segments == b.segments;
}
}  // namespace

std::shared_ptr<const Mesh> MeshFilter::mesh() const {
  if (m_FromCode) return m_Built;
  if (m_Mesh.empty()) return nullptr;
  // Template fields may be changed directly, so the cheap check runs on every call.
  if (m_Dirty || m_BuiltName != m_Mesh || !Same(m_BuiltParams, m_Params)) {
    m_Dirty = false;
    m_BuiltName = m_Mesh;
    m_BuiltParams = m_Params;
    m_Built = Meshes::Primitive(m_Mesh, m_Params);  // logs an unknown name once per change
  }
  return m_Built;
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
  m_Built = std::move(mesh);
  m_FromCode = true;
}

void MeshFilter::SetPrimitive(const std::string& name, const PrimitiveParams& params) {
  m_Mesh = name;
  m_Params = params;
  m_FromCode = false;
  m_Dirty = true;
}

}  // namespace engine
