/*
 * Converts text to and from UTF-8 and ASCII bytes, and bytes to and from hexadecimal. The
 * functions that fill a caller's buffer copy with BufferHelper::CopyPrefix and return its count.
 * Both decoders end in TrimTrailingNul, which removes the zero padding of a fixed-size field.
 */
#include "util/StringHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "util/BufferHelper.h"
#include "util/StringShared.h"
#include "util/Utf16.h"

using util::FromUtf16;
using util::NextCodePoint;
using util::ToUtf16;
using namespace util::strings;

namespace {

constexpr const char* kTag = "StringHelper";

// A NUL inside the text stays: 'a', NUL, 'b', NUL, NUL becomes 'a', NUL, 'b'.
std::string TrimTrailingNul(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

std::vector<uint8_t> StringHelper::ToUTF8Byte(std::string_view text) {
  const auto bytes = BytesOf(text);
  // BytesOf only views the text, so the bytes are copied into a vector that can outlive it.
  return {bytes.begin(), bytes.end()};
}

size_t StringHelper::ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(BytesOf(text), buffer, clear);
}

size_t StringHelper::ToUTF8ByteWithEnd(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  // For an empty buffer the size() - 1 below would wrap round to a huge value.
  if (buffer.empty()) return 0;
  // Clears here because CopyPrefix gets a span without the last byte, which would then keep its
  // old value.
  if (clear) std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  // Holds back one byte for the terminator: "hello" into 4 bytes copies 3, and the 0 stands at
  // index 3.
  const size_t n = BufferHelper::CopyPrefix(BytesOf(text), buffer.first(buffer.size() - 1), false);
  if (!clear) buffer[n] = 0;
  return n;
}

std::string StringHelper::FromUTF8Byte(std::span<const uint8_t> bytes) {
  return TrimTrailingNul(FromUtf16(ToUtf16(TextOf(bytes))));
}

std::vector<uint8_t> StringHelper::ToASCIIByte(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextCodePoint(text, pos);
    // One '?' per code point, not per byte: U+00E9 takes two bytes in UTF-8 but gives a single
    // '?'.
    out.push_back(cp < 0x80 ? static_cast<uint8_t>(cp) : static_cast<uint8_t>('?'));
  }
  return out;
}

size_t StringHelper::ToASCIIByte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(ToASCIIByte(text), buffer, clear);
}

std::string StringHelper::FromASCIIByte(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
  return TrimTrailingNul(std::move(out));
}

std::string StringHelper::ByteToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

std::optional<std::vector<uint8_t>> StringHelper::HexToByte(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Has to be checked here, since HexPairsToBytes silently ignores an odd last digit.
  if (text.size() % 2 != 0) {
    engine::Debug::LogError(kTag, "HexToByte string length must 2 times.");
    return std::nullopt;
  }
  return HexPairsToBytes(text, kTag, "HexToByte");
}
