/*
 * Converts floating-point numbers to scientific text and back over caller-supplied character
 * ranges, reporting results in the style of std::to_chars and std::from_chars. The preprocessor
 * test near the end picks the route: the public functions forward to the standard library where it
 * has the floating-point overloads, and otherwise to the printf/strtod versions in detail, which
 * are compiled either way. When writing, the fallback prints candidates of growing length and
 * keeps the first that parses back to the same value. When reading, it first measures the extent
 * of the number and hands just that piece to strtof or strtod.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <version>

namespace engine {
namespace {

// Writes all of the text or none of it, and adds no terminating zero; the returned pointer marks
// the end.
std::to_chars_result CopyOut(char* first, char* last, const char* text, size_t n) {
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// "%.*e" of v: correctly rounded digits, "e+XX" with at least two exponent digits, like to_chars.
std::string Printed(double v, int precision) {
  // The 32 spare characters cover the sign, lead digit, point, exponent and the terminator
  // snprintf writes; the resize then drops the unused tail.
  std::string out(static_cast<size_t>(precision) + 32, '\0');
  int n = std::snprintf(out.data(), out.size(), "%.*e", precision, v);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

bool ReadsBack(const std::string& text, double v, bool single) {
  // Parses straight to float, since going through double would round twice and could land on a
  // different float.
  if (single) return std::strtof(text.c_str(), nullptr) == static_cast<float>(v);
  return std::strtod(text.c_str(), nullptr) == v;
}

// The same text with its last mantissa digit stepped by +1 or -1 (carrying), or "" when the
// step would change the number of digits.
std::string StepLastDigit(const std::string& text, int step) {
  const size_t e = text.find('e');
  if (e == std::string::npos || e == 0) return "";
  std::string out = text;
  // Walks left from the exponent while a carry or borrow is pending: "1.29e+00" stepped by +1
  // turns 9 into 0, then 2 into 3, giving "1.30e+00".
  for (size_t i = e; i-- > 0;) {
    if (out[i] == '.' || out[i] == '-') continue;
    if (step > 0) {
      if (out[i] != '9') {
        ++out[i];
        return out;
      }
      out[i] = '0';
    } else {
      if (out[i] != '0') {
        --out[i];
        // For example, "1.0e+00" stepped by -1 would become "0.9e+00", which is not a normalized
        // mantissa.
        if (out[i] == '0' && (i == 0 || out[i - 1] == '-')) return "";  // lead digit gone
        return out;
      }
      out[i] = '9';
    }
  }
  return "";  // every digit carried over: the shorter or longer number is another length
}

bool IsAlnumOrUnderscore(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Only the input is folded to lower case, so `word` must be given in lower case.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

// The extent of what from_chars (general format) accepts at `first`; kind 0 number, 1 inf, 2 nan.
const char* ScanNumber(const char* first, const char* last, int& kind, bool& nonZeroDigit) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  kind = 0;
  nonZeroDigit = false;
  if (StartsWithNoCase(p, last, "inf")) {
    kind = 1;
    return p + (StartsWithNoCase(p, last, "infinity") ? 8 : 3);
  }
  if (StartsWithNoCase(p, last, "nan")) {
    kind = 2;
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && IsAlnumOrUnderscore(*q)) ++q;
      // Without a closing parenthesis the match ends right after "nan" and the rest is left
      // unread.
      if (q != last && *q == ')') p = q + 1;
    }
    return p;
  }
  bool digits = false;
  while (p != last && *p >= '0' && *p <= '9') {
    nonZeroDigit |= *p != '0';
    digits = true;
    ++p;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && *p >= '0' && *p <= '9') {
      nonZeroDigit |= *p != '0';
      digits = true;
      ++p;
    }
  }
  // A digit on either side of the point is enough, so "5." and ".5" pass while "-" and "." do not.
  if (!digits) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && *q >= '0' && *q <= '9') {
      while (q != last && *q >= '0' && *q <= '9') ++q;
      // The exponent counts only once a digit follows it: "1e+" is read as 1, with the end pointer
      // at the 'e'.
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result FromCharsWith(const char* first, const char* last, T& v) {
  int kind = 0;
  bool nonZero = false;
  const char* end = ScanNumber(first, last, kind, nonZero);
  // On failure `v` keeps its old value, here and in the range error below.
  if (!end) return {first, std::errc::invalid_argument};
  const bool negative = *first == '-';
  if (kind == 1) {
    v = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {end, std::errc()};
  }
  if (kind == 2) {
    v = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {end, std::errc()};
  }
  // strtod reads the "C" locale's point, which is the one the program runs with.
  const std::string text(first, end);
  // strtof and strtod do not clear errno on success, so an older ERANGE would otherwise be
  // mistaken for this call's.
  errno = 0;
  T r;
  if constexpr (std::is_same_v<T, float>) {
    r = std::strtof(text.c_str(), nullptr);
  } else {
    r = std::strtod(text.c_str(), nullptr);
  }
  // ERANGE may also be set for a tiny but representable result, which is accepted. The
  // nonzero-digit flag separates "1e-999", which underflowed, from "0e-999", which really is zero.
  if (errno == ERANGE && (std::isinf(r) || (r == 0 && nonZero))) return {end, std::errc::result_out_of_range};
  v = r;
  return {end, std::errc()};
}

}  // namespace

namespace detail {

std::to_chars_result ToCharsScientificPrintf(char* first, char* last, double v, bool single) {
  if (!std::isfinite(v) || v == 0) {
    std::string t = std::isfinite(v) ? (std::signbit(v) ? "-0e+00" : "0e+00") : Printed(v, 0);
    return CopyOut(first, last, t.data(), t.size());
  }
  const int maxPrecision = single ? 8 : 16;  // 9 and 17 significant digits always read back
  // Shortest first: 1.5 prints as "2e+00" at precision 0, and neither that nor its neighbours
  // "1e+00" and "3e+00" read back, so precision 1 yields "1.5e+00".
  for (int p = 0; p <= maxPrecision; ++p) {
    std::string t = Printed(v, p);
    if (ReadsBack(t, v, single)) return CopyOut(first, last, t.data(), t.size());
    // Near a power of two the values reading back lie unevenly around v: a neighbour of the
    // nearest digits may read back where the nearest does not.
    for (int step : {-1, 1}) {
      std::string n = StepLastDigit(t, step);
      if (!n.empty() && ReadsBack(n, v, single)) return CopyOut(first, last, n.data(), n.size());
    }
  }
  std::string t = Printed(v, maxPrecision);
  return CopyOut(first, last, t.data(), t.size());
}

// A negative precision falls back to 6, the same default printf uses.
std::to_chars_result ToCharsScientificPrintf(char* first, char* last, double v, int precision) {
  std::string t = Printed(v, precision < 0 ? 6 : precision);
  return CopyOut(first, last, t.data(), t.size());
}

std::from_chars_result FromCharsStrtod(const char* first, const char* last, double& v) {
  return FromCharsWith(first, last, v);
}
std::from_chars_result FromCharsStrtod(const char* first, const char* last, float& v) {
  return FromCharsWith(first, last, v);
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
// The float overload matters: 0.1f gives "1e-01" here, but widened to double it would need many
// more digits to read back.
std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double v, int precision) {
  return std::to_chars(first, last, v, std::chars_format::scientific, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v) {
  return std::from_chars(first, last, v, std::chars_format::general);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v) {
  return std::from_chars(first, last, v, std::chars_format::general);
}

#else

std::to_chars_result ToCharsScientific(char* first, char* last, double v) {
  return detail::ToCharsScientificPrintf(first, last, v, false);
}
std::to_chars_result ToCharsScientific(char* first, char* last, float v) {
  // Widening to double is exact; the flag keeps the read-back test at float precision.
  return detail::ToCharsScientificPrintf(first, last, static_cast<double>(v), true);
}
std::to_chars_result ToCharsScientific(char* first, char* last, double v, int precision) {
  return detail::ToCharsScientificPrintf(first, last, v, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v) {
  return detail::FromCharsStrtod(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v) {
  return detail::FromCharsStrtod(first, last, v);
}

#endif

}  // namespace engine
