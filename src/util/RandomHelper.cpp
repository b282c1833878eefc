/*
 * Serves random values of many types from one shared 64-bit Mersenne Twister. Bounded integers go
 * through Range or UpTo, which settle empty and bad bounds, or straight to Uniform; full bit
 * patterns come from Bits. Uniform, Bits, NextBytes and InitState take g_Mutex and then call Gen,
 * which creates the generator if there is none. The mutex is not recursive, so code that holds it
 * must call Gen and not one of the locking functions.
 */
#include "util/RandomHelper.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <random>

#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kTag = "RandomHelper";

// Guards both the creation of g_Random and each draw, since a draw changes the generator's state.
std::mutex g_Mutex;
// Empty until first use and again after the reset callback; the next Gen call then seeds a new
// generator.
std::optional<std::mt19937_64> g_Random;  // sRandom

// The generator, created on first use (g_Mutex held).
std::mt19937_64& Gen() {
  if (!g_Random) {
    engine::Engine* e = engine::Engine::Current();
    if (e && e->random().fixedSeed()) {
      // A run with a chosen seed repeats exactly: draw our seed from the engine's random and
      // leave the engine's state alone.
      uint64_t hi = e->random().NextU32(), lo = e->random().NextU32();
      // Two 32-bit draws fill the 64-bit seed: hi = 1 and lo = 2 give 0x100000002.
      g_Random.emplace((hi << 32) ^ lo);
    } else {
      std::random_device device;
      g_Random.emplace((static_cast<uint64_t>(device()) << 32) ^ device());
    }
    // Reseeding restarts the engine's own sequence, so without a fixed seed the first draw here
    // also changes what the engine's random yields next.
    if (e && !e->random().fixedSeed()) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      e->random().InitState(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    }
    // The callback takes g_Mutex itself, so it must not run on a thread that already holds it.
    engine::ResetRegistry::Register("RandomHelper", [] {
      std::lock_guard lock(g_Mutex);
      g_Random.reset();
    });
  }
  return *g_Random;
}

// Uniform in [min, max); the caller guarantees min < max.
int64_t Uniform(int64_t min, int64_t max) {
  std::lock_guard lock(g_Mutex);
  // The subtraction is done in int64_t, so the width must fit there; the callers pass bounds of at
  // most 32 bits or a list size.
  const uint64_t span = static_cast<uint64_t>(max - min);
  // Keeps the remainder unbiased: limit is a multiple of span, so below it each remainder occurs
  // equally often. For span 10, UINT64_MAX % 10 is 5, and the six highest values of r are drawn
  // again.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = Gen()();
  } while (r >= limit);
  return min + static_cast<int64_t>(r % span);
}

int64_t Range(int64_t min, int64_t max, const char* what) {
  // Equal bounds must return here, as a span of 0 would make Uniform take a remainder by zero.
  if (max == min) return min;
  if (max < min) {
    engine::Debug::LogError(kTag, std::string(what) + ": minValue " + std::to_string(min) +
                                      " is greater than maxValue " + std::to_string(max) + ".");
    return min;
  }
  return Uniform(min, max);
}

int64_t UpTo(int64_t max, const char* what) {
  if (max < 0) {
    engine::Debug::LogError(kTag, std::string(what) + ": maxValue " + std::to_string(max) + " is negative.");
    return 0;
  }
  // A maximum of 0 is answered without a draw, for the same reason as equal bounds in Range.
  return max == 0 ? 0 : Uniform(0, max);
}

uint64_t Bits() {
  std::lock_guard lock(g_Mutex);
  return Gen()();
}

}  // namespace

int RandomHelper::NextInt(bool containNegative) {
  return static_cast<int>(containNegative ? Uniform(INT32_MIN, INT32_MAX) : Uniform(0, INT32_MAX));
}
// The result is 0 or lies below maxValue, so narrowing it back from int64_t loses nothing; the
// other typed overloads rely on the same.
int RandomHelper::NextInt(int maxValue) { return static_cast<int>(UpTo(maxValue, "NextInt")); }
int RandomHelper::NextInt(int minValue, int maxValue) {
  return static_cast<int>(Range(minValue, maxValue, "NextInt"));
}

uint32_t RandomHelper::NextUInt() {
  uint32_t v;
  // The redraw makes UINT32_MAX unreachable, in line with the exclusive upper bound of the ranged
  // calls.
  do {
    v = static_cast<uint32_t>(Bits());
  } while (v == UINT32_MAX);
  return v;
}

uint16_t RandomHelper::NextUShort() {
  uint16_t v;
  do {
    v = static_cast<uint16_t>(Bits());
  } while (v == UINT16_MAX);
  return v;
}

uint64_t RandomHelper::NextULong() {
  uint64_t v;
  do {
    v = Bits();
  } while (v == UINT64_MAX);
  return v;
}

int16_t RandomHelper::NextShort(bool containNegative) {
  return static_cast<int16_t>(containNegative ? Uniform(INT16_MIN, INT16_MAX) : Uniform(0, INT16_MAX));
}
int16_t RandomHelper::NextShort(int16_t maxValue) { return static_cast<int16_t>(UpTo(maxValue, "NextShort")); }
int16_t RandomHelper::NextShort(int16_t minValue, int16_t maxValue) {
  return static_cast<int16_t>(Range(minValue, maxValue, "NextShort"));
}

int64_t RandomHelper::NextLong() { return static_cast<int64_t>(Bits()); }
bool RandomHelper::NextBool() { return (Bits() >> 63) != 0; }

uint8_t RandomHelper::NextByte() { return static_cast<uint8_t>(Uniform(0, UINT8_MAX)); }
uint8_t RandomHelper::NextByte(uint8_t maxValue) { return static_cast<uint8_t>(UpTo(maxValue, "NextByte")); }
uint8_t RandomHelper::NextByte(uint8_t minValue, uint8_t maxValue) {
  return static_cast<uint8_t>(Range(minValue, maxValue, "NextByte"));
}

int8_t RandomHelper::NextSByte(bool containNegative) {
  return static_cast<int8_t>(containNegative ? Uniform(INT8_MIN, INT8_MAX) : Uniform(0, INT8_MAX));
}
int8_t RandomHelper::NextSByte(int8_t maxValue) { return static_cast<int8_t>(UpTo(maxValue, "NextSByte")); }
int8_t RandomHelper::NextSByte(int8_t minValue, int8_t maxValue) {
  return static_cast<int8_t>(Range(minValue, maxValue, "NextSByte"));
}

void RandomHelper::NextBytes(std::span<uint8_t> buffer) {
  // One lock covers the whole fill, so draws by other threads can't fall between its bytes.
  std::lock_guard lock(g_Mutex);
  auto& gen = Gen();
  for (size_t i = 0; i < buffer.size(); i += 8) {
    uint64_t r = gen();
    // A draw supplies up to eight bytes, lowest first. A buffer of 10 takes eight from the first
    // draw and two from the second, whose other six are dropped.
    for (size_t k = i; k < buffer.size() && k < i + 8; ++k, r >>= 8) buffer[k] = static_cast<uint8_t>(r);
  }
}

std::vector<uint8_t> RandomHelper::NextBytes(size_t length) {
  std::vector<uint8_t> out(length);
  NextBytes(out);
  return out;
}

float RandomHelper::NextFloat() {
  float v;
  // An exponent of all ones encodes infinity or NaN; that is 1 float pattern in 256, so repeats
  // are rare.
  do {
    v = engine::BitCast<float>(static_cast<uint32_t>(Bits()));
  } while (!std::isfinite(v));
  return v;
}

double RandomHelper::NextDouble() {
  double v;
  do {
    v = engine::BitCast<double>(Bits());
  } while (!std::isfinite(v));
  return v;
}

RandomDecimal RandomHelper::NextDecimal(bool containNegative) {
  RandomDecimal d;
  d.lo = static_cast<uint32_t>(Bits());
  d.mid = static_cast<uint32_t>(Bits());
  d.hi = static_cast<uint32_t>(Bits());
  // The sign costs a draw only when `containNegative`, so with a repeated seed the flag also
  // shifts the values that follow.
  d.negative = containNegative && NextBool();
  // The upper bound is exclusive, so 29 allows scales 0 to 28.
  d.scale = static_cast<uint8_t>(Uniform(0, 29));
  return d;
}

std::string RandomHelper::NextString(std::span<const std::string> strings) {
  // Must come before the draw, since a size of 0 would give Uniform a span of 0.
  if (strings.empty()) {
    engine::Debug::LogError(kTag, "NextString: the list is empty.");
    return {};
  }
  return strings[static_cast<size_t>(Uniform(0, static_cast<int64_t>(strings.size())))];
}

void RandomHelper::InitState(uint64_t seed) {
  std::lock_guard lock(g_Mutex);
  // On first use Gen creates the generator in the usual way, with its effect on the engine's
  // random, and `seed` then replaces that state.
  Gen().seed(seed);
}
