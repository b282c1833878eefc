/*
 * Turns numbers and text into display strings by format, and decodes backslash escapes.
 * TryFormatComposite walks the format string and sends each item through TryFormatValue, which
 * passes texts through and gives numbers to FormatNumber. There a number becomes a Digits value,
 * is rounded in decimal, and is then laid out by StandardNumber or CustomNumber. All rounding
 * happens on decimal digits, before any layout, so the layout helpers expect digits that are
 * already rounded. Failures travel up as nullopt with a message in an optional error string; the
 * functions keep no shared mutable state.
 */
#include "util/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "util/StringShared.h"
#include "util/Utf16.h"

using util::FromUtf16;
using util::ToUtf16;
using util::Utf16Length;
using util::strings::HexDigitValue;

namespace {

constexpr const char* kTag = "Format";
constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr int kMaxPrecision = 999;      // generous for any text the game shows
constexpr int kMaxWidth = 1000000;      // the same limit the composite grammar has elsewhere

// Accepts a null error, so callers can report without checking whether anyone wants the message.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// [SECTION] Decimal digits
// A number as 0.d1d2d3... x 10^scale with no leading or trailing zero digits; no digits is zero.
struct Digits {
  // May stay true when the digits are empty, for example for -0.0 or after -0.001 is rounded to
  // two decimals. Code that prints a sign must therefore test zero() as well.
  bool negative = false;
  std::string d;
  // Position of the decimal point relative to the start of d: 123.45 is "12345" with scale 3, 0.05
  // is "5" with scale -1, and 1200 is "12" with scale 4.
  int scale = 0;
  bool zero() const { return d.empty(); }
};

void StripTrailingZeros(Digits& n) {
  while (!n.d.empty() && n.d.back() == '0') n.d.pop_back();
  // Zero has one form only, no digits and scale 0, so later layout never sees a leftover exponent.
  if (n.d.empty()) n.scale = 0;
}

Digits FromInteger(int64_t v) {
  Digits n;
  n.negative = v < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for INT64_MIN, whose negation
  // would overflow int64_t.
  const uint64_t mag = n.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (mag == 0) return n;
  n.d = std::to_string(mag);
  n.scale = static_cast<int>(n.d.size());
  StripTrailingZeros(n);
  return n;
}

// Parses to_chars' scientific output "d.dddde+XX" (sign already removed).
Digits FromScientific(std::string_view s, bool negative) {
  Digits n;
  n.negative = negative;
  // The input must contain an exponent, which is why infinities and NaN have to be filtered out
  // before any double gets here.
  const size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') n.d.push_back(s[i]);
  int exp = 0;
  // std::from_chars accepts a minus but not a plus, so a plus is stepped over first.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  // Only a zero value starts with a zero digit here; "0e+00" loses all its digits and
  // StripTrailingZeros then resets the scale.
  size_t lead = 0;
  while (lead < n.d.size() && n.d[lead] == '0') ++lead;
  n.d.erase(0, lead);
  // The source has one digit before the point while Digits has none, hence the extra one:
  // "1.25e+02" becomes "125" with scale 3.
  n.scale = exp + 1;
  StripTrailingZeros(n);
  return n;
}

// The exact decimal value of a finite double (at most 767 significant digits).
Digits ExactDigits(double v) {
  // Room for 768 digits, the point and an exponent such as "e-308", with some to spare.
  char buf[800];
  const auto r = engine::ToCharsScientific(buf, buf + sizeof buf, std::fabs(v), 767);
  return FromScientific(std::string_view(buf, r.ptr - buf), std::signbit(v));
}

// The shortest digits that read back as the same double (or float).
Digits ShortestDigits(double v, bool single) {
  char buf[64];
  // The cast back to float matters: 0.1f widened to double would need a long run of digits to read
  // back, while as a float it is just "1" with scale 0.
  const auto r = single ? engine::ToCharsScientific(buf, buf + sizeof buf, static_cast<float>(std::fabs(v)))
                        : engine::ToCharsScientific(buf, buf + sizeof buf, std::fabs(v));
  return FromScientific(std::string_view(buf, r.ptr - buf), std::signbit(v));
}

// Keeps the first `pos` digits, rounding half away from zero.
void RoundDigits(Digits& n, int pos) {
  // pos counts from the first significant digit, not from the decimal point, so callers wanting a
  // number of decimals pass scale + decimals. Nothing is padded when fewer digits exist.
  if (pos >= static_cast<int>(n.d.size())) return;
  // The first digit lies at least one place below the rounding position, so the value is under
  // half a unit and becomes zero. With pos equal to 0 the first digit still decides: 0.5 to no
  // decimals gives 1.
  if (pos < 0) {
    n.d.clear();
    n.scale = 0;
    return;
  }
  const bool up = n.d[pos] >= '5';
  n.d.resize(pos);
  if (up) {
    // The carry runs left over nines. 9.996 to two decimals keeps "999", finds only nines, and
    // becomes "1" with scale 2, which is 10.00.
    int i = pos - 1;
    while (i >= 0 && n.d[i] == '9') --i;
    if (i < 0) {
      n.d = "1";
      ++n.scale;
    } else {
      ++n.d[i];
      n.d.resize(i + 1);
    }
  }
  StripTrailingZeros(n);
}

// Digit `i` counted from the first significant one, '0' outside the stored digits.
char DigitAt(const Digits& n, int i) { return i >= 0 && i < static_cast<int>(n.d.size()) ? n.d[i] : '0'; }

std::string Group(const std::string& intPart) {
  std::string out;
  const int len = static_cast<int>(intPart.size());
  for (int i = 0; i < len; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in 1234567 that
    // is before the 2 and before the 5.
    if (i > 0 && (len - i) % 3 == 0) out.push_back(',');
    out.push_back(intPart[i]);
  }
  return out;
}

// Fixed notation of an already rounded number with `decimals` fraction digits.
std::string FixedText(const Digits& n, int decimals, bool grouped) {
  std::string intPart;
  if (n.scale <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < n.scale; ++i) intPart.push_back(DigitAt(n, i));
  }
  std::string out = grouped ? Group(intPart) : intPart;
  if (decimals > 0) {
    out.push_back('.');
    // For values below 0.1 the index starts negative and DigitAt supplies the zeros after the
    // point: 0.05 has scale -1, so two decimals read indices -1 and 0 and give "05". Digits past
    // the last decimal are dropped, not rounded.
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(n, n.scale + i));
  }
  return out;
}

void AppendExponent(std::string& out, int exp, char letter, int minDigits, bool plusSign) {
  out.push_back(letter);
  if (exp < 0) {
    out.push_back('-');
    exp = -exp;
  } else if (plusSign) {
    out.push_back('+');
  }
  std::string digits = std::to_string(exp);
  // Pads the digits alone, after the sign: 4 with three digits and a plus becomes "+004".
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

std::string Signed(const Digits& n, std::string body) { return (n.negative && !n.zero()) ? "-" + body : body; }

// [SECTION] Standard formats
bool IsStandardFormat(std::string_view f, char& letter, int& precision) {
  if (f.empty() || !((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z'))) return false;
  // One letter and at most nine digits keeps the precision below one billion, so the int sum
  // cannot overflow. Longer strings are treated as custom patterns.
  if (f.size() > 10) return false;
  // -1 marks an absent precision, which each specifier replaces with its own default; an explicit
  // 0 stays distinct.
  precision = -1;
  if (f.size() > 1) {
    int p = 0;
    for (size_t i = 1; i < f.size(); ++i) {
      if (f[i] < '0' || f[i] > '9') return false;
      p = p * 10 + (f[i] - '0');
    }
    precision = p;
  }
  letter = f[0];
  return true;
}

// Uses exponent form when the integer part is longer than maxDigits or when more than four places
// would be needed to reach the first digit: 0.0001 has scale -3 and stays plain, 0.00001 has scale
// -4 and becomes "1E-05".
std::string GeneralText(Digits n, int maxDigits, char expLetter) {
  if (n.zero()) return "0";
  std::string out;
  if (n.scale > maxDigits || n.scale < -3) {
    out.push_back(n.d[0]);
    if (n.d.size() > 1) {
      out.push_back('.');
      out.append(n.d, 1, std::string::npos);
    }
    AppendExponent(out, n.scale - 1, expLetter, 2, true);
  } else if (n.scale <= 0) {
    out = "0." + std::string(-n.scale, '0') + n.d;
  } else {
    for (int i = 0; i < n.scale; ++i) out.push_back(DigitAt(n, i));
    if (static_cast<int>(n.d.size()) > n.scale) {
      out.push_back('.');
      out.append(n.d, n.scale, std::string::npos);
    }
  }
  return Signed(n, out);
}

// Expects an int64_t or a finite double; std::get would throw on a text. TryFormatValue and
// FormatNumber filter out the other cases beforehand.
std::optional<std::string> StandardNumber(const FormatArg& arg, char letter, int precision, std::string* error) {
  const bool isInt = std::holds_alternative<int64_t>(arg.value());
  const int64_t iv = isInt ? std::get<int64_t>(arg.value()) : 0;
  const double dv = isInt ? 0.0 : std::get<double>(arg.value());
  if (precision > kMaxPrecision) {
    Fail(error, "Precision of " + std::to_string(precision) + " is out of range.");
    return std::nullopt;
  }
  const char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
  switch (upper) {
    case 'D': {
      // Leaving the switch leads to the shared "Format specifier was invalid." failure, so D and X
      // reject real numbers instead of truncating them.
      if (!isInt) break;
      Digits n = FromInteger(iv);
      std::string body = n.zero() ? "0" : FixedText(n, 0, false);
      // The precision counts digits only, and the sign is added afterwards: -5 with D3 is "-005".
      if (precision > static_cast<int>(body.size())) body.insert(0, precision - body.size(), '0');
      return Signed(n, body);
    }
    case 'X': {
      if (!isInt) break;
      // Negative values show their two's complement: 32-bit when they fit in an int.
      uint64_t bits = static_cast<uint64_t>(iv);
      if (iv < 0 && iv >= INT32_MIN) bits &= 0xFFFFFFFFull;
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
      std::string body(buf, r.ptr);
      if (upper == letter)
        for (char& c : body) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
      // Padding uses zeros even for negative values, so -1 with X10 gives "00FFFFFFFF" rather than
      // a wider two's complement.
      if (precision > static_cast<int>(body.size())) body.insert(0, precision - body.size(), '0');
      return body;
    }
    case 'F':
    case 'N':
    case 'P':
    case 'C': {
      Digits n = isInt ? FromInteger(iv) : ExactDigits(dv);
      // Moving the point two places multiplies by 100 without floating-point error: 0.125 goes
      // from scale 0 to 2 and prints as "12.50 %". This must precede the rounding so that the
      // decimals apply to the percentage.
      if (upper == 'P' && !n.zero()) n.scale += 2;
      const int decimals = precision < 0 ? 2 : precision;
      // Rounds the exact binary value, so 1.005, stored slightly below that, gives "1.00" with F2.
      RoundDigits(n, n.scale + decimals);
      const std::string body = FixedText(n, decimals, upper != 'F');
      const bool minus = n.negative && !n.zero();
      if (upper == 'P') return (minus ? "-" : "") + body + " %";
      // C2 A4 is the UTF-8 form of the generic currency sign; negative amounts take parentheses
      // instead of a minus.
      if (upper == 'C') return minus ? "(\xC2\xA4" + body + ")" : "\xC2\xA4" + body;
      return (minus ? "-" : "") + body;
    }
    case 'E': {
      Digits n = isInt ? FromInteger(iv) : ExactDigits(dv);
      const int decimals = precision < 0 ? 6 : precision;
      // One digit stands before the point, so decimals + 1 significant digits are kept: 12345 with
      // E2 becomes "123" with scale 5 and prints "1.23E+004".
      RoundDigits(n, decimals + 1);
      std::string body;
      body.push_back(n.zero() ? '0' : n.d[0]);
      if (decimals > 0) {
        body.push_back('.');
        for (int i = 1; i <= decimals; ++i) body.push_back(DigitAt(n, i));
      }
      AppendExponent(body, n.zero() ? 0 : n.scale - 1, letter, 3, true);
      return Signed(n, body);
    }
    case 'G':
    case 'R': {
      const char expLetter = upper == letter ? 'E' : 'e';
      if (isInt) {
        Digits n = FromInteger(iv);
        // G0 behaves like a bare G, and R ignores its precision.
        if (upper == 'G' && precision > 0) {
          RoundDigits(n, precision);
          return GeneralText(n, precision, expLetter);
        }
        // The limit exceeds any int64_t length, so whole numbers without a precision never switch
        // to an exponent.
        return GeneralText(n, INT32_MAX, expLetter);
      }
      if (upper == 'G' && precision > 0) {
        // Rounding starts from the exact digits, because rounding the shortest form would round
        // twice.
        Digits n = ExactDigits(dv);
        RoundDigits(n, precision);
        return GeneralText(n, precision, expLetter);
      }
      Digits n = ShortestDigits(dv, arg.isSingle());
      // Plain notation while the point lies within the shown digits or the type's precision.
      const int maxDigits = std::max(static_cast<int>(n.d.size()), arg.isSingle() ? 7 : 15);
      return GeneralText(std::move(n), maxDigits, expLetter);
    }
    default:
      break;
  }
  Fail(error, "Format specifier was invalid.");
  return std::nullopt;
}

// [SECTION] Custom formats
// Finds where section `which` (0..2) starts; 0 when it is absent or empty.
size_t FindSection(std::string_view f, int which) {
  if (which == 0) return 0;
  size_t i = 0;
  int section = 0;
  while (i < f.size()) {
    const char c = f[i++];
    // Quoted and escaped semicolons do not separate sections, so literals are skipped whole.
    // CustomNumber's two scans follow the same quoting rules and must stay in step with this.
    if (c == '\'' || c == '"') {
      while (i < f.size() && f[i] != c) ++i;
      if (i < f.size()) ++i;
    } else if (c == '\\') {
      if (i < f.size()) ++i;
    } else if (c == ';') {
      if (++section == which) {
        // An empty section falls back to the first one, just like a missing one. In
        // "#,##0;-#,##0;0" the negative section starts at 6 and the zero section at 13.
        if (i < f.size() && f[i] != ';') return i;
        return 0;
      }
    }
  }
  return 0;
}

std::string CustomNumber(Digits number, std::string_view f) {
  constexpr int kNone = 0x7FFFFFFF;
  size_t section = FindSection(f, number.zero() ? 2 : (number.negative ? 1 : 0));
  int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust;
  bool scientific, thousandSeps;
  // First scan: measures the section without printing. It runs a second time at most, when
  // rounding turns the number into zero and the zero section differs; the number is then zero, so
  // the second pass ends the loop.
  for (;;) {
    digitCount = 0;
    decimalPos = -1;
    firstDigit = kNone;
    lastDigit = 0;
    scientific = false;
    thousandSeps = false;
    scaleAdjust = 0;
    int thousandPos = -1, thousandCount = 0;
    size_t i = section;
    while (i < f.size() && f[i] != ';') {
      const char c = f[i++];
      switch (c) {
        case '#':
          ++digitCount;
          break;
        case '0':
          if (firstDigit == kNone) firstDigit = digitCount;
          ++digitCount;
          lastDigit = digitCount;
          break;
        case '.':
          if (decimalPos < 0) decimalPos = digitCount;
          break;
        case ',':
          // A comma between digit placeholders asks for grouping, while commas directly before the
          // point, or at the end of the digits, each divide by 1000. "#,##0," does both: 1234567
          // prints as "1,235".
          if (digitCount > 0 && decimalPos < 0) {
            if (thousandPos >= 0) {
              if (thousandPos == digitCount) {
                ++thousandCount;
                break;
              }
              thousandSeps = true;
            }
            thousandPos = digitCount;
            thousandCount = 1;
          }
          break;
        case '%':
          scaleAdjust += 2;
          break;
        case '\'':
        case '"':
          while (i < f.size() && f[i] != c) ++i;
          if (i < f.size()) ++i;
          break;
        case '\\':
          if (i < f.size()) ++i;
          break;
        case 'E':
        case 'e':
          // An E counts as an exponent only when a zero follows, optionally after a sign;
          // otherwise it is ordinary text.
          if ((i < f.size() && f[i] == '0') || (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0')) {
            while (++i < f.size() && f[i] == '0') {
            }
            scientific = true;
          }
          break;
        default:
          // The per-mille sign is the UTF-8 sequence E2 80 B0.
          if (static_cast<unsigned char>(c) == 0xE2 && i + 1 < f.size() && static_cast<unsigned char>(f[i]) == 0x80 &&
              static_cast<unsigned char>(f[i + 1]) == 0xB0) {
            scaleAdjust += 3;
            i += 2;
          }
          break;
      }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
      if (thousandPos == decimalPos)
        scaleAdjust -= thousandCount * 3;
      else
        thousandSeps = true;
    }
    if (!number.zero()) {
      number.scale += scaleAdjust;
      // Index of the first digit that has no placeholder. For 3.14159 in "0.00" it is 1 + 3 - 1 =
      // 3, leaving "314"; in scientific patterns every placeholder holds a significant digit,
      // whatever the scale.
      const int pos = scientific ? digitCount : number.scale + digitCount - decimalPos;
      RoundDigits(number, pos);
      if (number.zero()) {
        const size_t zeroSection = FindSection(f, 2);
        // With "0.0;-0.0;zero", the value 0.01 rounds to nothing in the first section and is
        // printed as "zero".
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      number.scale = 0;
    }
    break;
  }

  // From here both bounds are measured from the decimal point, positive to the left and zero or
  // negative to the right. "0.00" gives 1 and -2: zeros are forced from the units place through
  // the second decimal.
  firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
  lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
  int digPos, adjust;
  if (scientific) {
    digPos = decimalPos;
    adjust = 0;
  } else {
    // digPos is the place of the next digit, 1 being the units and 0 the first decimal. A positive
    // adjust counts integer digits that lack a placeholder; a negative one counts placeholders to
    // pass before the first significant digit.
    digPos = std::max(number.scale, decimalPos);
    adjust = number.scale - decimalPos;
  }
  // Integer digit counts after which a group separator follows.
  std::vector<int> sepPos;
  if (thousandSeps) {
    // Counts only integer digits that will really appear, so 12 in "#,##0" gets no separator
    // although the pattern has four places.
    const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    const int numDigits = std::max(firstDigit, totalDigits);
    for (int g = 3; g < numDigits; g += 3) sepPos.push_back(g);
  }
  int sepIdx = static_cast<int>(sepPos.size()) - 1;
  std::string out;
  size_t cur = 0;  // next digit of number.d
  auto nextDigit = [&]() -> char { return cur < number.d.size() ? number.d[cur++] : '\0'; };
  auto maybeSeparator = [&]() {
    // Must run after a digit is written and before digPos drops: for 1234 the comma follows the
    // digit at place 4, which is 3 + 1. Separators are used up from the largest place down.
    if (thousandSeps && digPos > 1 && sepIdx >= 0 && digPos == sepPos[sepIdx] + 1) {
      out.push_back(',');
      --sepIdx;
    }
  };
  bool decimalWritten = false;
  size_t i = section;
  while (i < f.size() && f[i] != ';') {
    char c = f[i++];
    // 1234 in "0.0" has adjust 3, so "123" is written here and the placeholder itself takes the 4.
    // The point is included for patterns such as ".00", which have no integer placeholder to
    // trigger this.
    if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
      // Integer digits beyond the pattern's placeholders all go at the first one.
      while (adjust > 0) {
        const char d = nextDigit();
        out.push_back(d ? d : '0');
        maybeSeparator();
        --digPos;
        --adjust;
      }
    }
    switch (c) {
      case '#':
      case '0': {
        char d;
        if (adjust < 0) {
          ++adjust;
          // Leading places print a zero only from the first '0' placeholder on: 5 in "000" gives
          // "005", in "###" just "5".
          d = digPos <= firstDigit ? '0' : '\0';
        } else {
          d = nextDigit();
          // Once the digits run out, zeros continue only up to the last '0' placeholder, so 1.5 in
          // "0.0#" stays "1.5".
          if (!d) d = digPos > lastDigit ? '0' : '\0';
        }
        if (d) {
          out.push_back(d);
          maybeSeparator();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The point is left out when nothing would follow it: 3 in "0.##" prints "3".
        if (lastDigit < 0 || (decimalPos < digitCount && cur < number.d.size())) {
          out.push_back('.');
          decimalWritten = true;
        }
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (i < f.size() && f[i] != c) out.push_back(f[i++]);
        if (i < f.size()) ++i;
        break;
      case '\\':
        if (i < f.size()) out.push_back(f[i++]);
        break;
      case 'E':
      case 'e': {
        if (scientific) {
          bool plus = false;
          int minDigits = 0;
          if (i < f.size() && f[i] == '0') {
            ++minDigits;
          } else if (i + 1 < f.size() && f[i] == '+' && f[i + 1] == '0') {
            plus = true;
          } else if (i + 1 < f.size() && f[i] == '-' && f[i + 1] == '0') {
          } else {
            out.push_back(c);
            break;
          }
          while (++i < f.size() && f[i] == '0') ++minDigits;
          if (minDigits > 10) minDigits = 10;
          // The digits before the point reduce the exponent: 1234 in "0.0E+00" keeps "12" with
          // scale 4, and 4 - 1 gives "1.2E+03".
          AppendExponent(out, number.zero() ? 0 : number.scale - decimalPos, c, minDigits, plus);
          // Only the first exponent is filled in; a later one is copied as text.
          scientific = false;
        } else {
          out.push_back(c);
          if (i < f.size()) {
            // The sign and zeros are copied along with the letter, because the first scan did not
            // count those zeros as placeholders either.
            if (f[i] == '+' || f[i] == '-') out.push_back(f[i++]);
            while (i < f.size() && f[i] == '0') out.push_back(f[i++]);
          }
        }
        break;
      }
      default:
        out.push_back(c);
        break;
    }
  }
  // The minus sign comes first, for the positive section only, and never on a zero result.
  if (number.negative && section == 0 && !number.zero()) out.insert(0, "-");
  return out;
}

std::optional<std::string> FormatNumber(const FormatArg& arg, std::string_view format, std::string* error) {
  if (const double* d = std::get_if<double>(&arg.value())) {
    // Handled before any format is looked at, since the digit conversion needs a finite value;
    // even an invalid format yields "NaN" here.
    if (std::isnan(*d)) return std::string("NaN");
    if (std::isinf(*d)) return std::string(*d > 0 ? "Infinity" : "-Infinity");
  }
  if (format.empty()) return StandardNumber(arg, 'G', -1, error);
  char letter;
  int precision;
  // An unknown single letter also counts as a standard format and then fails, rather than being
  // printed as a literal pattern.
  if (IsStandardFormat(format, letter, precision)) return StandardNumber(arg, letter, precision, error);
  Digits n;
  if (const int64_t* iv = std::get_if<int64_t>(&arg.value())) {
    n = FromInteger(*iv);
  } else {
    n = ExactDigits(std::get<double>(arg.value()));
    // Removes the binary tail before the pattern rounds again, so 1.005 becomes exactly 1005 and
    // prints "1.01" in "0.00", unlike F2.
    RoundDigits(n, arg.isSingle() ? 7 : 15);
  }
  return CustomNumber(std::move(n), format);
}

}  // namespace

// [SECTION] Public entry points
std::optional<std::string> TryFormatValue(const FormatArg& value, std::string_view format, std::string* error) {
  // Unsigned values above INT64_MAX are held as text by FormatArg, so they also leave here as
  // plain decimal, whatever the format.
  if (const std::string* s = std::get_if<std::string>(&value.value())) return *s;
  return FormatNumber(value, format, error);
}

std::string FormatValue(const FormatArg& value, std::string_view format) {
  std::string error;
  std::optional<std::string> out = TryFormatValue(value, format, &error);
  if (!out) {
    engine::Debug::LogError(kTag, error + " (format \"" + std::string(format) + "\")");
    return {};
  }
  return *out;
}

std::optional<std::string> TryFormatComposite(std::string_view format, std::span<const FormatArg> args,
                                              std::string* error) {
  std::string out;
  size_t i = 0;
  const size_t n = format.size();
  // Captures i by reference, so the message names the position the scan had reached at the moment
  // of failure.
  auto bad = [&](const std::string& why) -> std::optional<std::string> {
    Fail(error, std::string(kBadFormat) + " " + why + " at " + std::to_string(i) + " in \"" + std::string(format) +
                    "\"");
    return std::nullopt;
  };
  while (i < n) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return bad("Unmatched '}'");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    ++i;  // past '{'
    if (i >= n || format[i] < '0' || format[i] > '9') return bad("Expected an argument index");
    int index = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      index = index * 10 + (format[i] - '0');
      // Checked after every digit, which stops long digit runs well before the int could overflow.
      if (index >= kMaxWidth) return bad("Argument index too large");
      ++i;
    }
    while (i < n && format[i] == ' ') ++i;
    int width = 0;
    bool leftAlign = false;
    if (i < n && format[i] == ',') {
      ++i;
      while (i < n && format[i] == ' ') ++i;
      if (i < n && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (i >= n || format[i] < '0' || format[i] > '9') return bad("Expected an alignment");
      while (i < n && format[i] >= '0' && format[i] <= '9') {
        width = width * 10 + (format[i] - '0');
        if (width >= kMaxWidth) return bad("Alignment too large");
        ++i;
      }
      while (i < n && format[i] == ' ') ++i;
    }
    std::string itemFormat;
    if (i < n && format[i] == ':') {
      ++i;
      for (;;) {
        if (i >= n) return bad("Unterminated format item");
        const char fc = format[i];
        if (fc == '}') {
          // Inside a format a doubled brace is read as a literal before a closing one is
          // considered: "{0:D2}}}" has the format "D2}", whereas in "{0}}}" the item ends at the
          // first brace and a literal one follows.
          if (i + 1 < n && format[i + 1] == '}') {
            itemFormat.push_back('}');
            i += 2;
            continue;
          }
          break;
        }
        if (fc == '{') {
          if (i + 1 < n && format[i + 1] == '{') {
            itemFormat.push_back('{');
            i += 2;
            continue;
          }
          return bad("Unexpected '{' in a format");
        }
        itemFormat.push_back(fc);
        ++i;
      }
    }
    if (i >= n || format[i] != '}') return bad("Expected '}'");
    ++i;
    // Checked only once the item has parsed, so a syntax error in an item is reported ahead of its
    // bad index. Either failure discards the text built so far.
    if (index >= static_cast<int>(args.size())) {
      Fail(error, "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
                  "list. (index " +
                      std::to_string(index) + ", " + std::to_string(args.size()) + " arguments, format \"" +
                      std::string(format) + "\")");
      return std::nullopt;
    }
    std::string itemError;
    std::optional<std::string> text = TryFormatValue(args[index], itemFormat, &itemError);
    if (!text) {
      Fail(error, itemError + " (item {" + std::to_string(index) + ":" + itemFormat + "} in \"" + std::string(format) + "\")");
      return std::nullopt;
    }
    // The width is compared with Utf16Length, not the byte count, so multi-byte UTF-8 text is not
    // under-padded. Text longer than the width is never cut.
    const size_t len = Utf16Length(*text);
    if (static_cast<size_t>(width) > len) {
      const std::string pad(width - len, ' ');
      *text = leftAlign ? *text + pad : pad + *text;
    }
    out += *text;
  }
  return out;
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  // Delegates to the shared FormatOrLog with this module's tag, whereas FormatValue does its own
  // logging.
  return util::strings::FormatOrLog(format, args, kTag);
}

// [SECTION] Regular-expression unescape
namespace {

bool IsWordChar(char16_t c) {
  // Letters, digits and '_' of ASCII; any other script's letters are treated as word characters
  // too (a backslash before them is not an escape we know).
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace

std::optional<std::string> TryRegexUnescape(std::string_view text, std::string* error) {
  // Text without a backslash skips the UTF-16 round trip and keeps its bytes exactly.
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  const std::u16string in = ToUtf16(text);
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    const char16_t c = in[i++];
    if (c != u'\\') {
      out.push_back(c);
      continue;
    }
    if (i >= n) {
      Fail(error, "Illegal \\ at end of pattern.");
      return std::nullopt;
    }
    const char16_t e = in[i++];
    if (e >= '0' && e <= '7') {
      // Up to three octal digits; the value keeps its low 8 bits.
      int v = e - '0';
      for (int k = 1; k < 3 && i < n && in[i] >= '0' && in[i] <= '7'; ++k) v = v * 8 + (in[i++] - '0');
      // "\101" is 65, the letter A, and "\777" is 511, cut to 255. The digits 8 and 9 do not come
      // here and fail as unknown escapes.
      out.push_back(static_cast<char16_t>(v & 0xFF));
      continue;
    }
    switch (e) {
      case 'x':
      case 'u': {
        const int count = e == 'x' ? 2 : 4;
        int v = 0;
        for (int k = 0; k < count; ++k) {
          // The full count of digits is required; running out of input is treated like a non-hex
          // character.
          const int h = i < n ? HexDigitValue(in[i]) : -1;
          if (h < 0) {
            Fail(error, "Insufficient hex digits.");
            return std::nullopt;
          }
          v = v * 16 + h;
          ++i;
        }
        out.push_back(static_cast<char16_t>(v));
        break;
      }
      case 'a': out.push_back(u'\a'); break;
      // Always a backspace here, not the word boundary it can mean in a pattern.
      case 'b': out.push_back(u'\b'); break;
      case 'e': out.push_back(u'\x1B'); break;
      case 'f': out.push_back(u'\f'); break;
      case 'n': out.push_back(u'\n'); break;
      case 'r': out.push_back(u'\r'); break;
      case 't': out.push_back(u'\t'); break;
      case 'v': out.push_back(u'\v'); break;
      case 'c': {
        if (i >= n) {
          Fail(error, "Missing control character.");
          return std::nullopt;
        }
        char16_t ctl = in[i++];
        if (ctl >= 'a' && ctl <= 'z') ctl = static_cast<char16_t>(ctl - 32);
        // "\cA" and "\ca" both give 1. Characters below '@' wrap to large unsigned values, so the
        // single upper check that follows rejects them too.
        ctl = static_cast<char16_t>(ctl - '@');
        if (ctl >= u' ') {
          Fail(error, "Unrecognized control character.");
          return std::nullopt;
        }
        out.push_back(ctl);
        break;
      }
      default:
        // Escaped punctuation stands for itself, so "\." gives a point, while an unknown letter is
        // an error instead of silently losing its backslash.
        if (IsWordChar(e)) {
          Fail(error, "Unrecognized escape sequence \\" + FromUtf16(std::u16string_view(&e, 1)) + ".");
          return std::nullopt;
        }
        out.push_back(e);
        break;
    }
  }
  return FromUtf16(out);
}

std::string RegexUnescape(std::string_view text) {
  std::string error;
  std::optional<std::string> out = TryRegexUnescape(text, &error);
  if (!out) {
    engine::Debug::LogError(kTag, error + " (text \"" + std::string(text) + "\")");
    // The whole input comes back, including escapes before the bad one that had already been
    // decoded.
    return std::string(text);
  }
  return *out;
}
