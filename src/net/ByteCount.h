// ByteCount: the wire widths of the primitive field types, and little-endian byte access.
//
// Every multi-byte value inside a message body is little-endian; there is no padding. The frame's
// length field (big-endian) is the only exception and lives in NetMessage.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Compat.h"

/// The primitive field types of a message record (bool, byte, sbyte, char as one UTF-16 unit,
/// 16/32/64-bit integers, float, double).
template <class T>
concept NetPrimitive =
    std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>;

/// A readable name of a C++ type for log lines.
std::string NetTypeName(const std::type_info& type);

struct ByteCount {
  static constexpr int Bool = 1;
  static constexpr int Byte = 1;
  static constexpr int SByte = 1;
  static constexpr int Char = 2;
  static constexpr int Int16 = 2;
  static constexpr int UInt16 = 2;
  static constexpr int Int32 = 4;
  static constexpr int UInt32 = 4;
  static constexpr int Single = 4;
  static constexpr int Double = 8;
  static constexpr int Int64 = 8;
  static constexpr int UInt64 = 8;

  /// The width of a primitive type; for any other type logs
  /// "ByteCount.Get must be a value type! CurType: " + name and gives 0.
  template <class T>
  static int Get() {
    if constexpr (NetPrimitive<T>) {
      return static_cast<int>(sizeof(T));
    } else {
      LogNotValue(typeid(T));
      return 0;
    }
  }

 private:
  static void LogNotValue(const std::type_info& type);
};

namespace netbytes {

template <NetPrimitive T>
using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
             std::conditional_t<sizeof(T) == 2, uint16_t,
             std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <class U>
constexpr U ByteSwap(U v) {
  if constexpr (sizeof(U) == 1) {
    return v;
  } else {
    U out = 0;
    for (size_t i = 0; i < sizeof(U); ++i) {
      out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xFF));
    }
    return out;
  }
}

/// Writes `value` little-endian at `dst` (sizeof(T) bytes; bool as 1/0).
template <NetPrimitive T>
inline void PutLE(uint8_t* dst, T value) {
  if constexpr (std::is_same_v<T, bool>) {
    dst[0] = value ? 1 : 0;
  } else {
    auto bits = engine::BitCast<Bits<T>>(value);
    if constexpr (std::endian::native == std::endian::big) bits = ByteSwap(bits);
    std::memcpy(dst, &bits, sizeof(bits));
  }
}

/// Reads a little-endian T at `src` (any non-zero byte is true for bool).
template <NetPrimitive T>
inline T GetLE(const uint8_t* src) {
  if constexpr (std::is_same_v<T, bool>) {
    return src[0] != 0;
  } else {
    Bits<T> bits;
    std::memcpy(&bits, src, sizeof(bits));
    if constexpr (std::endian::native == std::endian::big) bits = ByteSwap(bits);
    return engine::BitCast<T>(bits);
  }
}

}  // namespace netbytes
