// CollisionMatrix: which of the 32 object layers collide with (and trigger) each other.
//
// Symmetric by construction: Bullet filters a pair only when both objects name each other,
// so every change is written to both rows. The default matrix lets every layer meet every
// layer. The game's matrix is the data asset "Physics/collision_matrix"; its format:
//   { "ignore": [[a, b], ...],     pairs of layers that never meet (either order)
//     "isolated": [l, ...],        layers that meet nothing, themselves included
//     "quietTriggers": [[a, b], ...] }  pairs of layers whose trigger contacts nobody hears:
//                                  a trigger on one and a collider on the other give no
//                                  trigger calls and are tested only when they first meet
//                                  (solid pairs on those layers still collide)
// Unknown keys are ignored; a malformed entry is skipped with an error line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Resources;

class CollisionMatrix {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  /// Every layer collides with every layer.
  CollisionMatrix();

  /// Whether layers a and b meet (false for a layer outside 0..31).
  bool Collides(int a, int b) const;
  /// Sets both (a, b) and (b, a); out-of-range layers are logged and ignored.
  void Set(int a, int b, bool collide);
  /// Bit mask of the layers that layer `l` meets (0 for an out-of-range layer).
  uint32_t Mask(int l) const;
  /// Whether a trigger on one of layers a and b hears nothing of a collider on the other.
  bool QuietTriggers(int a, int b) const;
  /// Sets both (a, b) and (b, a); out-of-range layers are logged and ignored.
  void SetQuietTriggers(int a, int b, bool quiet);
  /// Bit mask of the layers whose trigger contacts with layer `l` are quiet.
  uint32_t QuietTriggerMask(int l) const;

  /// Reads the asset format above. Errors are logged with `where` and skipped; the rest loads.
  static CollisionMatrix FromJson(const nlohmann::json& j, const std::string& where);
  /// Loads a data asset through the resources; the all-collide default when it is missing.
  static CollisionMatrix Load(const Resources& resources, const std::string& path = "Physics/collision_matrix");

 private:
  std::array<uint32_t, kLayerCount> m_Rows;
  std::array<uint32_t, kLayerCount> m_QuietTriggers{};
};

}  // namespace engine
