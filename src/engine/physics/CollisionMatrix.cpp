#include "engine/physics/CollisionMatrix.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "Physics";
bool ValidLayer(int l) { return l >= 0 && l < CollisionMatrix::kLayerCount; }

bool ReadLayer(const nlohmann::json& j, int& out) {
  if (!j.is_number_integer()) return false;
  int64_t v = j.get<int64_t>();
  if (v < 0 || v >= CollisionMatrix::kLayerCount) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

CollisionMatrix::CollisionMatrix() { m_Rows.fill(kAllLayers); }

bool CollisionMatrix::Collides(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (m_Rows[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::Set(int a, int b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Debug::LogError(kTag, "Collision matrix layer out of range 0..31: " + std::to_string(a) + ", " + std::to_string(b));
    return;
  }
  auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
  if (collide) {
    m_Rows[ua] |= 1u << b;
    m_Rows[ub] |= 1u << a;
  } else {
    m_Rows[ua] &= ~(1u << b);
    m_Rows[ub] &= ~(1u << a);
  }
}

uint32_t CollisionMatrix::Mask(int l) const { return ValidLayer(l) ? m_Rows[static_cast<size_t>(l)] : 0u; }

bool CollisionMatrix::QuietTriggers(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (m_QuietTriggers[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::SetQuietTriggers(int a, int b, bool quiet) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Debug::LogError(kTag, "Quiet trigger layer out of range 0..31: " + std::to_string(a) + ", " + std::to_string(b));
    return;
  }
  auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
  if (quiet) {
    m_QuietTriggers[ua] |= 1u << b;
    m_QuietTriggers[ub] |= 1u << a;
  } else {
    m_QuietTriggers[ua] &= ~(1u << b);
    m_QuietTriggers[ub] &= ~(1u << a);
  }
}

uint32_t CollisionMatrix::QuietTriggerMask(int l) const {
  return ValidLayer(l) ? m_QuietTriggers[static_cast<size_t>(l)] : 0u;
}

CollisionMatrix CollisionMatrix::FromJson(const nlohmann::json& j, const std::string& where) {
  CollisionMatrix m;
  if (!j.is_object()) {
    Debug::LogError(kTag, where + ": collision matrix must be an object; every layer collides");
    return m;
  }
  if (auto it = j.find("ignore"); it != j.end()) {
    if (!it->is_array()) {
      Debug::LogError(kTag, where + ": \"ignore\" must be an array of [layer, layer] pairs");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& pair = (*it)[i];
        int a = 0, b = 0;
        if (!pair.is_array() || pair.size() != 2 || !ReadLayer(pair[0], a) || !ReadLayer(pair[1], b)) {
          Debug::LogError(kTag, where + ": ignore[" + std::to_string(i) + "] is not a pair of layers 0..31: " +
                                    pair.dump());
          continue;
        }
        m.Set(a, b, false);
      }
    }
  }
  if (auto it = j.find("quietTriggers"); it != j.end()) {
    if (!it->is_array()) {
      Debug::LogError(kTag, where + ": \"quietTriggers\" must be an array of [layer, layer] pairs");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& pair = (*it)[i];
        int a = 0, b = 0;
        if (!pair.is_array() || pair.size() != 2 || !ReadLayer(pair[0], a) || !ReadLayer(pair[1], b)) {
          Debug::LogError(kTag, where + ": quietTriggers[" + std::to_string(i) + "] is not a pair of layers 0..31: " +
                                    pair.dump());
          continue;
        }
        m.SetQuietTriggers(a, b, true);
      }
    }
  }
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
        for (int other = 0; other < kLayerCount; ++other) m.Set(l, other, false);
      }
    }
  }
  return m;
}

CollisionMatrix CollisionMatrix::Load(const Resources& resources, const std::string& path) {
  auto json = resources.LoadJson(path, AssetKind::Data);
  if (!json) {
    Debug::LogError(kTag, "Collision matrix \"" + path + "\" could not be loaded; every layer collides");
    return CollisionMatrix();
  }
  return FromJson(*json, path);
}

}  // namespace engine
