// Random: the engine's one seedable random source (the command line's --seed), so headless
// runs repeat exactly. Owned by the Engine; reached through Engine::random().
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { InitState(seed); }

  void InitState(uint64_t seed) {
    m_Seed = seed;
    m_Gen.seed(seed);
  }
  uint64_t seed() const { return m_Seed; }
  /// True when the seed was chosen on purpose (--seed): nothing may reseed from the clock then,
  /// so a run repeats exactly.
  bool fixedSeed() const { return m_Fixed; }
  void fixedSeed(bool fixed) { m_Fixed = fixed; }

  /// Float in [min, max], both ends included; min > max is swapped.
  float Range(float min, float max);
  /// Int in [min, max); an empty or reversed range yields min.
  int Range(int min, int max);
  /// Float in [0, 1].
  float value() { return Range(0.f, 1.f); }
  uint32_t NextU32() { return static_cast<uint32_t>(m_Gen()); }

 private:
  std::mt19937_64 m_Gen;
  uint64_t m_Seed = 1;
  bool m_Fixed = false;
};

}  // namespace engine
