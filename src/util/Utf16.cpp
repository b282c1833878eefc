/*
 * Converts between UTF-8 and UTF-16, and measures or cuts UTF-8 text in UTF-16 units. UTF-8 is
 * read through NextCodePoint and written through AppendUtf8, both forwarding to the engine. The
 * reading loops have no step of their own and rely on NextCodePoint to advance the position. The
 * LE functions add the byte order on top of ToUtf16 and FromUtf16.
 */
#include "util/Utf16.h"

#include "engine/core/Utf8.h"

namespace util {

char32_t NextCodePoint(std::string_view text, size_t& pos) { return engine::utf8::NextCodePoint(text, pos); }

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(NextCodePoint(text, pos));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) { engine::utf8::AppendUtf8(out, cp); }

bool IsValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (NextCodePoint(text, pos) == kReplacementChar) {
      // A genuine U+FFFD is three bytes EF BF BD; anything else that decoded to it was bad.
      if (pos - start != 3 || text.compare(start, 3, "\xEF\xBF\xBD") != 0) return false;
    }
  }
  return true;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0x10000) {
      // The 20 bits left after the subtraction are split into two tens. U+1F600 gives v = 0xF600,
      // so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    // The check of i + 1 keeps the look-ahead inside the text, so a high surrogate in last place
    // counts as a lone one.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The pair used two units, so the low one is skipped as well.
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD here
    }
  }
  return out;
}

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size();) n += NextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
  return n;
}

// Returns a view into `text`, valid only while that memory is.
std::string_view Utf16Prefix(std::string_view text, size_t maxUnits) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    const size_t w = NextCodePoint(text, next) >= 0x10000 ? 2 : 1;
    // A surrogate pair is kept whole or left out: U+1F600 with maxUnits = 1 gives an empty view.
    if (units + w > maxUnits) break;
    units += w;
    pos = next;
  }
  return text.substr(0, pos);
}

std::vector<uint8_t> ToUtf16LEBytes(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  std::vector<uint8_t> out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

std::string FromUtf16LEBytes(std::span<const uint8_t> bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The low byte comes first: 0x3D, 0xD8 give 0xD83D. The i + 1 bound leaves out an odd last byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  std::string out = FromUtf16(units);
  // A leftover byte is half a unit, so it shows as one U+FFFD at the end and does not vanish.
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacementChar);
  return out;
}

}  // namespace util
