// StringShared: the pieces StringEx, StringHelper and Format have in common — reading
// hexadecimal digits and byte pairs, viewing a text as bytes and back, and the logged form of a
// composite format. Private to util: the rest of the game uses those three classes.
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FormatArg;

namespace util::strings {

/// The value of one hexadecimal digit (either case), or -1.
int HexDigitValue(char32_t c);

/// Bytes from pairs of hexadecimal digits, text.size() / 2 of them (an odd last digit is not
/// read); nullopt and an error "<what>: 'xy' is not a hexadecimal byte (at i)." logged with
/// `tag` on a bad pair.
std::optional<std::vector<uint8_t>> HexPairsToBytes(std::string_view text, const char* tag, const char* what);

/// The bytes of a text, and the text of bytes (no copy, no decoding).
std::span<const uint8_t> BytesOf(std::string_view text);
std::string_view TextOf(std::span<const uint8_t> bytes);

/// The composite format of `args`; on failure the reason is logged with `tag` and "" returned.
std::string FormatOrLog(std::string_view format, std::span<const FormatArg> args, const char* tag);

}  // namespace util::strings
