// MeshFilter: which mesh an object shows — a primitive by name with its shape parameters
// (template fields "mesh", "radius", "height", "innerRadius", "tube", "size", "segments"), or a
// mesh given in code (SetMesh). The MeshRenderer on the same object draws it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Meshes.h"

namespace engine {

class MeshFilter : public Component {
 public:
  /// The mesh to draw (built on first use from the primitive name); null when none is set or
  /// the name is unknown (logged once). The reference holds until the mesh is next changed.
  const std::shared_ptr<const Mesh>& mesh() const;
  /// The mesh to draw where the object spans about `screenRadius` pixels from its centre: a
  /// round primitive (sphere, cylinder, cone, capsule, torus, disc, ring) small on screen gets
  /// fewer segments, as many as keep its outline within a third of a pixel of the full one
  /// (never more than asked for; fewer than last time only once it is clearly smaller, so a
  /// size wavering about a level's edge does not switch every frame); anything else is mesh().
  std::shared_ptr<const Mesh> meshForScreenRadius(float screenRadius) const;
  /// The segment count meshForScreenRadius draws a round primitive of `segments` with.
  static int SegmentsForScreenRadius(int segments, float screenRadius);
  /// Uses a mesh made in code instead of the primitive.
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  /// Switches to a primitive by name with the given parameters.
  void SetPrimitive(const std::string& name, const PrimitiveParams& params = {});

  const std::string& primitiveName() const { return m_Mesh; }
  /// True when mesh() is the primitive of that name (not a mesh given in code).
  bool showsPrimitive(const std::string& name) const { return !m_FromCode && m_Mesh == name; }
  const PrimitiveParams& params() const { return m_Params; }

  // Template fields.
  std::string m_Mesh;
  PrimitiveParams m_Params;

 private:
  mutable std::shared_ptr<const Mesh> m_Built;
  mutable std::string m_BuiltName;
  mutable PrimitiveParams m_BuiltParams;
  mutable bool m_Dirty = true;
  // Coarser versions of the built primitive, by entry of the level table (MeshFilter.cpp).
  mutable std::shared_ptr<const Mesh> m_Coarse[4];
  mutable int m_Shown = 0;  // the segments meshForScreenRadius last gave (0: none yet)
  bool m_FromCode = false;
};

}  // namespace engine
