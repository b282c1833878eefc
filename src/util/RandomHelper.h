// RandomHelper: random values of every primitive type from the game's own generator (the music
// shuffle, random ids). It is not the engine's seedable random and does not repeat between runs.
//
// The generator is created on first use; at that moment the running engine's random is also
// seeded with the whole seconds since 1970-01-01 UTC (when an engine exists). Ranges are
// [min, max): an empty range yields its minimum; a reversed range or a negative maximum logs an
// error (tag "RandomHelper") and yields the minimum (0 for a lone maximum).
// Thread-safe (one lock around the generator).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// A 96-bit decimal number: (hi:mid:lo) / 10^scale, negative when `negative`.
struct RandomDecimal {
  uint32_t lo = 0, mid = 0, hi = 0;
  bool negative = false;
  uint8_t scale = 0;  // 0..28
};

class RandomHelper {
 public:
  /// Any int from INT32_MIN up to (excluding) INT32_MAX when `containNegative`, else 0..INT32_MAX-1.
  static int NextInt(bool containNegative = false);
  static int NextInt(int maxValue);
  static int NextInt(int minValue, int maxValue);
  /// Random bytes read little-endian, drawn again while all ones.
  static uint32_t NextUInt();
  static uint16_t NextUShort();
  static uint64_t NextULong();
  /// -32768 or 0 up to (excluding) 32767.
  static int16_t NextShort(bool containNegative = false);
  static int16_t NextShort(int16_t maxValue);
  static int16_t NextShort(int16_t minValue, int16_t maxValue);
  /// Eight random bytes as a signed value.
  static int64_t NextLong();
  static bool NextBool();
  /// 0 up to (excluding) 255.
  static uint8_t NextByte();
  static uint8_t NextByte(uint8_t maxValue);
  static uint8_t NextByte(uint8_t minValue, uint8_t maxValue);
  /// -128 or 0 up to (excluding) 127.
  static int8_t NextSByte(bool containNegative = false);
  static int8_t NextSByte(int8_t maxValue);
  static int8_t NextSByte(int8_t minValue, int8_t maxValue);
  static void NextBytes(std::span<uint8_t> buffer);
  static std::vector<uint8_t> NextBytes(size_t length);
  /// Random bit patterns, drawn again until finite (so any finite value, not uniform in value).
  static float NextFloat();
  static double NextDouble();
  static RandomDecimal NextDecimal(bool containNegative = false);
  /// A uniformly chosen element; "" (logged) for an empty list.
  static std::string NextString(std::span<const std::string> strings);

  /// Reseeds the helper's own generator (tests use it to repeat a sequence).
  static void InitState(uint64_t seed);
};
