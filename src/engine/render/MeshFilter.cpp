#include "engine/render/MeshFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The coarser segment counts a round primitive is drawn with when small on screen.
constexpr int kCoarseSegments[4] = {6, 8, 12, 16};
// How far (pixels) the coarse outline may fall inside the full one.
constexpr float kOutlineError = 0.35f;
// A part goes to fewer segments only once it is this much smaller on screen than where it
// needs the ones it has: a part whose size wavers about a level's edge (a ball bobbing up and
// down) would switch every frame, each switch a flicker of its outline and a model to merge again.
constexpr float kCoarserMargin = 1.2f;

bool IsRound(const std::string& name) {
  return name == "sphere" || name == "cylinder" || name == "cone" || name == "capsule" || name == "torus" ||
         name == "disc" || name == "ring";
}

bool Same(const PrimitiveParams& a, const PrimitiveParams& b) {
  return a.radius == b.radius && a.height == b.height && a.innerRadius == b.innerRadius && a.tube == b.tube &&
         a.size == b.size && a.segments == b.segments;
}
}  // namespace

const std::shared_ptr<const Mesh>& MeshFilter::mesh() const {
  static const std::shared_ptr<const Mesh> kNone;
  if (m_FromCode) return m_Built;
  if (m_Mesh.empty()) return kNone;
  // Template fields may be changed directly, so the cheap check runs on every call.
  if (m_Dirty || m_BuiltName != m_Mesh || !Same(m_BuiltParams, m_Params)) {
    m_Dirty = false;
    m_BuiltName = m_Mesh;
    m_BuiltParams = m_Params;
    m_Built = Meshes::Primitive(m_Mesh, m_Params);  // logs an unknown name once per change
    for (auto& c : m_Coarse) c.reset();
    m_Shown = 0;
  }
  return m_Built;
}

int MeshFilter::SegmentsForScreenRadius(int segments, float screenRadius) {
  // A polygon of n sides inside a circle of r pixels falls short of it by r (1 - cos(pi / n)).
  float r = std::max(screenRadius, kOutlineError);
  float need = math::kPi / std::acos(std::max(-1.f, 1.f - kOutlineError / r));
  for (int n : kCoarseSegments) {
    if (n >= segments) break;
    if (static_cast<float>(n) >= need) return n;
  }
  return segments;
}

std::shared_ptr<const Mesh> MeshFilter::meshForScreenRadius(float screenRadius) const {
  auto full = mesh();
  if (m_FromCode || !full || !IsRound(m_BuiltName)) return full;
  int n = SegmentsForScreenRadius(m_BuiltParams.segments, screenRadius);
  if (n < m_Shown) n = std::min(m_Shown, SegmentsForScreenRadius(m_BuiltParams.segments, screenRadius * kCoarserMargin));
  m_Shown = n;
  if (n >= m_BuiltParams.segments) return full;
  size_t level = static_cast<size_t>(std::find(std::begin(kCoarseSegments), std::end(kCoarseSegments), n) -
                                     std::begin(kCoarseSegments));
  auto& slot = m_Coarse[level];
  if (!slot) {
    PrimitiveParams p = m_BuiltParams;
    p.segments = n;
    slot = Meshes::Primitive(m_BuiltName, p);
  }
  return slot ? slot : full;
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
