/*
 * Keeps two yes/no relations between layers, which layers collide and which have quiet triggers,
 * as one 32-bit row per layer with one bit for each other layer. Both go through the same helpers,
 * which check the range and keep the rows symmetric. A matrix read from JSON starts with every
 * layer colliding and then applies the file's entries; a bad entry is logged and skipped, so the
 * rest of the file still counts.
 */
#include "engine/physics/CollisionMatrix.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "Physics";
bool ValidLayer(int l) { return l >= 0 && l < CollisionMatrix::kLayerCount; }

bool ReadLayer(const nlohmann::json& j, int& out) {
  if (!j.is_number_integer()) return false;
  // Checked at 64 bits before narrowing, so 4294967296 is refused instead of wrapping to layer 0.
  int64_t v = j.get<int64_t>();
  if (v < 0 || v >= CollisionMatrix::kLayerCount) return false;
  out = static_cast<int>(v);
  return true;
}

using LayerRows = std::array<uint32_t, CollisionMatrix::kLayerCount>;

// A layer out of range gets an empty mask, so it matches nothing.
uint32_t Row(const LayerRows& rows, int l) { return ValidLayer(l) ? rows[static_cast<size_t>(l)] : 0u; }

bool PairBit(const LayerRows& rows, int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  // Bit b of row a; symmetry makes (b, a) give the same answer.
  return (rows[static_cast<size_t>(a)] >> b) & 1u;
}

/// Both (a, b) and (b, a): each relation is kept symmetric. `what` names it in the error line.
void SetPairBit(LayerRows& rows, int a, int b, bool on, const char* what) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Debug::LogError(kTag, std::string(what) + " out of range 0..31: " + std::to_string(a) + ", " + std::to_string(b));
    return;
  }
  auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
  if (on) {
    // For layers 3 and 5 this sets bit 5 of row 3 and bit 3 of row 5. When both layers are the
    // same, the two lines touch the same bit.
    rows[ua] |= 1u << b;
    rows[ub] |= 1u << a;
  } else {
    rows[ua] &= ~(1u << b);
    rows[ub] &= ~(1u << a);
  }
}
}  // namespace

CollisionMatrix::CollisionMatrix() { m_Rows.fill(kAllLayers); }

bool CollisionMatrix::Collides(int a, int b) const { return PairBit(m_Rows, a, b); }

void CollisionMatrix::Set(int a, int b, bool collide) { SetPairBit(m_Rows, a, b, collide, "Collision matrix layer"); }

uint32_t CollisionMatrix::Mask(int l) const { return Row(m_Rows, l); }

bool CollisionMatrix::QuietTriggers(int a, int b) const { return PairBit(m_QuietTriggers, a, b); }

void CollisionMatrix::SetQuietTriggers(int a, int b, bool quiet) {
  SetPairBit(m_QuietTriggers, a, b, quiet, "Quiet trigger layer");
}

uint32_t CollisionMatrix::QuietTriggerMask(int l) const { return Row(m_QuietTriggers, l); }

CollisionMatrix CollisionMatrix::FromJson(const nlohmann::json& j, const std::string& where) {
  CollisionMatrix m;
  if (!j.is_object()) {
    Debug::LogError(kTag, where + ": collision matrix must be an object; every layer collides");
    return m;
  }
  // A list of [layer, layer] pairs under `key`, each given to `apply`.
  auto readPairs = [&](const char* key, auto apply) {
    auto it = j.find(key);
    // A missing key is not an error: the list is optional.
    if (it == j.end()) return;
    if (!it->is_array()) {
      Debug::LogError(kTag, where + ": \"" + key + "\" must be an array of [layer, layer] pairs");
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& pair = (*it)[i];
      int a = 0, b = 0;
      // The order matters: the array and its size are checked before its elements are read.
      if (!pair.is_array() || pair.size() != 2 || !ReadLayer(pair[0], a) || !ReadLayer(pair[1], b)) {
        Debug::LogError(kTag, where + ": " + key + "[" + std::to_string(i) + "] is not a pair of layers 0..31: " +
                                  pair.dump());
        continue;
      }
      apply(a, b);
    }
  };
  // The "ignore" and "isolated" lists can only clear collision bits, so their order does not
  // change the result, and a pair named in both is harmless.
  readPairs("ignore", [&m](int a, int b) { m.Set(a, b, false); });
  readPairs("quietTriggers", [&m](int a, int b) { m.SetQuietTriggers(a, b, true); });
  if (auto it = j.find("isolated"); it != j.end()) {
    if (!it->is_array()) {
      Debug::LogError(kTag, where + ": \"isolated\" must be an array of layers");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        int l = 0;
        if (!ReadLayer((*it)[i], l)) {
          Debug::LogError(kTag, where + ": isolated[" + std::to_string(i) + "] is not a layer 0..31: " +
                                    (*it)[i].dump());
          continue;
        }
        // Covers the layer itself too, so two objects on an isolated layer do not collide with
        // each other. Set clears the matching bit in each other row, and quiet trigger bits are
        // not affected.
        for (int other = 0; other < kLayerCount; ++other) m.Set(l, other, false);
      }
    }
  }
  return m;
}

CollisionMatrix CollisionMatrix::Load(const Resources& resources, const std::string& path) {
  auto json = resources.LoadJson(path, AssetKind::Data);
  // A failed load gives the same matrix as an empty object would, so the game can go on with every
  // layer colliding.
  if (!json) {
    Debug::LogError(kTag, "Collision matrix \"" + path + "\" could not be loaded; every layer collides");
    return CollisionMatrix();
  }
  // The path is passed on so that errors name the file.
  return FromJson(*json, path);
}

}  // namespace engine
