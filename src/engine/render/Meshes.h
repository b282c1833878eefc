// Meshes: render geometry (positions, normals, texture coordinates, optional vertex colours)
// and the generators of the primitive shapes the game's content names.
//
// Conventions: local space, world units, left-handed with y up. Front faces are those whose
// cross(b - a, c - a) points out of the surface (the same rule the physics meshes use), which
// on screen is clockwise. Round shapes stand on the y axis and are centred on the origin; flat
// shapes (plane, disc, ring) lie in the x-z plane facing +y; the quad lies in the x-y plane
// facing -z (towards a camera that looks along +z). Nonsense sizes are clamped to a tiny
// positive size and too few segments to 3, with a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned box (world or local space).
struct Bounds {
  Vector3 center{0.f};
  Vector3 extents{0.f};  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.f; }
  bool Contains(const Vector3& p) const;
  bool Intersects(const Bounds& other) const;
  /// Grows the box to hold `p`.
  void Encapsulate(const Vector3& p);
  static Bounds FromMinMax(const Vector3& mn, const Vector3& mx);
};

class Mesh {
 public:
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // one per position (empty: computed by RecalculateNormals)
  std::vector<Vector2> uvs;       // one per position or empty
  std::vector<Color> colors;      // one per position or empty (white)
  std::vector<uint32_t> indices;  // three per triangle

  Mesh();
  /// A copy is a new mesh (its own id); a move keeps the id.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&&) noexcept = default;
  Mesh& operator=(Mesh&&) noexcept = default;
  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  /// Local bounds (kept up to date by the generators and RecalculateBounds).
  const Bounds& bounds() const { return m_Bounds; }
  void RecalculateBounds();
  /// Smooth normals: the area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  /// True when the index count is a multiple of three, every index names a vertex and the
  /// per-vertex arrays are empty or as long as the positions.
  bool IsValid() const;
  /// A process-unique number, and a version bumped by MarkChanged (the GPU copy follows it).
  uint64_t id() const { return m_Id; }
  uint64_t version() const { return m_Version; }
  void MarkChanged();

  /// A mesh from bare triangles (for example the physics' stage floor geometry). Normals are
  /// smooth across edges whose faces meet at less than `creaseDegrees` and hard across sharper
  /// ones (a vertex is split there), so a slab keeps a flat top and crisp rims; uvs are the
  /// x-z position. Indices past the vertices give an empty mesh and a log line.
  static std::shared_ptr<Mesh> FromTriangles(const std::vector<Vector3>& vertices,
                                             const std::vector<uint32_t>& indices, float creaseDegrees = 40.f);

 private:
  Bounds m_Bounds;
  uint64_t m_Id;
  uint64_t m_Version = 1;
};

/// Shape parameters of a primitive (each shape reads the ones it needs).
struct PrimitiveParams {
  float radius = 0.5f;        // sphere, cylinder, cone, capsule, disc, ring (outer), torus (ring)
  float height = 1.f;         // cylinder, cone, capsule (whole height, caps included)
  float innerRadius = 0.25f;  // ring
  float tube = 0.15f;         // torus: radius of the tube
  Vector3 size{1.f};          // box; plane and quad use x and z (quad: x and y)
  int segments = 24;          // around the y axis
};

namespace Meshes {

Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
Mesh Box(const Vector3& size = Vector3(1.f));
Mesh Cylinder(float radius = 0.5f, float height = 1.f, int segments = 24);
/// Base at y = -height/2, tip at +height/2.
Mesh Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
Mesh Capsule(float radius = 0.5f, float height = 2.f, int segments = 24);
/// Around the y axis: `radius` to the tube's centre line, `tube` its thickness radius.
Mesh Torus(float radius = 0.5f, float tube = 0.15f, int segments = 32, int sides = 12);
Mesh Plane(float sizeX = 10.f, float sizeZ = 10.f, int subdivisions = 1);
Mesh Disc(float radius = 0.5f, int segments = 48);
Mesh Ring(float innerRadius = 0.25f, float outerRadius = 0.5f, int segments = 48);
Mesh Quad(float width = 1.f, float height = 1.f);

/// Names the content may use: sphere, box (or cube), cylinder, cone, capsule, torus, plane,
/// disc, ring, quad.
bool IsPrimitiveName(const std::string& name);
/// A shared primitive mesh (equal names and parameters give the same mesh), or null with a log
/// line for an unknown name.
std::shared_ptr<const Mesh> Primitive(const std::string& name, const PrimitiveParams& params = {});

}  // namespace Meshes
}  // namespace engine
