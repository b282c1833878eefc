#include "engine/core/Random.h"

#include <utility>

namespace engine {

float Random::Range(float min, float max) {
  if (min > max) std::swap(min, max);
  // 24 random bits give every float step in [0,1] including both ends.
  uint32_t bits = static_cast<uint32_t>(m_Gen() >> 40);
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps the result uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = m_Gen();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

}  // namespace engine
