// The composite formatter and the escape decoder, as tables of {input, expected}.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "util/Format.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Checks three kinds of text processing with tables: formatting one value, filling numbered items
// into a composite format, and decoding backslash escapes. The Try forms return an empty optional
// and fill an error text on failure, and the loops print that text when a row fails unexpectedly.
// The plain forms log an error instead and still return something: empty text from the formatters,
// the untouched input from the unescaper. Values are passed as FormatArg, so one table can mix
// integers, floats, doubles, strings and booleans.
struct ValueCase {
  FormatArg value;
  const char* format;
  const char* expected;
};

TEST(FormatValue, StandardAndCustomNumberFormats) {
  const double inf = std::numeric_limits<double>::infinity();
  // The argument's own type matters: -1 as an int gives eight hex digits, and a float turns
  // scientific at 1E+08 while a double still writes 15 digits in full. G4 on 12345.678 keeps four
  // digits, too few for the five before the point, hence 1.235E+04. Pattern sections are
  // positive;negative;zero, and a negative section brings its own sign, so "0;(0)" turns -5 into
  // (5) without a minus.
  const ValueCase cases[] = {
      // D and X: whole numbers only
      {5, "D2", "05"},
      {-5, "D3", "-005"},
      {123, "D1", "123"},
      {int64_t{INT64_MIN}, "D", "-9223372036854775808"},
      {255, "X", "FF"},
      {255, "x4", "00ff"},
      {-1, "X", "FFFFFFFF"},
      // F, N, E, P
      {3.14159, "F2", "3.14"},
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {0.125, "F2", "0.13"},  // exact tie: away from zero
      {1.005, "F2", "1.00"},  // 1.00499999999999989... really
      {42, "F", "42.00"},
      {-0.001, "F2", "0.00"},  // no minus on a zero result
      {1234567.891, "N2", "1,234,567.89"},
      {-1234, "N0", "-1,234"},
      {999.5, "N0", "1,000"},
      {12345.6789, "E2", "1.23E+004"},
      {0.0, "E", "0.000000E+000"},
      {0.125, "P1", "12.5 %"},
      // G and the default text: shortest round trip, scientific beyond the type's precision
      {0.1f, "", "0.1"},
      {0.1, "", "0.1"},
      {1.0 / 3.0, "", "0.3333333333333333"},
      {1e15, "", "1E+15"},
      {123456789012345.0, "", "123456789012345"},
      {0.0001, "", "0.0001"},
      {0.00001, "", "1E-05"},
      {100000000.f, "", "1E+08"},
      {12345678.f, "", "12345678"},
      {12345.678, "G4", "1.235E+04"},
      {-7, "", "-7"},
      {std::nan(""), "F2", "NaN"},
      {-inf, "", "-Infinity"},
      // custom patterns
      {1234567, "#,##0;-#,##0;0", "1,234,567"},
      {-1234567, "#,##0;-#,##0;0", "-1,234,567"},
      {0, "#,##0;-#,##0;0", "0"},
      {999, "#,##0", "999"},
      {1000, "#,##0", "1,000"},
      {5, "00", "05"},
      {123, "00", "123"},
      {1.5, "0.00", "1.50"},
      {1.005, "0.00", "1.01"},  // patterns see 15 significant digits first
      {1.0, "#.##", "1"},
      {0.5, "#.##", ".5"},
      {0.456, "0%", "46%"},
      {1234567, "#,##0,", "1,235"},  // a trailing comma divides by 1000
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0e0", "1.2e-4"},
      {1234567890, "(###) ###-####", "(123) 456-7890"},
      {-5, "0;(0)", "(5)"},
      {5, "'#'0\\%", "#5%"},
      {0.001, "0.0;-0.0;zero", "zero"},  // rounds to zero: the zero section
      {-0.001, "0.0", "0.0"},
      {"text", "D2", "text"},  // texts ignore formats
      {true, "", "True"},
  };
  for (const ValueCase& c : cases) {
    std::string error;
    const std::optional<std::string> got = TryFormatValue(c.value, c.format, &error);
    // Stops the test here, because the next check dereferences the optional.
    ASSERT_TRUE(got.has_value()) << "format " << c.format << ": " << error;
    EXPECT_EQ(*got, c.expected) << "format \"" << c.format << "\"";
  }
}

TEST(FormatValue, WrongKindOrUnknownSpecifierFails) {
  // D and X refuse a fraction, Q is not a specifier, and F1000 asks for too many digits. The third
  // column plays no part in this test.
  const ValueCase cases[] = {{1.5, "D2", ""}, {1.5, "X", ""}, {5, "Q", ""}, {5, "F1000", ""}};
  for (const ValueCase& c : cases) {
    std::string error;
    EXPECT_FALSE(TryFormatValue(c.value, c.format, &error).has_value()) << c.format;
    EXPECT_FALSE(error.empty());
  }
  LogCapture log;
  // The logging form gives empty text for the same failure and reports it once.
  EXPECT_EQ(FormatValue(1.5, "D2"), "");
  EXPECT_EQ(log.Count(LogLevel::Error, "Format specifier was invalid"), 1);
}

struct CompositeCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;  // null: the format must be rejected
};

TEST(FormatComposite, ItemsAlignmentAndBraces) {
  // A positive width pads on the left and a negative one on the right: 42 in width 5 gets three
  // blanks. Doubled braces are literal, so "{{{0}}}" is a brace, an item and a brace, while the
  // single brace left over in "{0}}" is an error. Blanks inside an item, an index without an
  // argument and a specifier that does not suit its value reject the whole format.
  const CompositeCase cases[] = {
      {"{0:D2}:{1:D2}.{2:D2}", {59, 5, 50}, "59:05.50"},
      {"Killed by {0}!", {"Tom"}, "Killed by Tom!"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,3}]", {"\xE4\xB8\xAD"}, "[  \xE4\xB8\xAD]"},  // width counts characters, not bytes
      {"[{0,6:F1}]", {2.25}, "[   2.3]"},
      {"{{{0}}}", {7}, "{7}"},
      {"{0:#,##0;-#,##0;0} coins", {-2500}, "-2,500 coins"},
      {"no items", {}, "no items"},
      {"{0}", {}, nullptr},
      {"{1}", {1}, nullptr},
      {"{0", {1}, nullptr},
      {"{0}}", {1}, nullptr},
      {"}", {}, nullptr},
      {"{a}", {1}, nullptr},
      {"{ 0}", {1}, nullptr},
      {"{0,}", {1}, nullptr},
      {"{0:D{2}", {1}, nullptr},
      {"{0:D2}", {1.5}, nullptr},
  };
  for (const CompositeCase& c : cases) {
    std::string error;
    const std::optional<std::string> got = TryFormatComposite(c.format, c.args, &error);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.format << ": " << error;
      EXPECT_EQ(*got, c.expected) << c.format;
    } else {
      // An unexpected success prints what it produced; value_or keeps the message valid when there
      // is no value.
      EXPECT_FALSE(got.has_value()) << c.format << " gave \"" << got.value_or("") << "\"";
      EXPECT_FALSE(error.empty()) << c.format;
    }
  }
}

TEST(FormatComposite, BadFormatLogsAndGivesEmptyText) {
  LogCapture log;
  // Only one argument is given, so {1} has nothing to show. The valid {0} part is dropped too, and
  // no half-filled text comes back.
  EXPECT_EQ(FormatText("{0} and {1}", "one"), "");
  EXPECT_EQ(log.Count(LogLevel::Error, "Index (zero based)"), 1);
  EXPECT_EQ(FormatText("{0:N0} pts", 12345), "12,345 pts");
  // Still one error in total, so the valid call above logged nothing.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The expected text is a std::string with its own length because one row contains a zero byte,
// which would cut a C string short.
struct UnescapeCase {
  std::string text;
  std::optional<std::string> expected;  // nullopt: rejected
};

TEST(RegexUnescape, EscapesOfRegularExpressionSyntax) {
  const std::optional<std::string> rejected;
  const UnescapeCase cases[] = {
      {"plain text", "plain text"},
      {"line\\nbreak", "line\nbreak"},
      {"a\\tb\\rc", "a\tb\rc"},
      {"back\\\\slash", "back\\slash"},
      {"\\\"quoted\\\"", "\"quoted\""},
      {"\\{0\\}", "{0}"},
      {"\\u4E2D\\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},  // a surrogate pair joins into one character
      {"\\x41\\x7a", "Az"},
      {"\\101\\0", std::string("A\0", 2)},
      {"\\cA", "\x01"},
      {"\\a\\e\\f\\v\\b", "\a\x1B\f\v\b"},
      {"\xE4\xB8\xAD\\n", "\xE4\xB8\xAD\n"},
      {"bad \\q", rejected},
      {"bad \\8", rejected},
      {"trailing \\", rejected},
      {"\\x4", rejected},
      {"\\u12G4", rejected},
      {"\\c", rejected},
      {"\\c1", rejected},
  };
  for (const UnescapeCase& c : cases) {
    std::string error;
    const std::optional<std::string> got = TryRegexUnescape(c.text, &error);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.text << ": " << error;
      EXPECT_EQ(*got, *c.expected) << c.text;
    } else {
      EXPECT_FALSE(got.has_value()) << c.text;
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(RegexUnescape, InvalidEscapeLogsAndKeepsTheText) {
  LogCapture log;
  EXPECT_EQ(RegexUnescape("50\\% off"), "50% off");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Decoding is all or nothing: \g is not an escape, so the text comes back with all its
  // backslashes, and one error names the first bad sequence.
  EXPECT_EQ(RegexUnescape("C:\\game\\data"), "C:\\game\\data");
  EXPECT_EQ(log.Count(LogLevel::Error, "Unrecognized escape sequence \\g"), 1);
}

}  // namespace
