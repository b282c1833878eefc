#include "util/StringHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "util/BufferHelper.h"
#include "util/Utf16.h"

using util::FromUtf16;
using util::ToUtf16;
using util::Utf16Length;
using util::NextCodePoint;
using util::FromUtf16LEBytes;
using util::ToUtf16LEBytes;

namespace {

constexpr const char* kTag = "StringHelper";


std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string TrimTrailingNul(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> StringHelper::ToUTF8Byte(std::string_view text) {
  const auto bytes = BytesOf(text);
  return {bytes.begin(), bytes.end()};
}

size_t StringHelper::ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(BytesOf(text), buffer, clear);
}

size_t StringHelper::ToUTF8ByteWithEnd(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  if (buffer.empty()) return 0;
  if (clear) std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  const size_t n = BufferHelper::CopyPrefix(BytesOf(text), buffer.first(buffer.size() - 1), false);
  if (!clear) buffer[n] = 0;
  return n;
}

std::string StringHelper::FromUTF8Byte(std::span<const uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return TrimTrailingNul(FromUtf16(ToUtf16(raw)));
}

std::vector<uint8_t> StringHelper::ToASCIIByte(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextCodePoint(text, pos);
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
  if (text.size() % 2 != 0) {
    engine::Debug::LogError(kTag, "HexToByte string length must 2 times.");
    return std::nullopt;
  }
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      engine::Debug::LogError(kTag, "HexToByte: '" + std::string(text.substr(2 * i, 2)) +
                                        "' is not a hexadecimal byte (at " + std::to_string(2 * i) + ").");
      return std::nullopt;
    }
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}
