#include "util/StringEx.h"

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

constexpr const char* kTag = "StringEx";


std::string CutAtNul(std::string text) {
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

size_t StringEx::ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), buffer, clear);
}

size_t StringEx::ToUnicodeByte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(ToUtf16LEBytes(text), buffer, clear);
}

std::string StringEx::FromUTF8Byte(std::span<const uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Cutting first is the same as decoding first: a NUL byte only ever encodes U+0000.
  const std::string_view cut = raw.substr(0, std::min(raw.size(), raw.find('\0')));
  return FromUtf16(ToUtf16(cut));
}

std::string StringEx::FromUnicodeByte(std::span<const uint8_t> bytes) { return CutAtNul(FromUtf16LEBytes(bytes)); }

std::optional<std::vector<uint8_t>> StringEx::HexNumberToByte(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      engine::Debug::LogError(kTag, "HexNumberToByte: '" + std::string(text.substr(2 * i, 2)) +
                                        "' is not a hexadecimal byte (at " + std::to_string(2 * i) + ").");
      return std::nullopt;
    }
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::string StringEx::FormatString(std::string_view format, std::span<const FormatArg> args) {
  std::string error;
  std::optional<std::string> out = TryFormatComposite(format, args, &error);
  if (!out) {
    engine::Debug::LogError(kTag, error);
    return {};
  }
  return *out;
}

int StringEx::GetAnsiByteCount(std::string_view text) {
  int count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextCodePoint(text, pos);
    if (cp == 0) break;
    count += cp < 256 ? 1 : 2;
  }
  return count;
}

std::string StringEx::LimitString(std::string_view text, int n) {
  int count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t cp = NextCodePoint(text, pos);
    if (cp == 0) break;  // nothing after a NUL counts, so the rest always fits
    count += cp < 256 ? 1 : 2;
    if (count > n) return std::string(text.substr(0, start));
  }
  return std::string(text);
}

std::string StringEx::EllipsisString(std::string_view text, int n) {
  std::string cut = LimitString(text, n);
  if (cut.size() < text.size()) cut += "...";
  return cut;
}
