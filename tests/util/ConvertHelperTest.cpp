// Text-to-value and value-to-text rules of the configuration readers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "util/ConvertHelper.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Pins down how configuration text becomes numbers, booleans, arrays, vectors, colours and times,
// and how values are written back, mostly by looping over tables. Text that cannot be read gives
// the caller's default, and the logging forms also report an error; the final test shows that the
// Try forms give an empty optional in silence. Where log lines are counted per row, a new
// LogCapture is made inside the loop so that one row's errors do not leak into the next. Many rows
// use a default that the text itself could not give, which makes a fallback visible.
struct IntCase {
  const char* text;
  int64_t def;
  int64_t expected;
  int errors;  // error lines logged
};

// Decimal text may have blanks on both sides, hex text only in front. Hex digits fill the type's
// bits instead of naming a magnitude: 0xFFFFFFFF fills 32 bits and reads as -1, while 0x100000000
// needs a 33rd bit and fails. A sign must touch its digits, so "- 5" is refused.
TEST(ConvertHelper, WholeNumbersInDecimalAndHex) {
  const IntCase intCases[] = {
      {"42", 0, 42, 0},
      {"  -17 ", 0, -17, 0},
      {"+8", 0, 8, 0},
      {"0x1F", 0, 31, 0},
      {"   0x1F", 0, 31, 0},
      {"0XfF", 0, 255, 0},
      {"0xFFFFFFFF", 0, -1, 0},  // the hex digits are the bit pattern
      {"2147483647", 0, 2147483647, 0},
      {"-2147483648", 0, -2147483648LL, 0},
      {"", 9, 9, 0},
      {"abc", 7, 7, 2},
      {"12abc", 7, 7, 2},
      {"2147483648", 7, 7, 2},
      {"0x100000000", 7, 7, 2},
      {"0x", 7, 7, 2},
      {"0x1F ", 7, 7, 2},
      {"- 5", 7, 7, 2},
      {"1.5", 7, 7, 2},
  };
  for (const IntCase& c : intCases) {
    LogCapture log;
    EXPECT_EQ(ConvertHelper::StringToInt(c.text, static_cast<int>(c.def)), c.expected) << "'" << c.text << "'";
    // A failed int logs two lines, the parser's reason and the message checked below, hence the 2
    // in the table.
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << "'" << c.text << "'";
    if (c.errors) {
      // The message quotes the text exactly as given, blanks included.
      EXPECT_TRUE(log.Contains("Can not convert string:" + std::string(c.text) + " to int."));
    }
  }

  LogCapture log;
  EXPECT_EQ(ConvertHelper::StringToByte("0xFF"), 255);
  // 256 is a fine number but one above the byte range, so the default 3 comes back.
  EXPECT_EQ(ConvertHelper::StringToByte("256", 3), 3);
  EXPECT_TRUE(log.Contains("Can not convert string:256 to byte."));
  // The same digits gave 255 for the unsigned byte; here the eight set bits are read as signed.
  EXPECT_EQ(ConvertHelper::StringToSByte("0xFF"), -1);
  EXPECT_EQ(ConvertHelper::StringToSByte("-128"), -128);
  EXPECT_EQ(ConvertHelper::StringToSByte("128", 1), 1);
  EXPECT_EQ(ConvertHelper::StringToUInt("4294967295"), 4294967295u);
  // A minus sign is not refused as such: -1 has no unsigned value, but -0 is simply zero.
  EXPECT_EQ(ConvertHelper::StringToUInt("-1", 5), 5u);
  EXPECT_EQ(ConvertHelper::StringToUInt("-0"), 0u);
  EXPECT_EQ(ConvertHelper::StringToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ConvertHelper::StringToInt64("0xFFFFFFFFFFFFFFFF"), -1);
  // Twenty nines are beyond the 64-bit maximum of about 9.2e18; the value is neither wrapped nor
  // clamped.
  EXPECT_EQ(ConvertHelper::StringToInt64("99999999999999999999", 4), 4);
  // Unsigned and 64-bit failures log only the parser's reason.
  log.Clear();
  EXPECT_EQ(ConvertHelper::StringToInt64("x", 2), 2);
  // One line here, where StringToInt logs two for the same kind of failure.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Range and syntax are treated differently: 1e400 becomes infinity and 1e-400 becomes zero without
// an error, while malformed text falls back. The decimal mark is a point, so "1,5" fails, and hex
// is not read here.
TEST(ConvertHelper, RealNumbersAndBooleans) {
  struct RealCase {
    const char* text;
    double expected;
    bool ok;
  };
  const RealCase cases[] = {
      {"1.5", 1.5, true},     {" -2.25e2 ", -225, true}, {"+.5", 0.5, true},   {"3.", 3, true},
      {"1e400", HUGE_VAL, true}, {"1e-400", 0, true},    {"Infinity", HUGE_VAL, true},
      {"1,5", 0, false},      {"abc", 0, false},         {"1.5x", 0, false},  {"+-1", 0, false},
      {"0x10", 0, false},
  };
  for (const RealCase& c : cases) {
    LogCapture log;
    // No row expects -99, so seeing it means that the text was refused.
    const double got = ConvertHelper::StringToDouble(c.text, -99);
    EXPECT_EQ(got, c.ok ? c.expected : -99) << c.text;
    EXPECT_EQ(log.Count(LogLevel::Error), c.ok ? 0 : 1) << c.text;
  }
  EXPECT_FLOAT_EQ(ConvertHelper::StringToFloat("0.1"), 0.1f);
  // The largest float is about 3.4e38, so this overflows to infinity, as 1e400 does for a double.
  EXPECT_EQ(ConvertHelper::StringToFloat("1e39"), std::numeric_limits<float>::infinity());
  // NaN is not equal to itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(ConvertHelper::StringToFloat("NaN")));
  EXPECT_EQ(ConvertHelper::StringToFloat("", 4.f), 4.f);
  // The text is the shortest that reads back as the same float; widened to double first, the value
  // would show as 0.10000000149.
  EXPECT_EQ(ConvertHelper::FloatToString(0.1f), "0.1");
  EXPECT_EQ(ConvertHelper::DoubleToString(-1234.5), "-1234.5");

  EXPECT_TRUE(ConvertHelper::StringToBool("True"));
  EXPECT_TRUE(ConvertHelper::StringToBool(" tRUE "));
  // The default is true, so the false must come from the text.
  EXPECT_FALSE(ConvertHelper::StringToBool("FALSE", true));
  LogCapture log;
  // "1" is not a boolean word. The result equals the default, and only the log line shows that it
  // was not parsed.
  EXPECT_TRUE(ConvertHelper::StringToBool("1", true));
  EXPECT_TRUE(log.Contains("String '1' was not recognized as a valid Boolean."));
}

// A piece that is missing or unreadable takes the default on its own and the others keep their
// values, so the array has one item more than there are separators.
TEST(ConvertHelper, ArraysSplitAtEverySeparator) {
  EXPECT_EQ(ConvertHelper::StringToIntArray("1,,3", 0, ','), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(ConvertHelper::StringToIntArray("", 0), std::nullopt);
  // Only "x" fails and becomes -1; hex works per item, giving 16.
  EXPECT_EQ(ConvertHelper::StringToIntArray("5,x,0x10", -1), (std::vector<int>{5, -1, 16}));
  // Each character of the last argument is a separator by itself; the text ";|" as a whole is not
  // looked for.
  EXPECT_EQ(ConvertHelper::StringToIntArray("1;2|3", 0, ";|"), (std::vector<int>{1, 2, 3}));
  // One separator makes two pieces with nothing in them, so the default appears twice.
  EXPECT_EQ(ConvertHelper::StringToIntArray(",", 4), (std::vector<int>{4, 4}));
  // Here "-" is the default item, not a separator.
  EXPECT_EQ(ConvertHelper::StringToStringArray("a,,b", "-"), (std::vector<std::string>{"a", "-", "b"}));
  // The trailing comma opens a third piece, which takes the default true.
  EXPECT_EQ(ConvertHelper::StringToBoolArray("true,False,", true), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(ConvertHelper::StringToFloatArray("0.5,2"), (std::vector<float>{0.5f, 2.f}));
  EXPECT_EQ(ConvertHelper::StringToByteArray("1,255"), (std::vector<uint8_t>{1, 255}));

  const int ints[] = {1, -2, 3};
  EXPECT_EQ(ConvertHelper::IntArrayToString(ints), "1,-2,3");
  EXPECT_EQ(ConvertHelper::IntArrayToString({}), "");
  const uint8_t bytes[] = {0, 255};
  // Bytes are written as numbers; streamed as characters they would give unreadable text.
  EXPECT_EQ(ConvertHelper::ByteArrayToString(bytes), "0,255");
  const int8_t sbytes[] = {-128, 5};
  EXPECT_EQ(ConvertHelper::SByteArrayToString(sbytes), "-128,5");
}

TEST(ConvertHelper, VectorsQuaternionsAndColours) {
  using engine::Color;
  EXPECT_EQ(ConvertHelper::StringToVector3("1,2.5,-3"), engine::Vector3(1, 2.5f, -3));
  EXPECT_EQ(ConvertHelper::StringToVector2("4,5"), engine::Vector2(4, 5));
  const engine::Quaternion q = ConvertHelper::StringToQuaternion("0.1,0.2,0.3,0.9");
  EXPECT_FLOAT_EQ(q.x, 0.1f);
  EXPECT_FLOAT_EQ(q.w, 0.9f);
  // The order is x, y, z, w in both directions, so the text survives the round trip.
  EXPECT_EQ(ConvertHelper::QuaternionToString(q), "0.1,0.2,0.3,0.9");
  EXPECT_EQ(ConvertHelper::Vector3ToString(engine::Vector3(1, -0.5f, 100)), "1,-0.5,100");
  {
    LogCapture log;
    const engine::Vector3 def(7, 7, 7);
    // Unlike arrays, a vector is all or nothing: too few parts, too many, a blank part or a bad
    // number each give the whole default, with one error per call.
    EXPECT_EQ(ConvertHelper::StringToVector3("1,2", def), def);
    EXPECT_EQ(ConvertHelper::StringToVector3("1,2,3,4", def), def);
    EXPECT_EQ(ConvertHelper::StringToVector3("1,,3", def), def);
    EXPECT_EQ(ConvertHelper::StringToVector3("1,b,3", def), def);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
  }

  const Color def(0.25f, 0.25f, 0.25f, 0.25f);
  struct ColorCase {
    const char* text;
    Color expected;
  };
  // Channels left out are filled in, green and blue with 0 and alpha with 1, so "1,0.5" gives (1,
  // 0.5, 0, 1). A fifth part is an error.
  const ColorCase floatCases[] = {{"1,0.5", Color(1, 0.5f, 0, 1)}, {"0.2", Color(0.2f, 0, 0, 1)},
                                  {"1,1,1,0", Color(1, 1, 1, 0)},  {"1,1,1,1,1", def},
                                  {"", def},                       {"red", def}};
  for (const ColorCase& c : floatCases) EXPECT_EQ(ConvertHelper::StringToColor(c.text, def), c.expected) << c.text;

  // Channels are divided by 255, so 51 gives 0.2. Values above 255 and hex notation are refused.
  const ColorCase byteCases[] = {{"255,0,51", Color(1, 0, 0.2f, 1)}, {"256,0,0", def}, {"0x10", def}};
  for (const ColorCase& c : byteCases)
    EXPECT_EQ(ConvertHelper::StringToColorByte(c.text, def), c.expected) << c.text;

  // Digits are read in pairs after the required #, from one pair (red only) to four. "#33" gives
  // red 51 / 255 = 0.2, and 80 as the fourth pair is 128 / 255. The short three-digit form is
  // refused because it does not divide into pairs.
  const ColorCase hexCases[] = {{"#FF0033", Color(1, 0, 0.2f, 1)}, {"#ff000080", Color(1, 0, 0, 128 / 255.f)},
                                {"#33", Color(0.2f, 0, 0, 1)},     {"#F00", def},
                                {"#GG0000", def},                  {"FF0000", def},
                                {"#0000000000", def}};
  for (const ColorCase& c : hexCases) EXPECT_EQ(ConvertHelper::StringToColorHex(c.text, def), c.expected) << c.text;

  // The same green in both notations: hex pairs here, decimal bytes below.
  EXPECT_EQ(ConvertHelper::StringToColorByteOrHex("#00FF00", def), Color(0, 1, 0, 1));
  EXPECT_EQ(ConvertHelper::StringToColorByteOrHex("0,255,0", def), Color(0, 1, 0, 1));
}

TEST(ConvertHelper, MoneyAndTimeTexts) {
  struct MoneyCase {
    int value;
    const char* expected;
  };
  // INT32_MIN has no positive counterpart in an int, so this row breaks any version that negates
  // the value before grouping its digits.
  const MoneyCase money[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
                             {INT32_MIN, "-2,147,483,648"}};
  for (const MoneyCase& c : money) EXPECT_EQ(ConvertHelper::IntToMoneyString(c.value), c.expected);
  EXPECT_EQ(ConvertHelper::UIntToMoneyString(4294967295u), "4,294,967,295");

  struct TimeCase {
    float seconds;
    const char* expected;
  };
  // Minutes are capped but seconds are still the remainder: 3725.5 is 62 minutes and 5.5 seconds,
  // shown as 59:05.50. Exactly -1 shows the highest time, unlike -3.5. Hundredths are cut, not
  // rounded, so 59.999 never shows 60 seconds.
  const TimeCase times[] = {
      {3725.5f, "59:05.50"},  // minutes clamp at 59
      {-1.f, "59:59.99"},
      {0.f, "00:00.00"},
      {65.25f, "01:05.25"},
      {59.999f, "00:59.99"},
      {-3.5f, "00:00.00"},  // an overshot countdown shows zero
      {36000.f, "59:00.00"},
  };
  for (const TimeCase& c : times) EXPECT_EQ(ConvertHelper::FloatToTimeString(c.seconds), c.expected) << c.seconds;
  // A custom pattern receives minutes and seconds as plain numbers, so padding appears only if the
  // pattern asks for it.
  EXPECT_EQ(ConvertHelper::FloatToTimeString(125.f, "{0}m{1}s"), "2m5s");
  LogCapture log;
  // NaN is shown as zero and logged as a warning, not an error.
  EXPECT_EQ(ConvertHelper::FloatToTimeString(std::nanf("")), "00:00.00");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(ConvertHelper, StringToTimeParsesExactPatterns) {
  std::tm def{};
  // A year in the default makes a fallback recognisable, since the rest of the structure is zero.
  def.tm_year = 99;
  struct TimeCase {
    const char* text;
    const char* format;
    bool ok;
    int year, month, day, hour, minute, second;
  };
  // "h" with "tt" maps to a 24-hour clock: 3 PM is 15 and 12 AM is 0. Two-digit 24 becomes 2024,
  // quoted text must match literally, and a fraction is read but dropped because std::tm has no
  // field for it. The whole text must match, so a trailing blank fails.
  const TimeCase cases[] = {
      {"2024-02-29 13:45:07", "yyyy-MM-dd HH:mm:ss", true, 2024, 2, 29, 13, 45, 7},
      {"20240301", "yyyyMMdd", true, 2024, 3, 1, 0, 0, 0},
      {"1/2/24 3:04 PM", "M/d/yy h:mm tt", true, 2024, 1, 2, 15, 4, 0},
      {"12:00 AM 07-Mar-1999", "hh:mm tt dd-MMM-yyyy", true, 1999, 3, 7, 0, 0, 0},
      {"T2024.05.06.123", "'T'yyyy.MM.dd.fff", true, 2024, 5, 6, 0, 0, 0},
      {"2023-02-29", "yyyy-MM-dd", false, 0, 0, 0, 0, 0, 0},  // not a leap year
      {"2024-1-05", "yyyy-MM-dd", false, 0, 0, 0, 0, 0, 0},   // MM wants two digits
      {"2024-01-05 ", "yyyy-MM-dd", false, 0, 0, 0, 0, 0, 0},
      {"2024-13-05", "yyyy-MM-dd", false, 0, 0, 0, 0, 0, 0},
      {"24:00", "HH:mm", false, 0, 0, 0, 0, 0, 0},
      {"", "yyyy", false, 0, 0, 0, 0, 0, 0},
  };
  for (const TimeCase& c : cases) {
    LogCapture log;
    const std::tm t = ConvertHelper::StringToTime(c.text, c.format, def);
    if (!c.ok) {
      EXPECT_EQ(t.tm_year, 99) << c.text;
      EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.text;
      // Refused rows hold only zeros in the date columns, so the checks below do not apply to
      // them.
      continue;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.text;
    // std::tm counts years from 1900 and months from 0, while the table uses calendar numbers.
    EXPECT_EQ(t.tm_year + 1900, c.year) << c.text;
    EXPECT_EQ(t.tm_mon + 1, c.month) << c.text;
    EXPECT_EQ(t.tm_mday, c.day) << c.text;
    EXPECT_EQ(t.tm_hour, c.hour) << c.text;
    EXPECT_EQ(t.tm_min, c.minute) << c.text;
    EXPECT_EQ(t.tm_sec, c.second) << c.text;
  }
  const std::tm leap = ConvertHelper::StringToTime("2024-02-29", "yyyy-MM-dd", def);
  EXPECT_EQ(leap.tm_wday, 4);  // a Thursday
  // Weekday and day of year are worked out from the date, as the pattern has neither. Day of year
  // starts at 0: 31 + 29 - 1 = 59.
  EXPECT_EQ(leap.tm_yday, 59);
}

}  // namespace

// One capture spans the whole test, so a single line logged by any call below fails the final
// check.
TEST(ConvertHelper, TryFormsReadLikeTheLoggingFormsButQuietly) {
  LogCapture logs;
  struct TryInt {
    const char* text;
    std::optional<int> value;
  } ints[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3}, {"0xFFFFFFFF", -1}, {"0x10", 16}, {"", std::nullopt},
              {"  ", std::nullopt}, {"12a", std::nullopt}, {"2147483648", std::nullopt}, {"1.5", std::nullopt}};
  for (const TryInt& c : ints) {
    EXPECT_EQ(ConvertHelper::TryStringToInt(c.text), c.value) << c.text;
    // The logging form is compared only for readable text; on a refused one it would log and break
    // the silence being tested.
    if (c.value) {
      EXPECT_EQ(ConvertHelper::StringToInt(c.text, 99), *c.value) << c.text;
    }
  }
  struct TryReal {
    const char* text;
    std::optional<double> value;
  } reals[] = {{"2.5", 2.5}, {" -1e3 ", -1000.0}, {"", std::nullopt}, {"1,5", std::nullopt}, {"x", std::nullopt}};
  for (const TryReal& c : reals) EXPECT_EQ(ConvertHelper::TryStringToDouble(c.text), c.value) << c.text;
  EXPECT_TRUE(logs.Lines().empty());
}
