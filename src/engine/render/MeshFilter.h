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
  /// the name is unknown (logged once).
  std::shared_ptr<const Mesh> mesh() const;
  /// Uses a mesh made in code instead of the primitive.
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  /// Switches to a primitive by name with the given parameters.
  void SetPrimitive(const std::string& name, const PrimitiveParams& params = {});

  const std::string& primitiveName() const { return m_Mesh; }
  const PrimitiveParams& params() const { return m_Params; }

  // Template fields.
  std::string m_Mesh;
  PrimitiveParams m_Params;

 private:
  mutable std::shared_ptr<const Mesh> m_Built;
  mutable std::string m_BuiltName;
  mutable PrimitiveParams m_BuiltParams;
  mutable bool m_Dirty = true;
  bool m_FromCode = false;
};

}  // namespace engine
