// StringEx: strings in and out of fixed byte fields (stored settings, service messages), hex
// texts, formatting, and the "ANSI byte" width rules used to fit names into limited space.
//
// A "character" for the width rules is one Unicode code point: below 256 it counts 1, otherwise
// 2, and counting stops at the first NUL. Byte fields are copied as far as they fit, without a
// terminator; decoding replaces malformed bytes with U+FFFD (it cannot fail). Failures that can
// happen are logged with the tag "StringEx". Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/Format.h"

class StringEx {
 public:
  /// Copies the UTF-8 bytes of `text` into `buffer` as far as they fit (after zeroing the buffer
  /// when `clear`); returns the number of bytes copied.
  static size_t ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear = false);
  /// The same with UTF-16 little-endian bytes.
  static size_t ToUnicodeByte(std::string_view text, std::span<uint8_t> buffer, bool clear = false);

  /// Decodes UTF-8 bytes and cuts the text at its first NUL.
  static std::string FromUTF8Byte(std::span<const uint8_t> bytes);
  /// Decodes UTF-16 little-endian bytes and cuts the text at its first NUL.
  static std::string FromUnicodeByte(std::span<const uint8_t> bytes);

  /// length/2 bytes read from pairs of hexadecimal digits (an odd last digit is ignored);
  /// nullopt for an empty text or (logged) a bad pair.
  static std::optional<std::vector<uint8_t>> HexNumberToByte(std::string_view text);

  /// Composite formatting (see Format.h); "" and a logged error on a bad format.
  static std::string FormatString(std::string_view format, std::span<const FormatArg> args);
  template <class... A>
  static std::string FormatString(std::string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatString(format, std::span<const FormatArg>(list, sizeof...(A)));
  }

  /// 1 per code point below 256, 2 per other, up to the first NUL.
  static int GetAnsiByteCount(std::string_view text);
  /// The longest prefix whose count does not exceed `n` (never cut inside a code point).
  static std::string LimitString(std::string_view text, int n);
  /// LimitString, with "..." appended when the text was cut.
  static std::string EllipsisString(std::string_view text, int n);
};
