// EnumHelper: the numeric value of an enumeration member, as the wire formats and stored
// settings want it.
#pragma once

#include <cstdint>
#include <type_traits>

class EnumHelper {
 public:
  template <class E>
    requires std::is_enum_v<E>
  static constexpr int EnumToInt(E value) {
    return static_cast<int>(value);
  }
  /// The low byte of the member's value.
  template <class E>
    requires std::is_enum_v<E>
  static constexpr uint8_t EnumToByte(E value) {
    return static_cast<uint8_t>(static_cast<std::underlying_type_t<E>>(value));
  }
};
