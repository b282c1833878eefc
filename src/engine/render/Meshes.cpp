/*
 * Builds render geometry and looks after its bounds, normals and identity. A generator clamps its
 * inputs, appends vertices with normals and uvs, joins them by index and passes the mesh to
 * Finish, which settles the winding and the bounds. Primitive sits on top, turning a name and
 * parameters into a cache key and generating a mesh only on the first request. FromTriangles goes
 * the other way round: it trusts the winding it is given and derives the normals from it. Calls
 * share only the atomic id counter and the mutex-guarded cache in Primitive.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "Meshes";
constexpr float kMinSize = 0.001f;
std::atomic<uint64_t> g_NextMeshId{1};

float SafeSize(float v, const char* what) {
  if (!(v >= kMinSize)) {  // also catches NaN
    Debug::LogWarning(kTag, std::string("Mesh ") + what + " must be positive; using " + std::to_string(kMinSize));
    return kMinSize;
  }
  return v;
}
// Too few segments are raised to 3 with a warning, while the upper limit of 512 applies silently.
int SafeSegments(int n) {
  if (n < 3) {
    Debug::LogWarning(kTag, "A round mesh needs at least 3 segments, got " + std::to_string(n));
    return 3;
  }
  return std::min(n, 512);
}

void Vertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}
// The corners must follow the outline in order, since the quad is split along a-c; a crossed order
// would give overlapping triangles. Either direction round will do, because Finish turns each
// triangle.
void QuadIdx(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  Tri(m, a, b, c);
  Tri(m, a, c, d);
}

/// Every generator writes its triangles in any order and lets this turn each one so its front
/// (cross(b - a, c - a)) agrees with its vertex normals; degenerate ones are dropped.
Mesh Finish(Mesh m) {
  std::vector<uint32_t> out;
  out.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product is twice the triangle's area in length, so this drops triangles with
    // practically no area, such as those where a grid row shrinks to a pole. They have no usable
    // direction to compare with the normals.
    if (glm::dot(n, n) < 1e-14f) continue;
    Vector3 want = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the winding. The test reads the normals by index, so a
    // generator must give every vertex a normal before it calls Finish.
    if (glm::dot(n, want) < 0.f) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
  }
  m.indices = std::move(out);
  m.RecalculateBounds();
  return m;
}

// Angle 0 lies on +x and a quarter turn on +z.
Vector3 Polar(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

}  // namespace

// [SECTION] Bounds

bool Bounds::Contains(const Vector3& p) const {
  Vector3 mn = min(), mx = max();
  return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}
bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
// A default Bounds is a point at the origin, so growing one from there also takes in the origin.
// Start from the first point instead when that is not wanted.
void Bounds::Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
Bounds Bounds::FromMinMax(const Vector3& mn, const Vector3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }

// [SECTION] Mesh

Mesh::Mesh() : m_Id(g_NextMeshId++) {}
// m_Version is not copied and starts at 1, which is unambiguous because the id is new.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices),
      m_Bounds(o.m_Bounds), m_Id(g_NextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    indices = o.indices;
    m_Bounds = o.m_Bounds;
    // The contents are replaced, so the mesh takes a new id: a cached copy filed under the old id
    // and version cannot be mistaken for the new geometry, even though the version restarts at 1.
    m_Id = g_NextMeshId++;
    m_Version = 1;
  }
  return *this;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    m_Bounds = {};
    return;
  }
  Vector3 mn = positions[0], mx = positions[0];
  for (const auto& p : positions) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  m_Bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3(0.f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index past the positions is skipped rather than read out of range.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised on purpose: its length is twice the face's area, so adding it up weights
    // large faces more.
    Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = math::Normalized(n);
}

bool Mesh::IsValid() const {
  if (indices.size() % 3 != 0) return false;
  size_t n = positions.size();
  if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n) ||
      (!colors.empty() && colors.size() != n)) {
    return false;
  }
  return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

void Mesh::MarkChanged() {
  // For use after editing the arrays in place. Bounds are refreshed here but normals are not, so
  // moved vertices need RecalculateNormals as well.
  ++m_Version;
  RecalculateBounds();
}

// Works in two passes: the first collects face normals and the faces around each input vertex, the
// second gives each triangle corner a normal and reuses or adds an output vertex for it. Bad input
// gives an empty mesh, not null.
std::shared_ptr<Mesh> Mesh::FromTriangles(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                                         float creaseDegrees) {
  auto m = std::make_shared<Mesh>();
  Mesh probe;
  probe.positions = vertices;
  probe.indices = indices;
  if (!probe.IsValid()) {
    Debug::LogError(kTag, "Triangle mesh has " + std::to_string(indices.size()) + " indices for " +
                              std::to_string(vertices.size()) + " vertices; it is left empty");
    return m;
  }
  size_t triCount = indices.size() / 3;
  std::vector<Vector3> face(triCount), faceUnit(triCount);
  std::vector<std::vector<uint32_t>> incident(vertices.size());
  for (size_t t = 0; t < triCount; ++t) {
    const Vector3& a = vertices[indices[t * 3]];
    face[t] = glm::cross(vertices[indices[t * 3 + 1]] - a, vertices[indices[t * 3 + 2]] - a);  // area-weighted
    faceUnit[t] = math::Normalized(face[t]);
    for (int k = 0; k < 3; ++k) incident[indices[t * 3 + static_cast<size_t>(k)]].push_back(static_cast<uint32_t>(t));
  }
  // A cosine falls as the angle grows, so a dot product at or above this means the faces meet
  // within the crease angle. At 40 degrees the limit is about 0.766: a slab's top and side, at 90
  // degrees, have a dot product of 0 and stay separate.
  float cosCrease = std::cos(std::clamp(creaseDegrees, 0.f, 180.f) * math::kDeg2Rad);
  // One output vertex per (input vertex, distinct normal).
  std::vector<std::vector<std::pair<Vector3, uint32_t>>> made(vertices.size());
  m->indices.reserve(indices.size());
  for (size_t t = 0; t < triCount; ++t) {
    for (int k = 0; k < 3; ++k) {
      uint32_t v = indices[t * 3 + static_cast<size_t>(k)];
      Vector3 n(0.f);
      for (uint32_t t2 : incident[v]) {
        // The test uses unit normals but the sum uses the area-weighted ones, so size affects the
        // blend and never the crease decision.
        if (glm::dot(faceUnit[t], faceUnit[t2]) >= cosCrease) n += face[t2];
      }
      n = math::Normalized(n);
      // A unit normal has a squared length of 1, so a value under 0.5 means the sum cancelled out;
      // the corner then takes its own face's normal.
      if (glm::dot(n, n) < 0.5f) n = faceUnit[t];
      uint32_t out = UINT32_MAX;
      for (const auto& [existing, idx] : made[v]) {
        // Normals within about 0.8 degrees count as the same, which absorbs rounding and keeps
        // corners shared. A closed cube's 8 input vertices become 24, one for each of the three
        // face directions at a corner.
        if (glm::dot(existing, n) > 0.9999f) {
          out = idx;
          break;
        }
      }
      if (out == UINT32_MAX) {
        out = static_cast<uint32_t>(m->positions.size());
        m->positions.push_back(vertices[v]);
        m->normals.push_back(n);
        m->uvs.emplace_back(vertices[v].x, vertices[v].z);
        made[v].emplace_back(n, out);
      }
      // Corners are written in the order they came in; the normals already follow that winding, so
      // Finish is not needed.
      m->indices.push_back(out);
    }
  }
  m->RecalculateBounds();
  return m;
}

// [SECTION] Generators

namespace Meshes {

// A grid of rings + 1 rows by segments + 1 columns, 17 by 25 with the defaults. The last column
// repeats the first one's positions with u = 1, so the texture closes without running backwards
// across the final strip.
Mesh Sphere(float radius, int segments, int rings) {
  radius = SafeSize(radius, "radius");
  segments = SafeSegments(segments);
  rings = std::max(2, std::min(rings, 256));
  Mesh m;
  for (int i = 0; i <= rings; ++i) {
    // Runs from 0 at the top pole to pi at the bottom, while v runs from 1 down to 0.
    float phi = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      float theta = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
      Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      Vertex(m, n * radius, n, {static_cast<float>(j) / static_cast<float>(segments),
                                1.f - static_cast<float>(i) / static_cast<float>(rings)});
    }
  }
  uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // Points in the top row coincide, so the second triangle of each quad there has no area and
      // Finish drops it.
      QuadIdx(m, i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
    }
  }
  return Finish(std::move(m));
}

Mesh Box(const Vector3& sizeIn) {
  Vector3 h(SafeSize(sizeIn.x, "size"), SafeSize(sizeIn.y, "size"), SafeSize(sizeIn.z, "size"));
  h *= 0.5f;
  Mesh m;
  const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& n : axes) {
    // u must not be parallel to n or the cross product would vanish, so the top and bottom faces
    // use x and the others use y.
    Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Vector3 v = glm::cross(n, u);
    auto base = static_cast<uint32_t>(m.positions.size());
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : s) {
      // The bracket is a corner of a cube reaching from -1 to 1, which h scales to size. For size
      // (2, 4, 6), the top face with c = (1, -1) gives (1, 1, 1), then (1, 2, 3). Each face has
      // its own four vertices, which keeps the edges hard.
      Vector3 p = (n + u * c[0] + v * c[1]) * h;
      Vertex(m, p, n, {(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    }
    QuadIdx(m, base, base + 1, base + 2, base + 3);
  }
  return Finish(std::move(m));
}

namespace {
/// A flat cap of `radius` at height y facing `ny` (+1 up, -1 down).
void Cap(Mesh& m, float radius, float y, float ny, int segments) {
  // The cap adds its own rim rather than sharing the side's, because the normals differ there.
  // Taking the index first lets it be appended to a mesh that already has vertices.
  auto centre = static_cast<uint32_t>(m.positions.size());
  Vertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    float a = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
    Vertex(m, Polar(a, radius, y), {0, ny, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  // A fan from the centre; the rim's first point is repeated at its end, so the last triangle
  // needs no wrap-around. The order is the same for both directions of ny and Finish turns the
  // triangles.
  for (int j = 0; j < segments; ++j) Tri(m, centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
}
}  // namespace

Mesh Cylinder(float radius, float height, int segments) {
  radius = SafeSize(radius, "radius");
  height = SafeSize(height, "height");
  segments = SafeSegments(segments);
  Mesh m;
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  for (int j = 0; j <= segments; ++j) {
    float a = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
    Vector3 n(std::cos(a), 0, std::sin(a));
    float u = static_cast<float>(j) / static_cast<float>(segments);
    Vertex(m, Polar(a, radius, y0), n, {u, 0});
    Vertex(m, Polar(a, radius, y1), n, {u, 1});
  }
  // Vertices come in pairs, bottom at 2j and top at 2j + 1, so this order walks round one side
  // panel. The caps must come after the side, as these indices count from 0.
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) QuadIdx(m, 2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2);
  Cap(m, radius, y1, 1.f, segments);
  Cap(m, radius, y0, -1.f, segments);
  return Finish(std::move(m));
}

Mesh Cone(float radius, float height, int segments) {
  radius = SafeSize(radius, "radius");
  height = SafeSize(height, "height");
  segments = SafeSegments(segments);
  Mesh m;
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  // Each slice has its own three vertices, because the tip needs a different normal in every
  // slice; one shared tip could hold only one.
  for (int j = 0; j < segments; ++j) {
    float a0 = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
    float a1 = 2.f * math::kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
    float am = (a0 + a1) * 0.5f;
    // Perpendicular to the slope, hence height goes with the horizontal part and radius with y.
    // For radius 3 and height 4 at angle 0 the slope runs along (-3, 4, 0) and the normal is (0.8,
    // 0.6, 0).
    auto n = [&](float a) { return math::Normalized(Vector3(std::cos(a) * height, radius, std::sin(a) * height)); };
    auto base = static_cast<uint32_t>(m.positions.size());
    Vertex(m, Polar(a0, radius, y0), n(a0), {static_cast<float>(j) / static_cast<float>(segments), 0});
    Vertex(m, Polar(a1, radius, y0), n(a1), {static_cast<float>(j + 1) / static_cast<float>(segments), 0});
    Vertex(m, {0, y1, 0}, n(am), {(static_cast<float>(j) + 0.5f) / static_cast<float>(segments), 1});
    Tri(m, base, base + 1, base + 2);
  }
  Cap(m, radius, y0, -1.f, segments);
  return Finish(std::move(m));
}

Mesh Capsule(float radius, float height, int segments) {
  radius = SafeSize(radius, "radius");
  // Keeps c from going negative, which would push the hemispheres through each other. With radius
  // 0.5, height 2 gives c = 0.5, and height 1 or less gives c = 0, a plain sphere.
  height = std::max(SafeSize(height, "height"), 2.f * radius);
  segments = SafeSegments(segments);
  const int half = std::max(2, segments / 4);
  float c = height * 0.5f - radius;  // centre of each hemisphere
  Mesh m;
  int rows = 0;
  auto addRow = [&](float phi, float offset) {
    for (int j = 0; j <= segments; ++j) {
      float theta = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
      Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      Vector3 p = n * radius + Vector3(0, offset, 0);
      Vertex(m, p, n, {static_cast<float>(j) / static_cast<float>(segments), p.y / height + 0.5f});
    }
    ++rows;
  };
  for (int i = 0; i <= half; ++i) addRow(0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(half), c);
  // Starts at the same angle the upper half ended on, but at -c. The two equator rows are
  // neighbours in the grid, so the quads between them form the straight side; when c is 0 they
  // have no area and Finish drops them.
  for (int i = 0; i <= half; ++i) addRow(0.5f * math::kPi * (1.f + static_cast<float>(i) / static_cast<float>(half)), -c);
  uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(rows); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      QuadIdx(m, i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
    }
  }
  return Finish(std::move(m));
}

Mesh Torus(float radius, float tube, int segments, int sides) {
  radius = SafeSize(radius, "radius");
  tube = SafeSize(tube, "tube");
  segments = SafeSegments(segments);
  sides = SafeSegments(sides);
  Mesh m;
  for (int i = 0; i <= segments; ++i) {
    float u = 2.f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
    for (int j = 0; j <= sides; ++j) {
      float v = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(sides);
      Vector3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
      // Polar gives the point on the tube's centre line, and n, already turned by u, leads from
      // there to the surface. Both directions repeat their first point at the end to close the
      // texture.
      Vector3 p = Polar(u, radius, 0) + n * tube;
      Vertex(m, p, n, {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(j) / static_cast<float>(sides)});
    }
  }
  uint32_t row = static_cast<uint32_t>(sides + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
      QuadIdx(m, i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
    }
  }
  return Finish(std::move(m));
}

Mesh Plane(float sizeX, float sizeZ, int subdivisions) {
  sizeX = SafeSize(sizeX, "size");
  sizeZ = SafeSize(sizeZ, "size");
  // The grid has (n + 1) squared vertices and 2 n squared triangles, so 2 subdivisions make 9 and
  // 8. Values outside 1 to 256 are clamped silently.
  int n = std::clamp(subdivisions, 1, 256);
  Mesh m;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(n), v = static_cast<float>(i) / static_cast<float>(n);
      Vertex(m, {(u - 0.5f) * sizeX, 0, (v - 0.5f) * sizeZ}, {0, 1, 0}, {u, v});
    }
  }
  uint32_t row = static_cast<uint32_t>(n + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) QuadIdx(m, i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j);
  }
  return Finish(std::move(m));
}

Mesh Disc(float radius, int segments) {
  radius = SafeSize(radius, "radius");
  segments = SafeSegments(segments);
  Mesh m;
  Cap(m, radius, 0.f, 1.f, segments);
  return Finish(std::move(m));
}

Mesh Ring(float innerRadius, float outerRadius, int segments) {
  outerRadius = SafeSize(outerRadius, "radius");
  // Must follow the check on outerRadius, so that the clamp's upper limit is positive. The band
  // always keeps some width: an outer radius of 0.5 allows an inner one of at most 0.4995. An
  // inner radius of 0 is allowed.
  innerRadius = std::clamp(innerRadius, 0.f, outerRadius * 0.999f);
  segments = SafeSegments(segments);
  Mesh m;
  for (int j = 0; j <= segments; ++j) {
    float a = 2.f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
    float u = static_cast<float>(j) / static_cast<float>(segments);
    Vertex(m, Polar(a, innerRadius, 0), {0, 1, 0}, {u, 0});
    Vertex(m, Polar(a, outerRadius, 0), {0, 1, 0}, {u, 1});
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) QuadIdx(m, 2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2);
  return Finish(std::move(m));
}

Mesh Quad(float width, float height) {
  width = SafeSize(width, "width");
  height = SafeSize(height, "height");
  Mesh m;
  float x = width * 0.5f, y = height * 0.5f;
  Vertex(m, {-x, -y, 0}, {0, 0, -1}, {0, 0});
  Vertex(m, {x, -y, 0}, {0, 0, -1}, {1, 0});
  Vertex(m, {x, y, 0}, {0, 0, -1}, {1, 1});
  Vertex(m, {-x, y, 0}, {0, 0, -1}, {0, 1});
  QuadIdx(m, 0, 1, 2, 3);
  return Finish(std::move(m));
}

// Keep this list in step with the chain in Primitive: a name added only here would fall through to
// its last branch and come out as a quad.
bool IsPrimitiveName(const std::string& n) {
  return n == "sphere" || n == "box" || n == "cube" || n == "cylinder" || n == "cone" || n == "capsule" ||
         n == "torus" || n == "plane" || n == "disc" || n == "ring" || n == "quad";
}

std::shared_ptr<const Mesh> Primitive(const std::string& name, const PrimitiveParams& p) {
  if (!IsPrimitiveName(name)) {
    Debug::LogError(kTag, "Unknown primitive mesh \"" + name + "\"");
    return nullptr;
  }
  char key[256];
  // The key holds every parameter, even those the shape ignores, so spheres that differ only in
  // tube are built separately. %g prints six significant digits, so sizes that agree that far
  // share one mesh. A new parameter must be added here, or different shapes would share an entry.
  std::snprintf(key, sizeof key, "%s|%g|%g|%g|%g|%g,%g,%g|%d", name.c_str(), p.radius, p.height, p.innerRadius, p.tube,
                p.size.x, p.size.y, p.size.z, p.segments);
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Mesh>> cache;
  // Held while the mesh is built, so threads asking for the same shape at once get one mesh
  // between them.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[key];
  if (slot) return slot;
  Mesh m;
  // Rings and sides follow from segments to keep the facets in proportion: 24 segments give a
  // sphere 16 rings and a torus 12 sides.
  if (name == "sphere") m = Sphere(p.radius, p.segments, std::max(2, p.segments * 2 / 3));
  else if (name == "box" || name == "cube") m = Box(p.size);
  else if (name == "cylinder") m = Cylinder(p.radius, p.height, p.segments);
  else if (name == "cone") m = Cone(p.radius, p.height, p.segments);
  else if (name == "capsule") m = Capsule(p.radius, p.height, p.segments);
  else if (name == "torus") m = Torus(p.radius, p.tube, p.segments, std::max(3, p.segments / 2));
  else if (name == "plane") m = Plane(p.size.x, p.size.z, 1);
  else if (name == "disc") m = Disc(p.radius, p.segments);
  else if (name == "ring") m = Ring(p.innerRadius, p.radius, p.segments);
  else m = Quad(p.size.x, p.size.y);
  // The cache keeps its own reference and no entry is removed here, so a mesh outlives its
  // callers. It is const because they all share it.
  slot = std::make_shared<const Mesh>(std::move(m));
  return slot;
}

}  // namespace Meshes
}  // namespace engine
