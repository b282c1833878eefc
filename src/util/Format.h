// Format: the game's composite formatter and text unescaping, with invariant (culture-free)
// number rules.
//
// Composite format strings: "{index[,alignment][:format]}" items, "{{" and "}}" for literal
// braces, e.g. "{0:D2}:{1:D2}.{2:D2}", "Kills: {0}", "{0,5}|{1,-5}|". Formats per argument:
//   integers  D[n] X[n] (hex; negatives below the 32-bit range use 64-bit two's complement)
//   numbers   F[n] N[n] E[n] G[n] P[n] C[n] R, and custom patterns ("#,##0;-#,##0;0", "0.00",
//             "00", "#.##", "0.0E+00", "0%", quoted literals, backslash escapes), with up to three
//             sections for positive;negative;zero
//   texts     the format part is ignored
// The decimal point is "." and the group separator ","; NaN prints "NaN", infinities
// "Infinity" / "-Infinity". A result that rounds to zero never carries a minus sign.
// Rounding is half away from zero on the exact value (custom patterns first round doubles to 15
// significant digits, floats to 7).
//
// RegexUnescape decodes the backslash escapes of regular-expression syntax the text table stores
// ("\n", "\t", "\\", "\"", "\u4E2D", "\x41", octal "\101", "\cA", ...).
//
// Nothing here throws. The Try* forms return nullopt and an explanation; the plain forms log it
// (tag "Format") and return "" (formatting) or the text unchanged (unescape). Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

/// One argument of a composite format: a whole number, a real number or a text.
class FormatArg {
 public:
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (v > static_cast<T>(INT64_MAX)) {
        m_Value = std::to_string(v);  // beyond int64: shown as its decimal text
        return;
      }
    }
    m_Value = static_cast<int64_t>(v);
  }
  FormatArg(float v) : m_Value(static_cast<double>(v)), m_Single(true) {}  // NOLINT
  FormatArg(double v) : m_Value(v) {}                                      // NOLINT
  FormatArg(bool v) : m_Value(std::string(v ? "True" : "False")) {}       // NOLINT
  FormatArg(char c) : m_Value(std::string(1, c)) {}                       // NOLINT
  FormatArg(const char* s) : m_Value(std::string(s ? s : "")) {}          // NOLINT
  FormatArg(std::string s) : m_Value(std::move(s)) {}                     // NOLINT
  FormatArg(std::string_view s) : m_Value(std::string(s)) {}              // NOLINT

  const std::variant<int64_t, double, std::string>& value() const { return m_Value; }
  /// True when the argument came from a float (it prints with float precision).
  bool isSingle() const { return m_Single; }

 private:
  std::variant<int64_t, double, std::string> m_Value;
  bool m_Single = false;
};

/// Formats `format` with `args`; nullopt and `*error` (when given) on a bad format string, an
/// index past the arguments or a format the argument's kind does not accept.
std::optional<std::string> TryFormatComposite(std::string_view format, std::span<const FormatArg> args,
                                              std::string* error = nullptr);

/// As TryFormatComposite; on failure logs the reason as an error and returns "".
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

/// FormatComposite with the arguments written inline: FormatText("{0:D2}", 5) == "05".
template <class... A>
std::string FormatText(std::string_view format, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(A)));
}

/// One value with one format ("D2", "F2", "#,##0;-#,##0;0", "" for the default text).
std::optional<std::string> TryFormatValue(const FormatArg& value, std::string_view format,
                                          std::string* error = nullptr);

/// As TryFormatValue; on failure logs and returns "".
std::string FormatValue(const FormatArg& value, std::string_view format);

/// Decodes regular-expression escapes; nullopt and `*error` on an unknown or incomplete escape.
std::optional<std::string> TryRegexUnescape(std::string_view text, std::string* error = nullptr);

/// As TryRegexUnescape; on failure logs the reason as an error and returns `text` unchanged.
std::string RegexUnescape(std::string_view text);
