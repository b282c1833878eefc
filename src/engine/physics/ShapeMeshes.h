// ShapeMeshes: triangle meshes for stage floors, made from a few primitives.
//
// A MeshData is plain geometry in the object's local space (world units): vertex positions and
// a triangle list (three indices per triangle). Front faces follow the left-handed convention:
// for a triangle (a, b, c), cross(b - a, c - a) points out of the surface. Flat shapes lie in
// the x-z plane with their top face at y = 0, facing +y; a positive `thickness` makes a closed
// slab reaching down to y = -thickness. The mesh collider uses these; the renderer may too.
// Every generator clamps nonsense input (negative sizes, too few segments) to the smallest
// sensible shape and logs it, so it never returns garbage.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
  /// True when the index count is a multiple of three and every index names a vertex.
  bool IsValid() const;
};

/// A circular hole in a disc, centred at (x, z) in the disc's plane.
struct DiscHole {
  Vector2 center{0.f};  // x, z
  float radius = 0.f;
};

namespace ShapeMeshes {

/// Minimum segment count of the round shapes.
constexpr int kMinSegments = 3;

/// A flat disc of `radius` around the origin (a fan of `segments` triangles).
MeshData Disc(float radius, int segments = 64, float thickness = 0.f);
/// A flat ring between `innerRadius` and `outerRadius`.
MeshData Ring(float innerRadius, float outerRadius, int segments = 64, float thickness = 0.f);
/// A box of `size` centred on the origin (24 vertices so each face has its own corners).
MeshData Box(const Vector3& size);
/// A flat disc with circular holes. The surface is a polar grid of `rings` x `segments` cells;
/// cells whose centre falls in a hole are left out and the hole's rim is pulled onto its circle,
/// so a rim is exact at its vertices and within one cell between them.
MeshData DiscWithHoles(float radius, const std::vector<DiscHole>& holes, int segments = 96, int rings = 32,
                       float thickness = 0.f);
/// A flat disc of `radius` whose rim is the regular polygon of `segments` corners (as Disc's), cut
/// into `rings` rings that have half as many segments towards the centre wherever their cells
/// stay about as wide as they are deep. No vertex is shared by more than a handful of triangles
/// (the centre is a small polygon cut into a strip, not a fan), so short probes and resting
/// bodies anywhere on it meet only a few triangles.
MeshData PolarDisc(float radius, int segments = 64, int rings = 8, float thickness = 0.f);
/// Closes a flat, upward-facing surface into a slab: a mirrored bottom at y - thickness and a
/// wall along every open edge. Returns the surface unchanged for thickness <= 0.
MeshData Extrude(const MeshData& top, float thickness);

}  // namespace ShapeMeshes
}  // namespace engine
