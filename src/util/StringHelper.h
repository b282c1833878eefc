// StringHelper: UTF-8 and ASCII texts to and from byte buffers, and hexadecimal texts of bytes
// (used by the player-status report).
//
// Decoding removes trailing NUL characters; malformed UTF-8 decodes to U+FFFD and non-ASCII
// becomes '?' (decoding cannot fail). Failures are logged with the tag "StringHelper".
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class StringHelper {
 public:
  static std::vector<uint8_t> ToUTF8Byte(std::string_view text);
  /// Copies as many UTF-8 bytes as fit (after zeroing the buffer when `clear`); returns the count.
  static size_t ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear = false);
  /// Copies at most buffer.size() - 1 bytes and writes a 0 after them (when `clear`, the zeroed
  /// buffer already holds it). An empty buffer receives nothing. Returns the bytes copied.
  static size_t ToUTF8ByteWithEnd(std::string_view text, std::span<uint8_t> buffer, bool clear = false);
  /// Decodes UTF-8 and removes trailing NUL characters.
  static std::string FromUTF8Byte(std::span<const uint8_t> bytes);

  /// ASCII bytes; each code point above 127 becomes '?'.
  static std::vector<uint8_t> ToASCIIByte(std::string_view text);
  static size_t ToASCIIByte(std::string_view text, std::span<uint8_t> buffer, bool clear = false);
  /// Decodes ASCII (bytes above 127 become '?') and removes trailing NUL characters.
  static std::string FromASCIIByte(std::span<const uint8_t> bytes);

  /// Two upper-case hexadecimal digits per byte, no separator.
  static std::string ByteToHex(std::span<const uint8_t> bytes);
  /// Pairs of hexadecimal digits as bytes; nullopt for an empty text, an odd length (logged
  /// "HexToByte string length must 2 times.") or a bad pair (logged).
  static std::optional<std::vector<uint8_t>> HexToByte(std::string_view text);
};
