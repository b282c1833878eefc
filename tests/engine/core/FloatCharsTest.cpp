/*
 * Runs two conversion routines beside std::to_chars and std::from_chars, for double and float, and
 * compares the answers. Std and Fallback turn one number into text by each route, so the writing
 * tests compare plain strings. The reading test compares error code, stopping point and value, and
 * the last test sends random numbers through both fallbacks and back. Fixed seeds make the random
 * runs repeat.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/Compat.h"
#include "engine/core/FloatChars.h"

// The printf-based fallbacks (what the browser build runs) must answer exactly as the standard
// library's to_chars/from_chars do on the desktop.
namespace {

using engine::detail::FromCharsStrtod;
using engine::detail::ToCharsScientificPrintf;

std::string Std(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return {buf, r.ptr};
}
// Shortest digits depend on the type, so float needs its own overload: 0.1f gives 1e-01, but
// widened to double it would give 1.0000000149011612e-01.
std::string Std(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return {buf, r.ptr};
}
// Floats arrive widened to double, which loses nothing; `single` then asks for just the digits
// that tell one float from its neighbours.
std::string Fallback(double v, bool single) {
  char buf[64];
  auto r = ToCharsScientificPrintf(buf, buf + sizeof buf, v, single);
  EXPECT_EQ(r.ec, std::errc());
  return {buf, r.ptr};
}

TEST(FloatChars, ShortestDigitsMatchTheLibrary) {
  const double table[] = {0.0,    -0.0,  1.0,   0.1,     0.3,    1.0 / 3,  123456.789, 1e23,  5e-324,
                          1e308,  2.0,   0.5,   9007199254740993.0, 4.35, 1e-7, 100.0, -2.5, 0.015625,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : table) {
    EXPECT_EQ(Fallback(v, false), Std(v)) << v;
    EXPECT_EQ(Fallback(static_cast<float>(v), true), Std(static_cast<float>(v))) << v;
  }
  // Random bit patterns cover powers of two (uneven gaps), subnormals and every exponent.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const double d = engine::BitCast<double>(rng());
    const float f = engine::BitCast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(d)) {
      ASSERT_EQ(Fallback(d, false), Std(d)) << i;
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(Fallback(f, true), Std(f)) << i;
    }
  }
  // Dividing the exponent by 8 brings -1074..1019 down to -134..127, which float can hold, with
  // subnormals below -126.
  for (int e = -1074; e <= 1023; e += 7) {  // exact powers of two, where the gaps are uneven
    const double d = std::ldexp(1.0, e);
    ASSERT_EQ(Fallback(d, false), Std(d)) << e;
    const float f = static_cast<float>(std::ldexp(1.0, e / 8));
    ASSERT_EQ(Fallback(f, true), Std(f)) << e;
  }
}

TEST(FloatChars, FixedPrecisionMatchesTheLibrary) {
  for (double v : {0.1, 1.0 / 3, 5e-324, 1e300, 123.456, -0.0}) {
    for (int precision : {0, 1, 6, 17, 40, 767}) {
      // The longest text here is 775 characters: sign, digit, point, 767 decimals and "e-324".
      char a[900], b[900];
      auto ra = ToCharsScientificPrintf(a, a + sizeof a, v, precision);
      auto rb = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, precision);
      ASSERT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << v << " at " << precision;
    }
  }
  char tiny[4];
  // The text would be "1.500000e+00", 12 characters, so four bytes must give an error.
  EXPECT_EQ(ToCharsScientificPrintf(tiny, tiny + sizeof tiny, 1.5, 6).ec, std::errc::value_too_large);
}

TEST(FloatChars, ReadingMatchesTheLibrary) {
  // Several entries are ones strtod alone would treat differently: it accepts " 1" and "+1" and
  // reads "0x10" as hexadecimal, while from_chars rejects the first two and stops after the 0 of
  // the third.
  const char* table[] = {"0",      "-0",     "1",    "1.5",   ".5",     "5.",      "1e10",   "1E-5",  "2.5e+3",
                         "1e",     "1e+",    "inf",  "-INF",  "Infinity", "nan",   "nan(123)", "+1",   " 1",
                         "0x10",   "abc",    "",     "-",     ".",      "1e400",   "-1e400", "1e-400", "4.9e-324",
                         "1.7976931348623157e308", "123abc", "1.2.3", "0.000000000000000000000000001", "3.4e39",
                         "1e-46",  "1.401298464324817e-45", "99999999999999999999999"};
  for (const char* text : table) {
    const char* end = text + std::strlen(text);
    // from_chars leaves its target alone on failure, so both start at 42 and the comparison below
    // also proves that the fallback did not write.
    double a = 42, b = 42;
    auto ra = FromCharsStrtod(text, end, a);
    auto rb = std::from_chars(text, end, b, std::chars_format::general);
    EXPECT_EQ(ra.ec, rb.ec) << '"' << text << '"';
    EXPECT_EQ(ra.ptr - text, rb.ptr - text) << '"' << text << '"';
    if (std::isnan(b)) {
      EXPECT_TRUE(std::isnan(a)) << text;
    } else {
      // Comparing bits tells -0 from 0, which == would not.
      EXPECT_EQ(engine::BitCast<uint64_t>(a), engine::BitCast<uint64_t>(b)) << '"' << text << '"';
    }
    // The float pass has its own range errors: "3.4e39" and "1e-46" fit a double but not a float.
    float fa = 42, fb = 42;
    ra = FromCharsStrtod(text, end, fa);
    rb = std::from_chars(text, end, fb, std::chars_format::general);
    EXPECT_EQ(ra.ec, rb.ec) << "float \"" << text << '"';
    EXPECT_EQ(ra.ptr - text, rb.ptr - text) << "float \"" << text << '"';
    if (!std::isnan(fb)) {
      EXPECT_EQ(engine::BitCast<uint32_t>(fa), engine::BitCast<uint32_t>(fb)) << "float " << text;
    }
  }
}

TEST(FloatChars, ShortestDigitsReadBack) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 5000; ++i) {
    const double d = engine::BitCast<double>(rng());
    if (!std::isfinite(d)) continue;
    char buf[64];
    auto r = ToCharsScientificPrintf(buf, buf + sizeof buf, d, false);
    double back = 0;
    // The text ends at r.ptr; nothing here relies on a terminating zero.
    ASSERT_EQ(FromCharsStrtod(buf, r.ptr, back).ec, std::errc());
    ASSERT_EQ(back, d) << std::string(buf, r.ptr);
  }
}

}  // namespace
