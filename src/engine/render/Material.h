// Material: how a surface looks — base colour, optional texture, lit or unlit, and how it
// blends (opaque, transparent sorted back to front, or additive glow).
//
// Data assets at "Materials/<name>" (assets/Materials/<name>.json):
//   { "color": [1, 0.8, 0.2, 1] | "#FFCC33", "texture": "Effects/star", "lit": true,
//     "blend": "opaque" | "transparent" | "additive", "doubleSided": false, "wrap": "clamp" | "repeat",
//     "colors": { "_EmissionColor": [0, 0, 0] } }
// "texture" is a sprite path (assets/Sprites/<path>.png); "wrap": "repeat" tiles it (a floor
// pattern over a mesh whose UVs run past 0..1). Every field is optional. Loaded
// materials are shared (one object per path); renderers change their own look through
// per-renderer overrides (MeshRenderer::SetColor), never by editing the shared material.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class RenderTexture;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  /// The colour property every shader reads as the base colour.
  static constexpr const char* kColor = "_Color";

  std::string name;
  std::string texture;  // sprite path, "" for none
  /// A camera's picture as the main texture (a quad showing a render texture); when set it
  /// takes the place of `texture`.
  std::shared_ptr<RenderTexture> renderTexture;
  bool lit = true;
  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;
  /// The texture tiles instead of stretching its edge pixels past 0..1.
  bool repeat = false;

  /// A named colour; "_Color" is the base colour. Unset names read as white.
  Color GetColor(const std::string& property = kColor) const;
  void SetColor(const std::string& property, const Color& c);
  void SetColor(const Color& c) { SetColor(kColor, c); }
  Color color() const { return GetColor(kColor); }
  bool HasColor(const std::string& property) const { return m_Colors.count(property) != 0; }
  const std::map<std::string, Color>& colors() const { return m_Colors; }

  bool transparent() const { return blend != BlendMode::Opaque; }

  /// The shared material at a resource path ("Materials/ball_red"), loaded once. A missing or
  /// malformed file is logged once with its name and gives null (until ClearCache).
  static std::shared_ptr<Material> Load(const std::string& path);
  /// Parses a material document; unknown fields and bad values are logged (naming `origin`)
  /// and skipped, so the result is always usable.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& doc, const std::string& origin);
  /// White, lit, opaque (what a renderer without a material uses).
  static std::shared_ptr<Material> Default();
  /// A separate copy to change freely.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  /// Forgets the loaded materials (tests; registered with ResetRegistry).
  static void ClearCache();

 private:
  std::map<std::string, Color> m_Colors{{kColor, Color::White()}};
};

}  // namespace engine
