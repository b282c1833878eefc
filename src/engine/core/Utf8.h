// Utf8: the one UTF-8 decoder and encoder of the engine and the game (the game's text helpers in
// util/Utf16.h build on it).
//
// Malformed input never stops a decode: each maximal ill-formed subpart becomes one U+FFFD, the
// practice the Unicode standard recommends (its chapter 3, "U+FFFD substitution of maximal
// subparts"). A lead byte followed by fewer continuation bytes than it announces is one subpart,
// so "a\xE4\xB8b" decodes to a, U+FFFD, b; a byte that can start nothing (a stray continuation
// byte, C0, C1, F5..FF) is a subpart of its own; over-long forms, encoded surrogates and values
// above U+10FFFF are refused at the byte that makes them so. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

/// The replacement character written for malformed input.
inline constexpr char32_t kReplacementChar = 0xFFFD;

/// Decodes the code point starting at `pos` and advances `pos` past it (at least one byte).
/// Malformed bytes give kReplacementChar. `pos` must be < text.size().
char32_t NextCodePoint(std::string_view text, size_t& pos);

/// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine::utf8
