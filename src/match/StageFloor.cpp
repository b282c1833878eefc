#include "match/StageFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeMeshes.h"
#include "engine/render/MeshFilter.h"
#include "match/LayerIdx.h"

namespace {
// How bright the floor's rim and underside are next to its top (the top is the material colour).
constexpr float kRimShade = 0.72f;
constexpr float kUndersideShade = 0.5f;
// The shapes' own smallest sizes (below them the mesh generators clamp, and the ray decides).
constexpr float kMinSize = 1e-4f;

/// Every floor that has built its mesh, for CastDown (the engine runs on the main thread only).
std::vector<StageFloor*>& Listed() {
  static std::vector<StageFloor*> floors;
  return floors;
}

/// The corners of a regular polygon exactly as the mesh generators place them.
std::vector<engine::Vector2> Corners(float radius, int segments) {
  std::vector<engine::Vector2> out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2.f * engine::math::kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}
}  // namespace

StageFloor::~StageFloor() {
  if (!m_Listed) return;
  auto& floors = Listed();
  floors.erase(std::remove(floors.begin(), floors.end(), this), floors.end());
}

bool StageFloor::InPolygon(const std::vector<engine::Vector2>& corners, float x, float z) {
  // Corners go round at rising angle from +x towards +z, so the inside is left of every edge.
  // Inside the inscribed circle is inside, outside the corners' circle is outside; between the
  // two only the edges next to the point's angle can cut it off.
  const auto n = static_cast<int>(corners.size());
  const float r2 = x * x + z * z;
  const float outer2 = corners[0].x * corners[0].x + corners[0].y * corners[0].y;
  if (r2 > outer2 * 1.000001f) return false;
  const float apothem2 = outer2 * std::cos(engine::math::kPi / static_cast<float>(n)) *
                         std::cos(engine::math::kPi / static_cast<float>(n));
  if (r2 < apothem2 * 0.999999f) return true;
  float a = std::atan2(z, x);
  if (a < 0.f) a += 2.f * engine::math::kPi;
  int k = static_cast<int>(a * static_cast<float>(n) / (2.f * engine::math::kPi));
  for (int d = -1; d <= 1; ++d) {
    const engine::Vector2& p = corners[static_cast<size_t>(((k + d) % n + n) % n)];
    const engine::Vector2& q = corners[static_cast<size_t>(((k + d + 1) % n + n) % n)];
    if ((q.x - p.x) * (z - p.y) - (q.y - p.y) * (x - p.x) < 0.f) return false;
  }
  return true;
}

bool StageFloor::Covers(float x, float z) const {
  switch (m_Outline) {
    case Outline::Polygon:
      return InPolygon(m_Outer, x, z);
    case Outline::Ring:
      return InPolygon(m_Outer, x, z) && !InPolygon(m_Inner, x, z);
    case Outline::Rect:
      return std::fabs(x) <= m_HalfSize.x && std::fabs(z) <= m_HalfSize.y;
    case Outline::None:
      break;
  }
  return false;
}

StageFloor::Probe StageFloor::CastDown(const engine::Vector3& origin, float maxDistance, float* hitY) {
  engine::PhysicsWorld* world = engine::Physics::world();
  if (!world || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return Probe::Unknown;
  if (!(maxDistance > 0.f)) return Probe::Miss;
  const float reach = origin.y - std::min(maxDistance, engine::PhysicsWorld::kMaxRayDistance);
  const size_t solid = world->SolidCount(1u << LayerIdx::LAYER_STAGE);
  size_t answered = 0;
  float best = -std::numeric_limits<float>::infinity();
  for (const StageFloor* f : Listed()) {
    engine::MeshCollider* c = f->m_Collider.get();
    engine::ColliderPose pose;
    if (!c || c->world() != world || !c->GetQueryPose(pose)) continue;
    if (pose.layer != LayerIdx::LAYER_STAGE || pose.trigger) continue;
    // Only a floor lying flat (turned about the vertical at most), scaled the same way round and
    // still carrying the mesh it was given can be answered from its outline.
    if (f->m_Outline == Outline::None || c->mesh() != f->m_Mesh || !c->meshName().empty() || pose.rotation.x != 0.f ||
        pose.rotation.z != 0.f || !(pose.scale.x > kMinSize && pose.scale.y > kMinSize && pose.scale.z > kMinSize)) {
      return Probe::Unknown;
    }
    ++answered;
    // Into the floor's frame: undo the turn about y, then the scale.
    engine::Vector3 d = origin - pose.origin;
    engine::Vector3 local = glm::conjugate(pose.rotation) * engine::Vector3{d.x, 0.f, d.z};
    if (!f->Covers(local.x / pose.scale.x, local.z / pose.scale.z)) continue;
    // A ray meets a face only when it starts strictly on one side and ends strictly on the other.
    const float top = pose.origin.y;
    const float bottom = top - f->m_Depth * pose.scale.y;
    float y = -std::numeric_limits<float>::infinity();
    if (top < origin.y && reach < top) {
      y = top;
    } else if (f->m_Depth > 0.f && bottom < origin.y && reach < bottom) {
      y = bottom;
    }
    best = std::max(best, y);
  }
  if (answered != solid) return Probe::Unknown;
  if (best == -std::numeric_limits<float>::infinity()) return Probe::Miss;
  if (hitY) *hitY = best;
  return Probe::Hit;
}

void StageFloor::Awake() {
  engine::MeshData data;
  m_Outline = Outline::None;
  m_Depth = thickness > 0.f ? thickness : 0.f;
  const bool sane = radius >= kMinSize && segments >= engine::ShapeMeshes::kMinSegments && std::isfinite(thickness);
  if (shape == "ring") {
    data = engine::ShapeMeshes::Ring(innerRadius, radius, segments, thickness);
    if (sane && innerRadius >= kMinSize && innerRadius < radius) {
      m_Outline = Outline::Ring;
      m_Outer = Corners(radius, segments);
      m_Inner = Corners(innerRadius, segments);
    }
  } else if (shape == "holes") {
    std::vector<engine::DiscHole> hs;
    for (const auto& h : holes) hs.push_back({{h.x, h.y}, h.z});
    data = engine::ShapeMeshes::DiscWithHoles(radius, hs, segments, std::max(8, static_cast<int>(radius * 2.f)), thickness);
  } else if (shape == "box") {
    data = engine::ShapeMeshes::Box(size);
    // A box floor's top face sits at y = 0 like the flat shapes.
    for (auto& v : data.vertices) v.y -= size.y * 0.5f;
    if (size.x >= kMinSize && size.y >= kMinSize && size.z >= kMinSize) {
      m_Outline = Outline::Rect;
      m_HalfSize = {size.x * 0.5f, size.z * 0.5f};
      m_Depth = size.y;
    }
  } else {
    if (shape != "disc") engine::Debug::LogError("StageFloor", "Unknown floor shape " + shape + ", using a disc");
    // Rings of cells about as wide as deep, fewer segments towards the middle and no fan at the
    // centre: a body resting anywhere on it touches only a few triangles.
    data = engine::ShapeMeshes::PolarDisc(radius, segments, std::max(4, static_cast<int>(radius)), thickness);
    if (sane) {
      m_Outline = Outline::Polygon;
      m_Outer = Corners(radius, segments);
    }
  }
  auto* collider = GetComponent<engine::MeshCollider>();
  if (!collider) collider = gameObject()->AddComponent<engine::MeshCollider>();
  m_Mesh = std::make_shared<const engine::MeshData>(data);
  collider->mesh(m_Mesh);
  m_Collider = collider;
  if (!m_Listed) {
    Listed().push_back(this);
    m_Listed = true;
  }
  // The picture uses the same triangles, with hard normals where the top meets the rim so the
  // slab keeps a flat top and crisp edges. The rim and the underside are shaded darker than the
  // top (vertex colours times the material), so the stage reads as a solid block in the sky.
  auto mesh = engine::Mesh::FromTriangles(data.vertices, data.indices);
  if (patternSize > 1e-3f) {
    for (auto& uv : mesh->uvs) uv /= patternSize;
  } else {
    engine::Debug::LogError("StageFloor", "patternSize must be above 0; keeping 1");
  }
  mesh->colors.resize(mesh->positions.size());
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    float up = i < mesh->normals.size() ? mesh->normals[i].y : 1.f;
    float k = up > 0.7f ? 1.f : (up < -0.7f ? kUndersideShade : kRimShade);
    mesh->colors[i] = engine::Color{k, k, k, 1.f};
  }
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->SetMesh(mesh);
}
