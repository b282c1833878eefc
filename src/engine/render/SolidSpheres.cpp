/*
 * Finds triangles buried inside one sphere of a merged mesh. Add stores each sphere as an inner
 * ball with its inverse matrix, and Hides tests corners against those balls, so spheres must be
 * added before the triangles they should hide are tested.
 */
#include "engine/render/SolidSpheres.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A corner this close to the surface (a share of the inner radius) counts as outside: shared
// and touching surfaces keep their triangles whatever the rounding.
constexpr float kMargin = 1e-2f;
}  // namespace

float SolidSpheres::InnerRadius(const Mesh& convex) {
  float inner = -1.f;
  const auto& p = convex.positions;
  for (size_t t = 0; t + 2 < convex.indices.size(); t += 3) {
    const Vector3& a = p[convex.indices[t]];
    Vector3 n = glm::cross(p[convex.indices[t + 1]] - a, p[convex.indices[t + 2]] - a);
    float len = glm::length(n);
    if (!(len > 1e-12f)) continue;  // no area: no face plane
    // Distance from the origin to the face plane; fabs makes the winding irrelevant.
    float d = std::fabs(glm::dot(n, a)) / len;
    inner = inner < 0.f ? d : std::min(inner, d);
  }
  return std::max(inner, 0.f);
}

int SolidSpheres::Add(const Mesh& sphere, const Matrix4& toMerged, int kind) {
  if (sphere.indices.size() < 3 || !sphere.IsValid()) return -1;
  const glm::mat3 linear(toMerged);
  // Inverse below needs a nonzero determinant; the negated test also rejects NaN.
  if (!(std::fabs(glm::determinant(linear)) > 1e-12f)) return -1;
  // An inner radius of 0.5 is stored as 0.495, squared.
  float inner = InnerRadius(sphere) * (1.f - kMargin);
  if (!(inner > 0.f)) return -1;
  float outer = 0.f;
  for (const Vector3& v : sphere.positions) outer = std::max(outer, glm::length(v));
  float stretch = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  float reach = outer * stretch;
  m_Solids.push_back({glm::inverse(toMerged), Vector3(toMerged[3]), reach * reach, inner * inner, kind});
  return static_cast<int>(m_Solids.size()) - 1;
}

bool SolidSpheres::Inside(const Solid& s, const Vector3& p) const {
  Vector3 d = p - s.center;
  // Cheap reject in merged space, sparing far points the matrix product.
  if (glm::dot(d, d) >= s.reach2) return false;
  Vector3 local(s.toLocal * Vector4(p, 1.f));
  return glm::dot(local, local) < s.inner2;
}

bool SolidSpheres::Hides(const Vector3& a, const Vector3& b, const Vector3& c, int except, int kind) const {
  for (size_t i = 0; i < m_Solids.size(); ++i) {
    const Solid& s = m_Solids[i];
    if (static_cast<int>(i) == except || s.kind != kind) continue;
    // A ball is convex, so three corners inside the same one enclose the whole triangle; corners
    // spread over different balls prove nothing.
    if (Inside(s, a) && Inside(s, b) && Inside(s, c)) return true;
  }
  return false;
}

}  // namespace engine
