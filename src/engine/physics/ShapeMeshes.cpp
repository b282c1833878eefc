/*
 * Generates indexed triangle meshes: flat round surfaces facing +y, and boxes. Each generator
 * first cleans its sizes and counts, then places vertices and joins them by index. The flat shapes
 * end in Extrude(), which returns them as they are or closes them into a slab. Extrude() finds
 * rims by looking for edges used in one direction only, so neighbouring triangles must share
 * vertex indices and agree in winding.
 */
#include "engine/physics/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "ShapeMeshes";
constexpr float kMinSize = 1e-4f;

float CleanSize(float v, const char* what) {
  if (!(v >= kMinSize)) {  // also catches NaN
    Debug::LogError(kTag, std::string("Mesh ") + what + " must be positive, using " + std::to_string(kMinSize));
    return kMinSize;
  }
  return v;
}

int CleanSegments(int n, int minimum) {
  if (n < minimum) {
    Debug::LogError(kTag, "Mesh segment count " + std::to_string(n) + " too small, using " + std::to_string(minimum));
    return minimum;
  }
  return n;
}

// The angle runs from +x towards +z. Wrapping i makes corner `segments` land exactly on corner 0,
// with no rounding gap: with 4 segments, i = 5 gives the same point as i = 1.
Vector3 OnCircle(float radius, int i, int segments) {
  float a = 2.f * math::kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
  return {radius * std::cos(a), 0.f, radius * std::sin(a)};
}

void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

/// A triangle of a flat top surface, wound to face +y whichever order its corners come in.
void TriUp(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const Vector3 &pa = m.vertices[a], &pb = m.vertices[b], &pc = m.vertices[c];
  // This is the y component of cross(pb - pa, pc - pa), positive when the triangle already faces
  // up. A degenerate triangle gives 0 and keeps its order.
  float up = (pb.z - pa.z) * (pc.x - pa.x) - (pb.x - pa.x) * (pc.z - pa.z);
  if (up >= 0.f) {
    Tri(m, a, b, c);
  } else {
    Tri(m, a, c, b);
  }
}
}  // namespace

// An empty mesh passes, since zero is a multiple of three and there is no index to fail.
bool MeshData::IsValid() const {
  if (indices.size() % 3 != 0) return false;
  return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < vertices.size(); });
}

namespace ShapeMeshes {

MeshData Disc(float radius, int segments, float thickness) {
  radius = CleanSize(radius, "radius");
  segments = CleanSegments(segments, kMinSegments);
  MeshData m;
  m.vertices.push_back({0.f, 0.f, 0.f});
  for (int i = 0; i < segments; ++i) m.vertices.push_back(OnCircle(radius, i, segments));
  for (int i = 0; i < segments; ++i) {
    auto cur = static_cast<uint32_t>(1 + i);
    // The modulo closes the fan: with 4 segments the last triangle joins corner 4 back to corner
    // 1, not to a missing corner 5.
    auto next = static_cast<uint32_t>(1 + (i + 1) % segments);
    // Angles grow from +x to +z, so the next corner has to come before the current one for the
    // triangle to face +y.
    Tri(m, 0, next, cur);
  }
  return Extrude(m, thickness);
}

MeshData Ring(float innerRadius, float outerRadius, int segments, float thickness) {
  innerRadius = CleanSize(innerRadius, "inner radius");
  outerRadius = CleanSize(outerRadius, "outer radius");
  if (outerRadius <= innerRadius) {
    Debug::LogError(kTag, "Ring outer radius must exceed the inner radius; widening it");
    outerRadius = innerRadius + kMinSize;
  }
  segments = CleanSegments(segments, kMinSegments);
  MeshData m;
  for (int i = 0; i < segments; ++i) {
    m.vertices.push_back(OnCircle(innerRadius, i, segments));
    m.vertices.push_back(OnCircle(outerRadius, i, segments));
  }
  for (int i = 0; i < segments; ++i) {
    // Inner and outer corners alternate, so segment i owns vertices 2i and 2i + 1. With 4
    // segments, the last cell joins 6 and 7 to 0 and 1.
    auto in0 = static_cast<uint32_t>(2 * i), out0 = in0 + 1;
    auto in1 = static_cast<uint32_t>(2 * ((i + 1) % segments)), out1 = in1 + 1;
    Tri(m, in0, in1, out0);
    Tri(m, in1, out1, out0);
  }
  return Extrude(m, thickness);
}

MeshData Box(const Vector3& size) {
  Vector3 h{CleanSize(size.x, "size.x") * 0.5f, CleanSize(size.y, "size.y") * 0.5f, CleanSize(size.z, "size.z") * 0.5f};
  // Each face: outward normal n and in-plane axes u, v with cross(u, v) = n.
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[6] = {
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  MeshData m;
  for (const Face& f : faces) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    // The axes are unit vectors, so multiplying by the half size picks one extent each. For size
    // (2, 4, 6) the top face has c = (0, 2, 0), u = (0, 0, 3), v = (1, 0, 0), and its first corner
    // is (-1, 2, -3).
    Vector3 c = f.n * h, u = f.u * h, v = f.v * h;
    m.vertices.push_back(c - u - v);
    m.vertices.push_back(c + u - v);
    m.vertices.push_back(c + u + v);
    m.vertices.push_back(c - u + v);
    Tri(m, base, base + 1, base + 2);
    Tri(m, base, base + 2, base + 3);
  }
  return m;
}

MeshData DiscWithHoles(float radius, const std::vector<DiscHole>& holes, int segments, int rings, float thickness) {
  radius = CleanSize(radius, "radius");
  segments = CleanSegments(segments, kMinSegments);
  rings = CleanSegments(rings, 1);
  // Vertex 0 is the centre; ring j (1..rings), segment i is 1 + (j - 1) * segments + i.
  std::vector<Vector3> grid;
  grid.push_back({0.f, 0.f, 0.f});
  for (int j = 1; j <= rings; ++j) {
    float r = radius * static_cast<float>(j) / static_cast<float>(rings);
    for (int i = 0; i < segments; ++i) grid.push_back(OnCircle(r, i, segments));
  }
  auto at = [&](int j, int i) -> uint32_t {
    return j == 0 ? 0u : static_cast<uint32_t>(1 + (j - 1) * segments + (i % segments));
  };
  // The test is strict, so a point exactly on the circle counts as outside. Holes whose radius is
  // zero, negative or NaN are ignored.
  auto inHole = [&](const Vector3& p) {
    for (const DiscHole& h : holes) {
      if (!(h.radius > 0.f)) continue;
      float dx = p.x - h.center.x, dz = p.z - h.center.y;
      if (dx * dx + dz * dz < h.radius * h.radius) return true;
    }
    return false;
  };
  std::vector<uint32_t> kept;
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      if (j == 0) {
        uint32_t a = 0, b = at(1, i + 1), c = at(1, i);
        if (!inHole((grid[a] + grid[b] + grid[c]) / 3.f)) kept.insert(kept.end(), {a, b, c});
        continue;
      }
      uint32_t in0 = at(j, i), in1 = at(j, i + 1), out0 = at(j + 1, i), out1 = at(j + 1, i + 1);
      // A cell is kept or dropped whole by the average of its corners, so a kept cell may still
      // have corners inside the hole; the pull below deals with those.
      if (inHole((grid[in0] + grid[in1] + grid[out0] + grid[out1]) * 0.25f)) continue;
      kept.insert(kept.end(), {in0, in1, out0, in1, out1, out0});
    }
  }
  // Pull rim vertices that lie inside a hole onto that hole's circle.
  std::vector<bool> used(grid.size(), false);
  for (uint32_t i : kept) used[i] = true;
  for (size_t v = 0; v < grid.size(); ++v) {
    if (!used[v]) continue;
    for (const DiscHole& h : holes) {
      if (!(h.radius > 0.f)) continue;
      float dx = grid[v].x - h.center.x, dz = grid[v].z - h.center.y;
      float d = std::sqrt(dx * dx + dz * dz);
      // The corner moves straight away from the hole's centre: at distance 0.4 from a hole of
      // radius 0.5 it goes out to 0.5. Very close to the centre there is no usable direction, and
      // dx / d could divide by zero, so it stays put.
      if (d < h.radius && d > kMinSize) {
        grid[v].x = h.center.x + dx / d * h.radius;
        grid[v].z = h.center.y + dz / d * h.radius;
      }
    }
  }
  // Compact to the vertices in use.
  MeshData m;
  // UINT32_MAX marks a vertex not copied yet. Each one is copied once, on first use, so
  // neighbouring cells still share indices and Extrude() does not take inner edges for rims.
  std::vector<uint32_t> remap(grid.size(), UINT32_MAX);
  for (uint32_t i : kept) {
    if (remap[i] == UINT32_MAX) {
      remap[i] = static_cast<uint32_t>(m.vertices.size());
      m.vertices.push_back(grid[i]);
    }
    m.indices.push_back(remap[i]);
  }
  return Extrude(m, thickness);
}

MeshData PolarDisc(float radius, int segments, int rings, float thickness) {
  radius = CleanSize(radius, "radius");
  segments = CleanSegments(segments, kMinSegments);
  rings = CleanSegments(rings, 1);
  // Segments per ring, outermost first: halve going in while a cell's arc stays under 1.5 ring
  // widths (one halving per ring, so every band joins n to n or n to 2n corners).
  const float width = radius / static_cast<float>(rings);
  std::vector<int> count(static_cast<size_t>(rings) + 1, segments);
  for (int j = rings - 1; j >= 1; --j) {
    int n = count[static_cast<size_t>(j) + 1];
    float r = radius * static_cast<float>(j) / static_cast<float>(rings);
    // Both sides scale with the radius, so only the counts matter. With 64 segments and 8 rings,
    // ring 7 may halve because its arc would be 1.37 widths, but ring 6 stays at 32 because 16
    // would give 2.36. From ring 1 outwards the counts are 8, 16, 16, 32, 32, 32, 32, 64.
    bool halve = n % 2 == 0 && n / 2 >= 4 && 2.f * math::kPi * r / static_cast<float>(n / 2) <= 1.5f * width;
    count[static_cast<size_t>(j)] = halve ? n / 2 : n;
  }
  MeshData m;
  std::vector<uint32_t> first(static_cast<size_t>(rings) + 1, 0);
  for (int j = 1; j <= rings; ++j) {
    // The outermost ring uses the given radius itself, so the rim is exactly Disc's polygon.
    float r = j == rings ? radius : radius * static_cast<float>(j) / static_cast<float>(rings);
    first[static_cast<size_t>(j)] = static_cast<uint32_t>(m.vertices.size());
    int n = count[static_cast<size_t>(j)];
    for (int i = 0; i < n; ++i) m.vertices.push_back(OnCircle(r, i, n));
  }
  auto at = [&](int j, int i) {
    // Wraps by the ring's own count, so the last cell of a band can ask for corner n, or 2n on a
    // doubled ring, and get corner 0.
    int n = count[static_cast<size_t>(j)];
    return first[static_cast<size_t>(j)] + static_cast<uint32_t>(i % n);
  };
  // The centre polygon as a strip zig-zagging across it.
  {
    int n = count[1];
    int lo = 0, hi = n - 1;
    bool fromLow = true;
    // Each step cuts off one corner, alternating ends, so n corners give n - 2 triangles. For n =
    // 8 they are (0, 1, 7), (1, 6, 7), (1, 2, 6), (2, 5, 6), (2, 3, 5) and (3, 4, 5).
    while (hi - lo >= 2) {
      if (fromLow) {
        TriUp(m, at(1, lo), at(1, lo + 1), at(1, hi));
        ++lo;
      } else {
        TriUp(m, at(1, lo), at(1, hi - 1), at(1, hi));
        --hi;
      }
      fromLow = !fromLow;
    }
  }
  for (int j = 1; j < rings; ++j) {
    int n = count[static_cast<size_t>(j)];
    bool doubled = count[static_cast<size_t>(j) + 1] == 2 * n;
    for (int k = 0; k < n; ++k) {
      if (doubled) {
        // Outer corner 2k lies at the same angle as inner corner k, so three triangles fill the
        // cell and use the extra corner 2k + 1. Leaving that corner out would open a crack along
        // the band.
        TriUp(m, at(j, k), at(j + 1, 2 * k), at(j + 1, 2 * k + 1));
        TriUp(m, at(j, k), at(j + 1, 2 * k + 1), at(j, k + 1));
        TriUp(m, at(j, k + 1), at(j + 1, 2 * k + 1), at(j + 1, 2 * k + 2));
      } else {
        TriUp(m, at(j, k), at(j, k + 1), at(j + 1, k + 1));
        TriUp(m, at(j, k), at(j + 1, k + 1), at(j + 1, k));
      }
    }
  }
  return Extrude(m, thickness);
}

MeshData Extrude(const MeshData& top, float thickness) {
  // The negated test also sends a NaN thickness back as the flat surface.
  if (!(thickness > 0.f) || top.empty()) return top;
  MeshData m = top;
  auto n = static_cast<uint32_t>(top.vertices.size());
  for (const Vector3& v : top.vertices) m.vertices.push_back({v.x, v.y - thickness, v.z});
  for (size_t t = 0; t + 2 < top.indices.size(); t += 3) {
    // Bottom copy i + n lies under vertex i. Swapping the last two corners turns the face
    // downwards: with n = 3, triangle (0, 1, 2) gets the bottom (3, 5, 4).
    Tri(m, top.indices[t] + n, top.indices[t + 2] + n, top.indices[t + 1] + n);
  }
  // Open edges: directed edges whose reverse is not in the surface. For an open edge p -> q in
  // winding order the wall is (q, p, q') and (p, p', q'), primes being the bottom copies.
  std::set<std::pair<uint32_t, uint32_t>> edges;
  for (size_t t = 0; t + 2 < top.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) edges.insert({top.indices[t + k], top.indices[t + (k + 1) % 3]});
  }
  for (const auto& [p, q] : edges) {
    // An inner edge is walked once each way by its two triangles, so finding the reverse means no
    // wall. A lone triangle has three open edges, giving six wall triangles and eight in all.
    if (edges.count({q, p})) continue;
    Tri(m, q, p, q + n);
    Tri(m, p, p + n, q + n);
  }
  return m;
}

}  // namespace ShapeMeshes
}  // namespace engine
