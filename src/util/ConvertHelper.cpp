/*
 * Turns configuration text into typed values and formats values back into text. Low-level parsers
 * return an optional plus a reason and do not log themselves; thin wrappers around them choose the
 * default, write the log line and are what the public functions call. Array, vector and colour
 * readers first split the text and then reuse those same parsers piece by piece, so one set of
 * number rules holds throughout. Date text goes through a small pattern-driven parser object that
 * is built for one call. Nothing is kept between calls, and the pieces are views into the caller's
 * text, which must outlive them.
 */
#include "util/ConvertHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "util/Format.h"

namespace {

constexpr const char* kTag = "ConvertHelper";

// Fixed list of six characters instead of the C library test, so the result does not depend on the
// locale and a negative char value is harmless.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Zero bytes at either end are stripped along with white space, in any mixture; those in the
// middle stay and make the number parsers fail.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsSpace(s.front()) || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// [SECTION] Whole numbers
template <class T>
const char* TypePhrase() {
  // Only used to word the overflow message. The last return is the fall-through for int8_t, so a
  // newly supported type needs its own line here or it is reported as a signed byte.
  if constexpr (std::is_same_v<T, int>) return "an Int32";
  if constexpr (std::is_same_v<T, uint32_t>) return "a UInt32";
  if constexpr (std::is_same_v<T, int64_t>) return "an Int64";
  if constexpr (std::is_same_v<T, uint8_t>) return "an unsigned byte";
  return "a signed byte";
}

// Gives 0 to 15, or -1 for any other character; callers test for the negative value before they
// use the digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a whole number of type T; nullopt with the reason in `error`.
template <class T>
std::optional<T> ParseInteger(std::string_view text, bool allowHex, std::string& error) {
  using U = std::make_unsigned_t<T>;
  // Only leading white space goes at this point, because the "0x" test looks at the first two
  // characters. A sign in front, as in "-0x10", therefore leads to the decimal branch, which fails
  // at the 'x'.
  std::string_view s = text;
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  const std::string overflow = std::string("Value was either too large or too small for ") + TypePhrase<T>() + ".";
  if (allowHex && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // Hexadecimal: the digits are the bit pattern of the value.
    s.remove_prefix(2);
    // A bare "0x" or a bad first digit gets a different message from a bad character further
    // along. Trailing white space counts as such a bad character, since this branch does not trim
    // the end.
    if (s.empty() || HexDigit(s.front()) < 0) {
      error = "Could not find any recognizable digits.";
      return std::nullopt;
    }
    uint64_t bits = 0;
    for (char c : s) {
      const int h = HexDigit(c);
      if (h < 0) {
        error = "Additional non-parsable characters are at the end of the string.";
        return std::nullopt;
      }
      // Tests before shifting whether four more bits still fit the type. For a byte the limit is
      // 255 >> 4 = 15, so "0xFF" passes (15, then 255) while "0x1FF" stops at its third digit with
      // 31. Leading zeros cost nothing.
      if (bits > (std::numeric_limits<U>::max() >> 4)) {
        error = overflow;
        return std::nullopt;
      }
      bits = (bits << 4) | static_cast<uint64_t>(h);
    }
    // Going through the unsigned type of the same width keeps the bit pattern: "0xFF" read as
    // int8_t becomes 255 and then -1.
    return static_cast<T>(static_cast<U>(bits));
  }
  // From here on the text is decimal, and trailing white space and zero bytes are allowed. The
  // untrimmed text is still what error messages quote.
  s = Trim(s);
  // One sign at most is taken off; a second one fails later as a non-digit, and a sign with no
  // digits is caught by the empty test below.
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) {
    error = "The input string " + Quoted(text) + " was not in a correct format.";
    return std::nullopt;
  }
  // The magnitude is collected without its sign in 64 bits, wide enough for each supported type,
  // and compared with the limits of T only at the end.
  uint64_t mag = 0;
  bool tooBig = false;
  for (char c : s) {
    if (c < '0' || c > '9') {
      error = "The input string " + Quoted(text) + " was not in a correct format.";
      return std::nullopt;
    }
    // Keeps mag * 10 + 9 within 64 bits. Once the flag is set the loop still runs on, so that a
    // long number with a stray letter is reported as badly formatted and not as too large.
    if (mag > (UINT64_MAX - 9) / 10) tooBig = true;
    if (!tooBig) mag = mag * 10 + static_cast<uint64_t>(c - '0');
  }
  using Limits = std::numeric_limits<T>;
  if (!tooBig) {
    if (negative) {
      // The negative range reaches one further than the positive one. Adding 1 before negating
      // avoids overflow at the int64_t minimum; for int this gives 2147483647 + 1 = 2147483648.
      // Unsigned types get 0, so "-0" is accepted and "-1" is out of range.
      const uint64_t limit = Limits::is_signed ? static_cast<uint64_t>(-(static_cast<int64_t>(Limits::min()) + 1)) + 1 : 0;
      if (mag <= limit) return static_cast<T>(0 - static_cast<U>(mag));
    } else if (mag <= static_cast<uint64_t>(Limits::max())) {
      return static_cast<T>(mag);
    }
  }
  error = overflow;
  return std::nullopt;
}

// The single-value rule: default for empty text; on failure the parser's reason, then for some
// types the game's own line, then the default.
template <class T>
T ConvertInteger(std::string_view text, T def, const char* typeWord) {
  // Empty text means "not set" and takes the default without a log line. Text made only of blanks
  // is not empty here and is logged as a format error.
  if (text.empty()) return def;
  std::string error;
  if (std::optional<T> v = ParseInteger<T>(text, true, error)) return *v;
  engine::Debug::LogError(kTag, error);
  // A null typeWord leaves out the second log line; the unsigned 32-bit and the 64-bit readers
  // pass null.
  if (typeWord)
    engine::Debug::LogError(kTag, "Can not convert string:" + std::string(text) + " to " + typeWord + ".");
  return def;
}

// [SECTION] Real numbers
// For a text from_chars found out of range: true when it is too large (else too small).
bool IsOverflowText(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int64_t pointPos = 0;     // decimal exponent of the first significant digit
  bool seenDigit = false, afterPoint = false;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    // Zeros before the first significant digit lower the position only after the point; once that
    // digit is seen, each further digit before the point raises it by one.
    if (s[i] == '.') {
      afterPoint = true;
    } else if (s[i] != '0' || seenDigit) {
      if (!seenDigit && afterPoint) --pointPos;
      if (!afterPoint && seenDigit) ++pointPos;
      seenDigit = true;
    } else if (afterPoint) {
      --pointPos;
    }
  }
  int64_t exp = 0;
  bool negExp = false;
  if (i < s.size()) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negExp = s[i++] == '-';
    // The cap stops a very long exponent from overflowing the 64-bit sum; beyond it only the sign
    // matters.
    for (; i < s.size(); ++i) exp = std::min<int64_t>(exp * 10 + (s[i] - '0'), 1000000000);
  }
  return pointPos + (negExp ? -exp : exp) > 0;
}

// Reads one real number and demands that the whole trimmed text is used up. A value out of range
// is not an error: it becomes an infinity or a zero of the right sign.
template <class T>
std::optional<T> ParseReal(std::string_view text, std::string& error) {
  std::string_view s = Trim(text);
  bool plus = false;
  // The standard from_chars grammar has no leading plus, so it is removed by hand. Remembering it
  // lets "+-1" be refused below, which would otherwise read as -1.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    plus = true;
  }
  T v{};
  const bool signAgain = plus && !s.empty() && s.front() == '-';
  const auto r = engine::FromChars(s.data(), s.data() + s.size(), v);
  if (s.empty() || signAgain || r.ptr != s.data() + s.size() ||
      (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
    error = "The input string " + Quoted(text) + " was not in a correct format.";
    return std::nullopt;
  }
  // The parsed variable is not used after a range error; the result is built from the sign and the
  // direction. As a float, "-1e99" gives minus infinity and "-1e-99" gives minus zero.
  if (r.ec == std::errc::result_out_of_range) {
    const bool negative = s.front() == '-';
    if (IsOverflowText(s)) return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return negative ? -T(0) : T(0);
  }
  return v;
}

// Same rule as for whole numbers: silent default for empty text, one logged reason and the default
// for bad text.
template <class T>
T ConvertReal(std::string_view text, T def) {
  if (text.empty()) return def;
  std::string error;
  if (std::optional<T> v = ParseReal<T>(text, error)) return *v;
  engine::Debug::LogError(kTag, error);
  return def;
}

std::optional<bool> ParseBool(std::string_view text, std::string& error) {
  const std::string_view s = Trim(text);
  // Only the text is lowered, so the word passed in must already be lower case. Numbers such as
  // "1" are not accepted as a Boolean.
  auto equalsNoCase = [&](std::string_view word) {
    return s.size() == word.size() && std::equal(s.begin(), s.end(), word.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
           });
  };
  if (equalsNoCase("true")) return true;
  if (equalsNoCase("false")) return false;
  error = "String " + Quoted(text) + " was not recognized as a valid Boolean.";
  return std::nullopt;
}

// [SECTION] Arrays
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (separators.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The converter handles its own failures by returning the element default, so a bad piece never
// shortens the result and positions stay aligned with the text: "1,x,3" with default 0 gives 1, 0,
// 3.
template <class T, class F>
std::optional<std::vector<T>> ConvertArray(std::string_view text, const std::string& separators, F convert) {
  if (text.empty()) return std::nullopt;
  std::vector<T> out;
  for (std::string_view piece : Split(text, separators)) out.push_back(convert(piece));
  return out;
}

// Float pieces for vectors and colours; nullopt (logged) when a piece does not parse.
std::optional<std::vector<float>> FloatPieces(std::string_view text) {
  std::vector<float> values;
  // Stricter than the array readers: one bad or empty piece rejects the whole list, so a vector or
  // colour is never half read.
  for (std::string_view piece : Split(text, ",")) {
    std::string error;
    std::optional<float> v = ParseReal<float>(piece, error);
    if (!v) {
      engine::Debug::LogError(kTag, error);
      return std::nullopt;
    }
    values.push_back(*v);
  }
  return values;
}

// Counts the pieces before reading any, so that a wrong count produces one clear message. Callers
// may index up to count - 1 without checking whenever a value comes back.
std::optional<std::vector<float>> FloatPiecesExactly(std::string_view text, size_t count, const char* what) {
  if (text.empty()) return std::nullopt;
  if (Split(text, ",").size() != count) {
    engine::Debug::LogError(kTag, "Can not convert string:" + std::string(text) + " to " + what + ": " +
                                      std::to_string(count) + " numbers are needed.");
    return std::nullopt;
  }
  return FloatPieces(text);
}

// Fills in what the text left out: one value sets red only, with green and blue at 0 and alpha at
// 1, so a short colour stays opaque. More than four values are refused and not cut off.
engine::Color ColorFromPieces(std::string_view text, const std::vector<float>& v, const engine::Color& def) {
  if (v.empty() || v.size() > 4) {
    engine::Debug::LogError(kTag, "Can not convert string:" + std::string(text) + " to color: 1 to 4 values are needed.");
    return def;
  }
  return engine::Color(v[0], v.size() > 1 ? v[1] : 0.f, v.size() > 2 ? v[2] : 0.f, v.size() > 3 ? v[3] : 1.f);
}

// Each element is widened to 64 bits of its own signedness, so byte types print as numbers: int8_t
// values -1 and 5 give "-1,5".
template <class T>
std::string JoinArray(std::span<const T> values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ConvertHelper::SEP_STR;
    out += std::to_string(static_cast<std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>(values[i]));
  }
  return out;
}

// [SECTION] Date and time
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month is used as an array index and must be 1 to 12; the time parser checks that before it
// calls this.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at the end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year cycle has 146097 days, and 719468 moves the origin to 1970. For 1970-01-01 the
  // cycle is 4, the year in it 369 and the day 306: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Walks the pattern and the text side by side. Each token consumes text from m_Pos and stores a
// field, and range checks wait until the pattern is finished, because the day depends on month and
// year whatever their order. The position is not reset, so an object serves one Run, and both
// texts must outlive it.
class TimeParser {
 public:
  TimeParser(std::string_view text, std::string_view format) : m_Text(text), m_Format(format) {}

  bool Run(std::tm& out, std::string& error) {
    size_t f = 0;
    while (f < m_Format.size()) {
      const char c = m_Format[f];
      size_t run = 1;
      while (f + run < m_Format.size() && m_Format[f + run] == c) ++run;
      // Token moves f itself, since quoted text and escapes use up a different amount of the
      // pattern than the run of equal characters.
      if (!Token(c, run, f, error)) return false;
    }
    if (m_Pos != m_Text.size()) return Error(error, "String was not recognized as a valid DateTime (extra text).");
    // When a 12-hour value was read it takes precedence over a 24-hour one. Twelve wraps to zero
    // before the afternoon offset is added: 12 AM is 0, 12 PM is 12 and 1 PM is 13. Without a
    // designator the hour counts as morning.
    if (m_Hour12 >= 0) {
      if (m_Hour12 < 1 || m_Hour12 > 12) return Error(error, "The hour is out of range.");
      m_Hour = m_Hour12 % 12 + (m_Pm ? 12 : 0);
    } else if (m_HaveDesignator && m_Hour >= 0) {
      if (m_Hour < 12 && m_Pm) return Error(error, "The designator does not match the hour.");
    }
    const int hour = m_Hour < 0 ? 0 : m_Hour;
    // Month and year must be checked before the day, because the day limit is looked up by month
    // and needs the year for 29 February.
    if (m_Month < 1 || m_Month > 12) return Error(error, "The month is out of range.");
    if (m_Year < 1 || m_Year > 9999) return Error(error, "The year is out of range.");
    if (m_Day < 1 || m_Day > DaysInMonth(m_Year, m_Month)) return Error(error, "The day is out of range.");
    if (hour > 23 || m_Minute > 59 || m_Second > 59) return Error(error, "The time is out of range.");
    out = std::tm{};
    out.tm_year = m_Year - 1900;
    out.tm_mon = m_Month - 1;
    out.tm_mday = m_Day;
    out.tm_hour = hour;
    out.tm_min = m_Minute;
    out.tm_sec = m_Second;
    const int64_t days = DaysFromCivil(m_Year, static_cast<unsigned>(m_Month), static_cast<unsigned>(m_Day));
    // The offset 11 is 4 for Thursday plus 7, which keeps the sum positive for dates before 1970:
    // day 0 gives 4, and day -1 gives 10 % 7 = 3, a Wednesday.
    out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counts from zero, as std::tm expects: 1 January is 0.
    out.tm_yday = static_cast<int>(days - DaysFromCivil(m_Year, 1, 1));
    out.tm_isdst = 0;
    return true;
  }

 private:
  static bool Error(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }

  // Reads as many digits as it can up to maxLen. With fewer than minLen it fails and leaves both
  // the position and the value unchanged. Callers ask for at most seven digits, so the int cannot
  // overflow.
  bool Digits(size_t minLen, size_t maxLen, int& value) {
    size_t n = 0;
    int v = 0;
    while (n < maxLen && m_Pos + n < m_Text.size() && m_Text[m_Pos + n] >= '0' && m_Text[m_Pos + n] <= '9') {
      v = v * 10 + (m_Text[m_Pos + n] - '0');
      ++n;
    }
    if (n < minLen) return false;
    m_Pos += n;
    value = v;
    return true;
  }

  bool Literal(char c) {
    if (m_Pos < m_Text.size() && m_Text[m_Pos] == c) {
      ++m_Pos;
      return true;
    }
    return false;
  }

  bool Token(char c, size_t run, size_t& f, std::string& error) {
    const std::string bad = "String '" + std::string(m_Text) + "' was not recognized as a valid DateTime.";
    // A single letter takes one or two digits, a double letter exactly two: "d" reads "5" and
    // "15", while "dd" refuses "5". A single letter is greedy, so the pattern "Md" reads "123" as
    // month 12, day 3.
    auto numeric = [&](int& field, size_t maxRun) {
      if (run > maxRun) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
      const size_t minLen = run == 1 ? 1 : run;
      const size_t maxLen = run == 1 ? 2 : run;
      if (!Digits(minLen, maxLen, field)) return Error(error, bad);
      f += run;
      return true;
    };
    switch (c) {
      case 'y': {
        if (run > 5) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
        int y = 0;
        // One letter takes one or two digits; longer runs need exactly as many digits as letters.
        // Five letters can hold a year above 9999, which Run rejects afterwards.
        if (!Digits(run <= 2 ? (run == 1 ? 1 : 2) : run, run <= 2 ? 2 : run, y)) return Error(error, bad);
        // Two-digit years: 00-49 are 2000-2049, 50-99 are 1950-1999.
        if (run <= 2) y += y < 50 ? 2000 : 1900;
        m_Year = y;
        f += run;
        return true;
      }
      case 'M':
        if (run >= 3) {
          if (run > 4) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
          for (int m = 0; m < 12; ++m) {
            // Month names are the English ones, matched in either letter case. The three-letter
            // form compares only the start of the name, so any letters left in the text must be
            // matched by the rest of the pattern.
            const std::string_view name = run == 3 ? std::string_view(kMonthNames[m], 3) : kMonthNames[m];
            if (MatchNoCase(name)) {
              m_Month = m + 1;
              f += run;
              return true;
            }
          }
          return Error(error, bad);
        }
        return numeric(m_Month, 2);
      case 'd':
        return numeric(m_Day, 2);
      case 'H':
        return numeric(m_Hour, 2);
      case 'h':
        return numeric(m_Hour12, 2);
      case 'm':
        return numeric(m_Minute, 2);
      case 's':
        return numeric(m_Second, 2);
      case 'f':
      case 'F': {
        if (run > 7) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
        int ignored = 0;
        // Lower-case letters need exactly that many digits; upper-case ones accept fewer, even
        // none. The value is dropped because std::tm has no field for fractions.
        if (!Digits(c == 'f' ? run : 0, run, ignored)) return Error(error, bad);
        f += run;
        return true;
      }
      case 't': {
        if (run > 2) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
        // A single letter consumes only "A" or "P", so a following "M" in the text would have to
        // be matched by the pattern.
        const std::string_view am = run == 1 ? "A" : "AM";
        const std::string_view pm = run == 1 ? "P" : "PM";
        if (MatchNoCase(am)) {
          m_Pm = false;
        } else if (MatchNoCase(pm)) {
          m_Pm = true;
        } else {
          return Error(error, bad);
        }
        m_HaveDesignator = true;
        f += run;
        return true;
      }
      case '\'':
      case '"': {
        // Everything up to the same kind of quote is literal, pattern letters and backslashes
        // included: 'T' in single quotes matches a plain T. The quotes themselves match nothing in
        // the text.
        size_t end = m_Format.find(c, f + 1);
        if (end == std::string_view::npos) return Error(error, "Cannot find a matching quote character.");
        for (size_t k = f + 1; k < end; ++k)
          if (!Literal(m_Format[k])) return Error(error, bad);
        f = end + 1;
        return true;
      }
      case '\\':
        if (f + 1 >= m_Format.size()) return Error(error, "The format '" + std::string(m_Format) + "' is invalid.");
        if (!Literal(m_Format[f + 1])) return Error(error, bad);
        // Steps over exactly the backslash and the character it protects, whatever the run length,
        // so two backslashes match one in the text.
        f += 2;
        return true;
      case 'g':
      case 'K':
      case 'z':
        return Error(error, "The format specifier '" + std::string(1, c) + "' is not supported.");
      default:
        // Separators such as ':' and '/' and blanks must appear in the text exactly as often as in
        // the pattern.
        for (size_t k = 0; k < run; ++k)
          if (!Literal(c)) return Error(error, bad);
        f += run;
        return true;
    }
  }

  bool MatchNoCase(std::string_view word) {
    // The position never passes the end of the text, so this subtraction cannot wrap around. Only
    // A to Z are folded, and the position moves only on a full match, which lets callers try one
    // word after another.
    if (m_Text.size() - m_Pos < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      char a = m_Text[m_Pos + k], b = word[k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      if (a != b) return false;
    }
    m_Pos += word.size();
    return true;
  }

  std::string_view m_Text, m_Format;
  size_t m_Pos = 0;
  // The defaults make up 0001-01-01 00:00:00 for parts the pattern does not mention. The hours
  // start at -1 so that Run can tell "not read" from midnight.
  int m_Year = 1, m_Month = 1, m_Day = 1, m_Hour = -1, m_Hour12 = -1, m_Minute = 0, m_Second = 0;
  bool m_Pm = false, m_HaveDesignator = false;
};

}  // namespace

// [SECTION] Text to value
int ConvertHelper::StringToInt(std::string_view text, int def) { return ConvertInteger<int>(text, def, "int"); }
uint32_t ConvertHelper::StringToUInt(std::string_view text, uint32_t def) {
  return ConvertInteger<uint32_t>(text, def, nullptr);
}
int64_t ConvertHelper::StringToInt64(std::string_view text, int64_t def) {
  return ConvertInteger<int64_t>(text, def, nullptr);
}
uint8_t ConvertHelper::StringToByte(std::string_view text, uint8_t def) {
  return ConvertInteger<uint8_t>(text, def, "byte");
}
int8_t ConvertHelper::StringToSByte(std::string_view text, int8_t def) {
  return ConvertInteger<int8_t>(text, def, "byte");
}
float ConvertHelper::StringToFloat(std::string_view text, float def) { return ConvertReal<float>(text, def); }
double ConvertHelper::StringToDouble(std::string_view text, double def) { return ConvertReal<double>(text, def); }

// Uses the same parser as StringToInt and discards the reason, so both agree on which texts are
// valid. Hexadecimal is accepted here too.
std::optional<int> ConvertHelper::TryStringToInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string error;
  return ParseInteger<int>(text, true, error);
}

std::optional<double> ConvertHelper::TryStringToDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string error;
  return ParseReal<double>(text, error);
}

bool ConvertHelper::StringToBool(std::string_view text, bool def) {
  if (text.empty()) return def;
  std::string error;
  if (std::optional<bool> v = ParseBool(text, error)) return *v;
  engine::Debug::LogError(kTag, error);
  return def;
}

std::string ConvertHelper::StringToString(std::string_view text, std::string_view def) {
  return std::string(text.empty() ? def : text);
}

std::optional<std::vector<int>> ConvertHelper::StringToIntArray(std::string_view text, int elementDef,
                                                                const Separators& sep) {
  return ConvertArray<int>(text, sep.chars, [&](std::string_view p) { return StringToInt(p, elementDef); });
}
std::optional<std::vector<uint32_t>> ConvertHelper::StringToUIntArray(std::string_view text, uint32_t elementDef,
                                                                      const Separators& sep) {
  return ConvertArray<uint32_t>(text, sep.chars, [&](std::string_view p) { return StringToUInt(p, elementDef); });
}
std::optional<std::vector<int64_t>> ConvertHelper::StringToInt64Array(std::string_view text, int64_t elementDef,
                                                                      const Separators& sep) {
  return ConvertArray<int64_t>(text, sep.chars, [&](std::string_view p) { return StringToInt64(p, elementDef); });
}
std::optional<std::vector<uint8_t>> ConvertHelper::StringToByteArray(std::string_view text, uint8_t elementDef,
                                                                     const Separators& sep) {
  return ConvertArray<uint8_t>(text, sep.chars, [&](std::string_view p) { return StringToByte(p, elementDef); });
}
std::optional<std::vector<int8_t>> ConvertHelper::StringToSByteArray(std::string_view text, int8_t elementDef,
                                                                     const Separators& sep) {
  return ConvertArray<int8_t>(text, sep.chars, [&](std::string_view p) { return StringToSByte(p, elementDef); });
}
std::optional<std::vector<float>> ConvertHelper::StringToFloatArray(std::string_view text, float elementDef,
                                                                    const Separators& sep) {
  return ConvertArray<float>(text, sep.chars, [&](std::string_view p) { return StringToFloat(p, elementDef); });
}
std::optional<std::vector<double>> ConvertHelper::StringToDoubleArray(std::string_view text, double elementDef,
                                                                      const Separators& sep) {
  return ConvertArray<double>(text, sep.chars, [&](std::string_view p) { return StringToDouble(p, elementDef); });
}
std::optional<std::vector<bool>> ConvertHelper::StringToBoolArray(std::string_view text, bool elementDef,
                                                                  const Separators& sep) {
  return ConvertArray<bool>(text, sep.chars, [&](std::string_view p) { return StringToBool(p, elementDef); });
}
std::optional<std::vector<std::string>> ConvertHelper::StringToStringArray(std::string_view text,
                                                                           std::string_view elementDef,
                                                                           const Separators& sep) {
  return ConvertArray<std::string>(text, sep.chars,
                                   [&](std::string_view p) { return StringToString(p, elementDef); });
}

engine::Vector2 ConvertHelper::StringToVector2(std::string_view text, engine::Vector2 def) {
  const auto v = FloatPiecesExactly(text, 2, "Vector2");
  return v ? engine::Vector2((*v)[0], (*v)[1]) : def;
}

engine::Vector3 ConvertHelper::StringToVector3(std::string_view text, engine::Vector3 def) {
  const auto v = FloatPiecesExactly(text, 3, "Vector3");
  return v ? engine::Vector3((*v)[0], (*v)[1], (*v)[2]) : def;
}

engine::Quaternion ConvertHelper::StringToQuaternion(std::string_view text, engine::Quaternion def) {
  const auto v = FloatPiecesExactly(text, 4, "Quaternion");
  return v ? engine::Quaternion((*v)[3], (*v)[0], (*v)[1], (*v)[2]) : def;  // glm takes w first
}

// Unlike the vectors, the number of pieces is checked only after they have been read, since one to
// four are allowed.
engine::Color ConvertHelper::StringToColor(std::string_view text, engine::Color def) {
  if (text.empty()) return def;
  const auto v = FloatPieces(text);
  return v ? ColorFromPieces(text, *v, def) : def;
}

engine::Color ConvertHelper::StringToColorByte(std::string_view text, engine::Color def) {
  if (text.empty()) return def;
  std::vector<float> values;
  for (std::string_view piece : Split(text, ",")) {
    std::string error;
    // Hexadecimal is switched off here, so "0xFF" fails, as does anything above 255; one bad piece
    // gives the default for the whole colour.
    const std::optional<uint8_t> b = ParseInteger<uint8_t>(piece, false, error);
    if (!b) {
      engine::Debug::LogError(kTag, error);
      return def;
    }
    // Maps 0..255 to 0..1: "255,128,0" becomes 1, about 0.502, 0, with alpha 1.
    values.push_back(*b / 255.f);
  }
  return ColorFromPieces(text, values, def);
}

engine::Color ConvertHelper::StringToColorHex(std::string_view text, engine::Color def) {
  if (text.empty()) return def;
  // The empty test above keeps this from wrapping around. The limit of eight digits below also
  // protects the four-element array that the loop fills.
  const size_t digits = text.size() - 1;
  if (text[0] != '#' || digits == 0 || digits % 2 != 0 || digits > 8) {
    engine::Debug::LogError(kTag, "Can not convert string:" + std::string(text) + " to color: \"#\" and 1 to 4 hex pairs are needed.");
    return def;
  }
  float c[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < digits / 2; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) {
      engine::Debug::LogError(kTag, "Can not convert string:" + std::string(text) + " to color: bad hex digit.");
      return def;
    }
    // Pairs fill the channels in order and the rest keep their start values: "#FF8000" gives 255,
    // 128 and 0 over 255, and alpha stays 1.
    c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return engine::Color(c[0], c[1], c[2], c[3]);
}

// Only the very first character decides, so a blank before '#' sends the text to the decimal
// reader, which refuses it. Empty text goes there as well and gives the default silently.
engine::Color ConvertHelper::StringToColorByteOrHex(std::string_view text, engine::Color def) {
  if (!text.empty() && text[0] == '#') return StringToColorHex(text, def);
  return StringToColorByte(text, def);
}

std::tm ConvertHelper::StringToTime(std::string_view text, std::string_view format, const std::tm& def) {
  std::string error;
  std::tm out{};
  // An empty text or pattern counts as a failure here and is logged, whereas the number readers
  // accept empty text silently.
  if (text.empty() || format.empty()) {
    error = "String '" + std::string(text) + "' was not recognized as a valid DateTime.";
  } else if (TimeParser(text, format).Run(out, error)) {
    return out;
  }
  engine::Debug::LogError(kTag, error);
  return def;
}

// [SECTION] Value to text
std::string ConvertHelper::IntToString(int v) { return std::to_string(v); }
std::string ConvertHelper::UIntToString(uint32_t v) { return std::to_string(v); }
std::string ConvertHelper::Int16ToString(int16_t v) { return std::to_string(v); }
std::string ConvertHelper::UInt16ToString(uint16_t v) { return std::to_string(v); }
std::string ConvertHelper::Int64ToString(int64_t v) { return std::to_string(v); }
std::string ConvertHelper::UInt64ToString(uint64_t v) { return std::to_string(v); }
std::string ConvertHelper::FloatToString(float v) { return FormatValue(FormatArg(v), ""); }
std::string ConvertHelper::DoubleToString(double v) { return FormatValue(FormatArg(v), ""); }

std::string ConvertHelper::IntArrayToString(std::span<const int> values) { return JoinArray(values); }
std::string ConvertHelper::UIntArrayToString(std::span<const uint32_t> values) { return JoinArray(values); }
std::string ConvertHelper::Int16ArrayToString(std::span<const int16_t> values) { return JoinArray(values); }
std::string ConvertHelper::UInt16ArrayToString(std::span<const uint16_t> values) { return JoinArray(values); }
std::string ConvertHelper::Int64ArrayToString(std::span<const int64_t> values) { return JoinArray(values); }
std::string ConvertHelper::ByteArrayToString(std::span<const uint8_t> values) { return JoinArray(values); }
std::string ConvertHelper::SByteArrayToString(std::span<const int8_t> values) { return JoinArray(values); }

std::string ConvertHelper::Vector3ToString(const engine::Vector3& v) {
  return FloatToString(v.x) + SEP_STR + FloatToString(v.y) + SEP_STR + FloatToString(v.z);
}

// Writes w last, the order StringToQuaternion reads, although the constructor used there takes w
// first.
std::string ConvertHelper::QuaternionToString(const engine::Quaternion& q) {
  return FloatToString(q.x) + SEP_STR + FloatToString(q.y) + SEP_STR + FloatToString(q.z) + SEP_STR +
         FloatToString(q.w);
}

std::string ConvertHelper::IntToMoneyString(int v) { return FormatValue(FormatArg(v), MONEY_FORMAT_STR); }
std::string ConvertHelper::UIntToMoneyString(uint32_t v) { return FormatValue(FormatArg(v), MONEY_FORMAT_STR); }

std::string ConvertHelper::FloatToTimeString(float seconds) { return FloatToTimeString(seconds, TIME_FORMAT_STR); }

std::string ConvertHelper::FloatToTimeString(float seconds, std::string_view format) {
  int minutes = 59, secs = 59, hundredths = 99;
  // Exactly -1 is a marker and keeps the preset maximum; it must be tested before negative values
  // are turned into zero.
  if (seconds != -1.f) {
    double s = seconds;
    if (!std::isfinite(s)) {
      engine::Debug::LogWarning(kTag, "FloatToTimeString: the time is not a number; showing zero.");
      s = 0;
    }
    if (s < 0) s = 0;  // a countdown that overshot shows as zero
    const double whole = std::floor(s);
    // Clamping comes before the cast because a very large time would not fit an int. Only the
    // minutes are limited: 3725 seconds is 62 minutes and 5 seconds and shows as 59 minutes, 5
    // seconds.
    minutes = static_cast<int>(std::clamp(std::floor(s / 60.0), 0.0, 59.0));
    secs = static_cast<int>(std::fmod(whole, 60.0));
    // Hundredths are cut off, not rounded, so 59.999 shows 59 and 99 and never a sixtieth second.
    // For 75.25 the three values are 1, 15 and 25.
    hundredths = std::min(99, static_cast<int>(std::floor((s - whole) * 100.0)));
  }
  return FormatText(format, minutes, secs, hundredths);
}
