// FloatChars: floating-point to_chars / from_chars for every toolchain we build with.
//
// Where the standard library has them (GCC's) these forward to std::to_chars/std::from_chars.
// The browser build's library (libc++ 13) has only the integer forms, so there the printf
// family does the work: "%.*e" prints correctly rounded digits (exact ones at any precision),
// strtod/strtof read correctly rounded values, and a short search finds the shortest digits
// that read back. The fallbacks are built everywhere so the desktop tests compare them with
// the standard library's answers.
#pragma once

#include <charconv>
#include <system_error>

namespace engine {

/// Shortest digits that read back as the same value, in scientific form ("1.5e+00"), as
/// std::to_chars(first, last, v, std::chars_format::scientific).
std::to_chars_result ToCharsScientific(char* first, char* last, double v);
std::to_chars_result ToCharsScientific(char* first, char* last, float v);
/// `precision` digits after the point, correctly rounded, as std::to_chars(..., scientific, precision).
std::to_chars_result ToCharsScientific(char* first, char* last, double v, int precision);
/// Reads a decimal number as std::from_chars(first, last, v, std::chars_format::general): an
/// optional '-', digits with an optional point and exponent, "inf"/"infinity"/"nan" in any case;
/// no leading '+' or space, no hexadecimal. An out-of-range value leaves `v` alone and reports
/// std::errc::result_out_of_range.
std::from_chars_result FromChars(const char* first, const char* last, double& v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);

namespace detail {
// The printf-based forms, used where the library lacks its own; public for the tests.
std::to_chars_result ToCharsScientificPrintf(char* first, char* last, double v, bool single);
std::to_chars_result ToCharsScientificPrintf(char* first, char* last, double v, int precision);
std::from_chars_result FromCharsStrtod(const char* first, const char* last, double& v);
std::from_chars_result FromCharsStrtod(const char* first, const char* last, float& v);
}  // namespace detail

}  // namespace engine
