/*
 * Works out what a renderer draws with: a material looked up on first use, colours that come from
 * the overrides before that material, and geometry from the MeshFilter on the same object.
 * m_Resolved records that the lookup is done, so whatever changes m_Material or the path must
 * reset it too. Enabling and disabling keep LiveSet<MeshRenderer> in step.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/LiveSet.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  if (!m_Resolved) {
    // Set before loading, so a path that gives null is not tried again on each call; the default
    // stands in until a setter runs.
    m_Resolved = true;
    if (!m_Material && !m_MaterialPath.empty()) m_Material = Material::Load(m_MaterialPath);
    if (!m_Material) m_Material = Material::Default();
  }
  return m_Material;
}

void MeshRenderer::sharedMaterial(std::shared_ptr<Material> material) {
  m_Material = std::move(material);
  // Null leaves the lookup open, so the next read goes back to the path or the default.
  m_Resolved = m_Material != nullptr;
}

void MeshRenderer::SetMaterialPath(const std::string& path) {
  m_MaterialPath = path;
  m_Material = nullptr;
  m_Resolved = false;
}

Color MeshRenderer::GetColor(const std::string& property) const {
  if (auto it = m_Overrides.find(property); it != m_Overrides.end()) return it->second;
  return sharedMaterial()->GetColor(property);
}

void MeshRenderer::SetColor(const std::string& property, const Color& c) { m_Overrides[property] = c; }

const std::shared_ptr<const Mesh>& MeshRenderer::mesh() const {
  static const std::shared_ptr<const Mesh> kNone;
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->mesh() : kNone;
}

std::shared_ptr<const Mesh> MeshRenderer::meshForScreenRadius(float screenRadius) const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->meshForScreenRadius(screenRadius) : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Matrix4& world = transform()->localToWorldMatrix();
  const auto& m = mesh();
  if (!m || m->vertexCount() == 0) return {Vector3(world[3]), Vector3(0.f)};
  const Bounds& local = m->bounds();
  Vector3 mn(1e30f), mx(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: 5 gives (+x, -y, +z). Rotation can make any corner the
    // outermost.
    Vector3 corner = local.center + local.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    Vector3 w = Vector3(world * Vector4(corner, 1.f));
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
  return Bounds::FromMinMax(mn, mx);
}

MeshRenderer::~MeshRenderer() { LiveSet<MeshRenderer>::Remove(this); }
void MeshRenderer::OnEnable() { LiveSet<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { LiveSet<MeshRenderer>::Remove(this); }

}  // namespace engine
