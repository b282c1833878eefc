// SolidSpheres: the closed sphere parts of a merged mesh, to leave out the triangles that lie
// wholly inside one of them. Such a triangle can never be seen from outside the sphere (the
// sphere is opaque and drawn in the same pass), yet the software rasteriser would shade and set
// it up every frame: a model's head sunk into its body, a cloud's puffs inside each other.
//
// A sphere mesh drawn with few segments is a convex polyhedron inside the round sphere, so a
// sphere here is the ball that polyhedron holds (the distance from its centre to the nearest
// face plane): a triangle with its three corners inside that ball is inside the polyhedron.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Meshes.h"

namespace engine {

class SolidSpheres {
 public:
  void Clear() { m_Solids.clear(); }
  /// Adds the solid of `sphere` (a closed convex mesh around its origin, such as the sphere
  /// primitive) placed by `toMerged`; returns its index, or -1 when it can not be used (a
  /// matrix that flattens it, or a mesh without triangles). Only triangles of the same `kind`
  /// are hidden by it (geometry that is drawn by the same cameras, a layer).
  int Add(const Mesh& sphere, const Matrix4& toMerged, int kind = 0);
  /// True when a, b and c (in the merged space) all lie inside one solid of `kind` other than
  /// `except`.
  bool Hides(const Vector3& a, const Vector3& b, const Vector3& c, int except = -1, int kind = 0) const;
  bool empty() const { return m_Solids.empty(); }

  /// The radius of the ball about the origin inside a closed convex mesh (the nearest face plane).
  static float InnerRadius(const Mesh& convex);

 private:
  struct Solid {
    Matrix4 toLocal;
    Vector3 center;
    float reach2;  // squared radius of a ball around it in the merged space, for a quick reject
    float inner2;  // squared inner radius in the sphere's own space, a little short of it
    int kind;
  };
  bool Inside(const Solid& s, const Vector3& p) const;
  std::vector<Solid> m_Solids;
};

}  // namespace engine
