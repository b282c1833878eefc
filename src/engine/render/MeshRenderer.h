// MeshRenderer: draws its object's MeshFilter mesh with a material, plus per-renderer colour
// overrides that leave the shared material alone (the match tints balls, the shop darkens
// characters it has not sold: SetColor("_Color", c)).
//
// Template fields: "material" (resource path, "Materials/ball"), "color" (an override of
// "_Color"), "castShadows" (a soft blob shadow on the ground below), "isStatic" (never moves:
// the renderer may merge it with other static geometry into one draw call), "sortingOrder"
// (transparent objects with a higher order draw later).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  /// The shared material: the one set in code, else the one named by the "material" field
  /// (loaded on first use), else the default white material. Never null; the reference holds
  /// until the material is next set.
  const std::shared_ptr<Material>& sharedMaterial() const;
  void sharedMaterial(std::shared_ptr<Material> material);
  /// Names a material by resource path (loaded on next use).
  void SetMaterialPath(const std::string& path);

  /// This renderer's colour: its override if it has one, else the material's.
  Color GetColor(const std::string& property = Material::kColor) const;
  /// Overrides a colour for this renderer only.
  void SetColor(const std::string& property, const Color& c);
  void SetColor(const Color& c) { SetColor(Material::kColor, c); }
  bool HasOverride(const std::string& property) const { return m_Overrides.count(property) != 0; }
  /// Every override (copy them to restore them later with SetOverrides).
  const std::map<std::string, Color>& overrides() const { return m_Overrides; }
  void SetOverrides(std::map<std::string, Color> overrides) { m_Overrides = std::move(overrides); }
  void ClearOverrides() { m_Overrides.clear(); }

  /// World-space box around the drawn mesh (the object's position with no size when it has
  /// no mesh).
  Bounds bounds() const;
  /// The mesh of the MeshFilter on this object, or null (see MeshFilter::mesh).
  const std::shared_ptr<const Mesh>& mesh() const;
  /// The mesh to draw where the object spans about `screenRadius` pixels (fewer segments for a
  /// small round primitive, see MeshFilter::meshForScreenRadius), or null.
  std::shared_ptr<const Mesh> meshForScreenRadius(float screenRadius) const;

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;

  // Template fields.
  std::string m_MaterialPath;
  bool m_CastShadows = false;
  bool m_IsStatic = false;
  int m_SortingOrder = 0;

 private:
  friend void RegisterRenderComponents();
  mutable std::shared_ptr<Material> m_Material;
  mutable bool m_Resolved = false;
  std::map<std::string, Color> m_Overrides;
};

}  // namespace engine
