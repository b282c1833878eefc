/*
 * Moves text in and out of byte fields and hex, and measures or cuts it by width. Encoding ends in
 * BufferHelper::CopyPrefix, while decoding goes through UTF-16 and drops what follows a NUL.
 * LimitString repeats the counting of GetAnsiByteCount, so a change to the width rule must be made
 * in both.
 */
#include "util/StringEx.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "util/BufferHelper.h"
#include "util/StringShared.h"
#include "util/Utf16.h"

using util::FromUtf16;
using util::FromUtf16LEBytes;
using util::NextCodePoint;
using util::ToUtf16;
using util::ToUtf16LEBytes;
using namespace util::strings;

namespace {

constexpr const char* kTag = "StringEx";

std::string CutAtNul(std::string text) {
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

size_t StringEx::ToUTF8Byte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(BytesOf(text), buffer, clear);
}

size_t StringEx::ToUnicodeByte(std::string_view text, std::span<uint8_t> buffer, bool clear) {
  return BufferHelper::CopyPrefix(ToUtf16LEBytes(text), buffer, clear);
}

// With no NUL, find returns npos, the largest size_t, and min keeps the whole view. The round trip
// through UTF-16 is what replaces malformed bytes.
std::string StringEx::FromUTF8Byte(std::span<const uint8_t> bytes) {
  const std::string_view raw = TextOf(bytes);
  // Cutting first is the same as decoding first: a NUL byte only ever encodes U+0000.
  const std::string_view cut = raw.substr(0, std::min(raw.size(), raw.find('\0')));
  return FromUtf16(ToUtf16(cut));
}

std::string StringEx::FromUnicodeByte(std::span<const uint8_t> bytes) { return CutAtNul(FromUtf16LEBytes(bytes)); }

std::optional<std::vector<uint8_t>> StringEx::HexNumberToByte(std::string_view text) {
  // HexPairsToBytes would turn an empty text into an empty vector, not nullopt.
  if (text.empty()) return std::nullopt;
  return HexPairsToBytes(text, kTag, "HexNumberToByte");
}

std::string StringEx::FormatString(std::string_view format, std::span<const FormatArg> args) {
  return FormatOrLog(format, args, kTag);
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
    // `start` lies before the code point that went over. For 'a', U+00E9, U+4E2D and n = 3 the
    // count runs 1, 2, 4, so the first two are kept.
    if (count > n) return std::string(text.substr(0, start));
  }
  return std::string(text);
}

std::string StringEx::EllipsisString(std::string_view text, int n) {
  std::string cut = LimitString(text, n);
  // A shorter result means a cut. The dots come on top of n: "abcd" with n = 3 becomes "abc...",
  // which counts 6.
  if (cut.size() < text.size()) cut += "...";
  return cut;
}
