// Utf16: the game's one converter between UTF-8 text (every std::string in the game) and
// UTF-16 code units, plus code-point decoding.
//
// Texts from configuration files, stored settings and the network are UTF-8. Wherever the game
// counts 16-bit units (name lengths, the XML scanners, wire text fields) or "characters"
// (ANSI byte counts), it converts here so every module agrees on the rules:
//   - malformed UTF-8 (stray continuation bytes, truncated or over-long sequences, encoded
//     surrogates, values above U+10FFFF) decodes to U+FFFD, one per maximal bad subpart (the
//     engine's decoder, engine/core/Utf8.h, which the engine's texts use too);
//   - a lone UTF-16 surrogate encodes to U+FFFD;
//   - nothing here throws or logs. Pure functions, any thread.
// Free functions in namespace util.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"

namespace util {

/// The replacement character written for malformed input.
inline constexpr char32_t kReplacementChar = engine::utf8::kReplacementChar;

/// Decodes the code point starting at `pos` and advances `pos` past it (at least one byte).
/// Malformed bytes give kReplacementChar. `pos` must be < text.size().
char32_t NextCodePoint(std::string_view text, size_t& pos);

/// Every code point of `text`, malformed bytes replaced.
std::u32string DecodeUtf8(std::string_view text);

/// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

/// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// UTF-16 code units of `text` (malformed bytes become U+FFFD).
std::u16string ToUtf16(std::string_view text);

/// UTF-8 text of UTF-16 code units; a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view units);

/// Number of UTF-16 code units `text` converts to (what ToUtf16(text).size() would give).
size_t Utf16Length(std::string_view text);

/// The longest prefix of `text` that is at most `maxUnits` UTF-16 code units long and never
/// ends inside a code point.
std::string_view Utf16Prefix(std::string_view text, size_t maxUnits);

/// UTF-16 little-endian bytes of `text`.
std::vector<uint8_t> ToUtf16LEBytes(std::string_view text);

/// UTF-8 text of UTF-16 little-endian bytes; an odd last byte becomes U+FFFD.
std::string FromUtf16LEBytes(std::span<const uint8_t> bytes);

}  // namespace util
