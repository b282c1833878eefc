#include "match/StageFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CylinderCollider.h"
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
/// Counts changes of Listed(), so kept views of the floors know when they are out of date.
uint64_t& ListedVersion() {
  static uint64_t version = 0;
  return version;
}

}  // namespace

std::vector<std::shared_ptr<const StageFloor::Built>>& StageFloor::Kept() {
  static std::vector<std::shared_ptr<const Built>> kept;
  return kept;
}

namespace {
struct ForgetKeptFloors {
  ForgetKeptFloors() {
    engine::ResetRegistry::Register("StageFloor", [] { StageFloor::ForgetBuilt(); });
  }
} g_ForgetKeptFloors;
}  // namespace

StageFloor::~StageFloor() {
  if (!m_Listed) return;
  auto& floors = Listed();
  floors.erase(std::remove(floors.begin(), floors.end(), this), floors.end());
  ++ListedVersion();
}

StageFloor::RegularPolygon StageFloor::MakePolygon(float radius, int segments) {
  // The corners exactly as the mesh generators place them.
  RegularPolygon out;
  out.corners.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2.f * engine::math::kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
    out.corners.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  const engine::Vector2& c = out.corners[0];
  const float outer2 = c.x * c.x + c.y * c.y;
  const float apothem2 = outer2 * std::cos(engine::math::kPi / static_cast<float>(segments)) *
                         std::cos(engine::math::kPi / static_cast<float>(segments));
  out.outer2 = outer2 * 1.000001f;
  out.apothem2 = apothem2 * 0.999999f;
  return out;
}

bool StageFloor::InPolygon(const RegularPolygon& polygon, float x, float z) {
  // Corners go round at rising angle from +x towards +z, so the inside is left of every edge.
  // Inside the inscribed circle is inside, outside the corners' circle is outside; between the
  // two only the edges next to the point's angle can cut it off.
  const std::vector<engine::Vector2>& corners = polygon.corners;
  const auto n = static_cast<int>(corners.size());
  const float r2 = x * x + z * z;
  if (r2 > polygon.outer2) return false;
  if (r2 < polygon.apothem2) return true;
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

void StageFloor::BuildTopGrid(const engine::MeshData& mesh, TopGrid& g) {
  g = TopGrid{};
  // The top surface: triangles at y = 0 facing up (the bottom and the walls are never met
  // first by a ray from above, and the bottom covers exactly what the top does).
  engine::Vector2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
  for (size_t t = 0; t < mesh.triangleCount(); ++t) {
    const engine::Vector3& a = mesh.vertices[mesh.indices[3 * t]];
    const engine::Vector3& b = mesh.vertices[mesh.indices[3 * t + 1]];
    const engine::Vector3& c = mesh.vertices[mesh.indices[3 * t + 2]];
    if (a.y != 0.f || b.y != 0.f || c.y != 0.f) continue;
    if ((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z) <= 0.f) continue;
    for (const engine::Vector3* v : {&a, &b, &c}) {
      g.corners.push_back({v->x, v->z});
      lo = glm::min(lo, engine::Vector2{v->x, v->z});
      hi = glm::max(hi, engine::Vector2{v->x, v->z});
    }
  }
  const size_t count = g.corners.size() / 3;
  if (count == 0) return;
  const float side = std::max(hi.x - lo.x, hi.y - lo.y);
  // About two triangles a cell: a probe tests only the few that reach its cell.
  g.n = std::clamp(static_cast<int>(std::sqrt(static_cast<float>(count)) * 2.f), 1, 256);
  g.cell = std::max(side / static_cast<float>(g.n), kMinSize);
  g.min = lo;
  auto cellOf = [&](float v, float origin) { return std::clamp(static_cast<int>((v - origin) / g.cell), 0, g.n - 1); };
  std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(g.n) * static_cast<size_t>(g.n));
  for (size_t t = 0; t < count; ++t) {
    engine::Vector2 tlo = glm::min(glm::min(g.corners[3 * t], g.corners[3 * t + 1]), g.corners[3 * t + 2]);
    engine::Vector2 thi = glm::max(glm::max(g.corners[3 * t], g.corners[3 * t + 1]), g.corners[3 * t + 2]);
    for (int cz = cellOf(tlo.y, lo.y); cz <= cellOf(thi.y, lo.y); ++cz) {
      for (int cx = cellOf(tlo.x, lo.x); cx <= cellOf(thi.x, lo.x); ++cx) {
        cells[static_cast<size_t>(cz) * static_cast<size_t>(g.n) + static_cast<size_t>(cx)].push_back(
            static_cast<uint32_t>(t));
      }
    }
  }
  g.first.reserve(cells.size() + 1);
  for (const auto& c : cells) {
    g.first.push_back(static_cast<uint32_t>(g.triangles.size()));
    g.triangles.insert(g.triangles.end(), c.begin(), c.end());
  }
  g.first.push_back(static_cast<uint32_t>(g.triangles.size()));
}

bool StageFloor::InTopTriangles(float x, float z) const {
  const TopGrid& g = m_Grid;
  if (g.n == 0) return false;
  const float fx = (x - g.min.x) / g.cell, fz = (z - g.min.y) / g.cell;
  if (!(fx >= 0.f && fz >= 0.f && fx <= static_cast<float>(g.n) && fz <= static_cast<float>(g.n))) return false;
  const int cx = std::min(static_cast<int>(fx), g.n - 1), cz = std::min(static_cast<int>(fz), g.n - 1);
  const size_t cell = static_cast<size_t>(cz) * static_cast<size_t>(g.n) + static_cast<size_t>(cx);
  auto side = [](const engine::Vector2& p, const engine::Vector2& q, float px, float pz) {
    return (q.y - p.y) * (px - p.x) - (q.x - p.x) * (pz - p.y);
  };
  for (uint32_t i = g.first[cell]; i < g.first[cell + 1]; ++i) {
    const engine::Vector2* t = &g.corners[3 * static_cast<size_t>(g.triangles[i])];
    // Wound to face up, so the inside is where all three edges agree (edges count as inside).
    if (side(t[0], t[1], x, z) >= 0.f && side(t[1], t[2], x, z) >= 0.f && side(t[2], t[0], x, z) >= 0.f) return true;
  }
  return false;
}

bool StageFloor::Covers(float x, float z) const {
  switch (m_Outline) {
    case Outline::Polygon:
      return InPolygon(m_Outer, x, z);
    case Outline::Ring:
      return InPolygon(m_Outer, x, z) && !InPolygon(m_Inner, x, z);
    case Outline::Rect:
      return std::fabs(x) <= m_HalfSize.x && std::fabs(z) <= m_HalfSize.y;
    case Outline::Triangles:
      return InTopTriangles(x, z);
    case Outline::Circle:
      return x * x + z * z <= radius * radius;
    case Outline::None:
      break;
  }
  return false;
}

float StageFloor::OutlineExtent() const {
  switch (m_Outline) {
    case Outline::Polygon:
    case Outline::Ring:
      return std::sqrt(m_Outer.outer2);
    case Outline::Rect:
      return std::hypot(m_HalfSize.x, m_HalfSize.y);
    case Outline::Triangles: {
      float far2 = 0.f;
      for (const engine::Vector2& c : m_Grid.corners) far2 = std::max(far2, c.x * c.x + c.y * c.y);
      return std::sqrt(far2);
    }
    case Outline::Circle:
      return radius;
    case Outline::None:
      break;
  }
  return 0.f;
}

const StageFloor::Views& StageFloor::CurrentViews(engine::PhysicsWorld& world) {
  static Views views;
  const uint64_t stamp = world.QueryStamp();
  if (views.world == &world && views.stamp == stamp && views.floorsVersion == ListedVersion()) return views;
  views.world = &world;
  views.stamp = stamp;
  views.floorsVersion = ListedVersion();
  views.unknown = false;
  views.floors.clear();
  for (const StageFloor* f : Listed()) {
    engine::Collider* c = f->m_Collider.get();
    engine::ColliderPose pose;
    if (!c || c->world() != &world || !c->GetQueryPose(pose)) continue;
    if (pose.layer != LayerIdx::LAYER_STAGE || pose.trigger) continue;
    // Only a floor lying flat (turned about the vertical at most), scaled the same way round and
    // still carrying the shape it was given can be answered from its outline.
    const bool flat = pose.axisY == engine::Vector3{0.f, 1.f, 0.f} && pose.axisX.y == 0.f && pose.axisZ.y == 0.f;
    bool same = false;
    float top = pose.origin.y;
    if (f->m_Outline == Outline::Circle) {
      // The cylinder's centre sits half its height below the top; its radius follows the
      // larger of the x and z scales, so only an even scale across keeps it the outline's.
      const auto* cyl = f->m_Cylinder ? static_cast<const engine::CylinderCollider*>(c) : nullptr;
      same = cyl && cyl->radius() == f->radius && cyl->height() == f->m_Depth &&
             cyl->center() == engine::Vector3{0.f, -0.5f * f->m_Depth, 0.f} && pose.scale.x == pose.scale.z;
      top = pose.origin.y + 0.5f * f->m_Depth * pose.scale.y;
    } else if (!f->m_Cylinder) {
      const auto* mc = static_cast<const engine::MeshCollider*>(c);
      same = f->m_Outline != Outline::None && mc->mesh() == f->m_Mesh && mc->meshName().empty();
    }
    if (!same || !flat || !(pose.scale.x > kMinSize && pose.scale.y > kMinSize && pose.scale.z > kMinSize)) {
      views.unknown = true;
      break;
    }
    View v;
    v.floor = f;
    v.origin = {pose.origin.x, top, pose.origin.z};
    v.solid = f->m_Outline == Outline::Circle;
    v.xx = pose.axisX.x;
    v.xz = pose.axisX.z;
    v.zx = pose.axisZ.x;
    v.zz = pose.axisZ.z;
    v.sx = pose.scale.x;
    v.sz = pose.scale.z;
    v.bottom = top - f->m_Depth * pose.scale.y;
    // Wide of the true outline by far more than rounding can move a point, so that a probe
    // outside it is one Covers would turn down anyway.
    const float reach = f->m_Extent * std::max(v.sx, v.sz) * 1.001f + 1e-4f;
    v.reach2 = reach * reach;
    views.floors.push_back(v);
  }
  // Any other solid collider on the stage layer (a crate, a floor of some other kind) is one
  // the outlines know nothing of.
  if (views.floors.size() != world.SolidCount(1u << LayerIdx::LAYER_STAGE)) views.unknown = true;
  return views;
}

StageFloor::Probe StageFloor::CastDown(const engine::Vector3& origin, float maxDistance, float* hitY) {
  engine::PhysicsWorld* world = engine::Physics::world();
  if (!world || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return Probe::Unknown;
  if (!(maxDistance > 0.f)) return Probe::Miss;
  return Answer(CurrentViews(*world), origin, maxDistance, hitY);
}

StageFloor::Batch::Batch() {
  if (engine::PhysicsWorld* world = engine::Physics::world()) m_Views = &CurrentViews(*world);
}

StageFloor::Probe StageFloor::Batch::CastDown(const engine::Vector3& origin, float maxDistance, float* hitY) const {
  if (!m_Views || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return Probe::Unknown;
  if (!(maxDistance > 0.f)) return Probe::Miss;
  return Answer(*m_Views, origin, maxDistance, hitY);
}

StageFloor::Probe StageFloor::Answer(const Views& views, const engine::Vector3& origin, float maxDistance,
                                     float* hitY) {
  if (views.unknown) return Probe::Unknown;
  const float reach = origin.y - std::min(maxDistance, engine::PhysicsWorld::kMaxRayDistance);
  float best = -std::numeric_limits<float>::infinity();
  for (const View& v : views.floors) {
    // Into the floor's frame: undo the turn about y, then the scale.
    const float dx = origin.x - v.origin.x, dz = origin.z - v.origin.z;
    if (dx * dx + dz * dz > v.reach2) continue;
    const float lx = v.xx * dx + v.xz * dz, lz = v.zx * dx + v.zz * dz;
    if (!v.floor->Covers(lx / v.sx, lz / v.sz)) continue;
    // A ray meets a face only when it starts strictly on one side and ends strictly on the other.
    const float top = v.origin.y;
    float y = -std::numeric_limits<float>::infinity();
    if (top < origin.y && reach < top) {
      y = top;
    } else if (!v.solid && v.floor->m_Depth > 0.f && v.bottom < origin.y && reach < v.bottom) {
      y = v.bottom;  // a mesh's underside, met from inside the slab
    }
    best = std::max(best, y);
  }
  if (best == -std::numeric_limits<float>::infinity()) return Probe::Miss;
  if (hitY) *hitY = best;
  return Probe::Hit;
}

std::string StageFloor::BuildKey() const {
  std::string key = shape;
  key.push_back('\0');
  auto add = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  for (float f : {radius, innerRadius, thickness, patternSize, size.x, size.y, size.z}) add(&f, sizeof f);
  add(&segments, sizeof segments);
  for (const engine::Vector3& h : holes) add(&h, sizeof h);
  return key;
}

std::shared_ptr<const StageFloor::Built> StageFloor::Build(std::string key) const {
  auto out = std::make_shared<Built>();
  Built& b = *out;
  b.key = std::move(key);
  engine::MeshData data;
  b.depth = thickness > 0.f ? thickness : 0.f;
  const bool sane = radius >= kMinSize && segments >= engine::ShapeMeshes::kMinSegments && std::isfinite(thickness);
  if (shape == "ring") {
    data = engine::ShapeMeshes::Ring(innerRadius, radius, segments, thickness);
    if (sane && innerRadius >= kMinSize && innerRadius < radius) {
      b.outline = Outline::Ring;
      b.outer = MakePolygon(radius, segments);
      b.inner = MakePolygon(innerRadius, segments);
    }
  } else if (shape == "holes") {
    std::vector<engine::DiscHole> hs;
    for (const auto& h : holes) hs.push_back({{h.x, h.y}, h.z});
    data = engine::ShapeMeshes::DiscWithHoles(radius, hs, segments, std::max(8, static_cast<int>(radius * 2.f)),
                                              thickness);
    BuildTopGrid(data, b.grid);
    if (!b.grid.corners.empty()) b.outline = Outline::Triangles;
  } else if (shape == "box") {
    data = engine::ShapeMeshes::Box(size);
    // A box floor's top face sits at y = 0 like the flat shapes.
    for (auto& v : data.vertices) v.y -= size.y * 0.5f;
    if (size.x >= kMinSize && size.y >= kMinSize && size.z >= kMinSize) {
      b.outline = Outline::Rect;
      b.halfSize = {size.x * 0.5f, size.z * 0.5f};
      b.depth = size.y;
    }
  } else {
    // Rings of cells about as wide as deep, fewer segments towards the middle and no fan at the
    // centre: a body resting anywhere on it touches only a few triangles.
    data = engine::ShapeMeshes::PolarDisc(radius, segments, std::max(4, static_cast<int>(radius)), thickness);
    if (sane) {
      b.outline = thickness >= kMinSize ? Outline::Circle : Outline::Polygon;
      b.outer = MakePolygon(radius, segments);
    }
  }
  // The picture uses the same triangles, with hard normals where the top meets the rim so the
  // slab keeps a flat top and crisp edges. The rim and the underside are shaded darker than the
  // top (vertex colours times the material), so the stage reads as a solid block in the sky.
  auto mesh = engine::Mesh::FromTriangles(data.vertices, data.indices);
  if (patternSize > 1e-3f) {
    for (auto& uv : mesh->uvs) uv /= patternSize;
  }
  mesh->colors.resize(mesh->positions.size());
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    float up = i < mesh->normals.size() ? mesh->normals[i].y : 1.f;
    float k = up > 0.7f ? 1.f : (up < -0.7f ? kUndersideShade : kRimShade);
    mesh->colors[i] = engine::Color{k, k, k, 1.f};
  }
  b.picture = std::move(mesh);
  b.mesh = std::make_shared<const engine::MeshData>(std::move(data));
  return out;
}

std::shared_ptr<const StageFloor::Built> StageFloor::FindOrBuild(const StageFloor& floor) {
  constexpr size_t kKeptUnused = 8;  // about a stage's worth, for the stage played again
  auto& kept = Kept();
  std::string key = floor.BuildKey();
  for (const auto& b : kept) {
    if (b->key == key) return b;
  }
  std::shared_ptr<const Built> built = floor.Build(std::move(key));
  size_t unused = 0;
  for (const auto& b : kept) unused += b.use_count() == 1 ? 1 : 0;
  for (auto it = kept.begin(); unused >= kKeptUnused && it != kept.end();) {
    if (it->use_count() == 1) {
      it = kept.erase(it);
      --unused;
    } else {
      ++it;
    }
  }
  kept.push_back(built);
  return built;
}

void StageFloor::ForgetBuilt() { Kept().clear(); }

void StageFloor::Awake() {
  if (shape != "ring" && shape != "holes" && shape != "box" && shape != "disc") {
    engine::Debug::LogError("StageFloor", "Unknown floor shape " + shape + ", using a disc");
  }
  if (!(patternSize > 1e-3f)) engine::Debug::LogError("StageFloor", "patternSize must be above 0; keeping 1");
  m_Built = FindOrBuild(*this);
  const Built& b = *m_Built;
  m_Outline = b.outline;
  m_Outer = b.outer;
  m_Inner = b.inner;
  m_HalfSize = b.halfSize;
  m_Grid = b.grid;
  m_Depth = b.depth;
  m_Mesh = b.mesh;
  m_Extent = OutlineExtent();
  m_Cylinder = m_Outline == Outline::Circle;
  if (m_Cylinder) {
    auto* cylinder = GetComponent<engine::CylinderCollider>();
    if (!cylinder) cylinder = gameObject()->AddComponent<engine::CylinderCollider>();
    cylinder->radius(radius);
    cylinder->height(thickness);
    cylinder->center({0.f, -0.5f * thickness, 0.f});
    m_Collider = cylinder;
  } else {
    auto* collider = GetComponent<engine::MeshCollider>();
    if (!collider) collider = gameObject()->AddComponent<engine::MeshCollider>();
    collider->mesh(m_Mesh);
    m_Collider = collider;
  }
  if (!m_Listed) {
    Listed().push_back(this);
    ++ListedVersion();
    m_Listed = true;
  }
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->SetMesh(b.picture);
}
