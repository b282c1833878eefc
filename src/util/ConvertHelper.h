// ConvertHelper: configuration and stored texts to typed values and back, culture-free.
//
// Every "text to value" operation takes the text and a default and never throws: an empty text
// gives the default silently; a text that does not parse logs why (tag "ConvertHelper") and gives
// the default. Whole numbers are read in base 16 when, after leading white space, the text starts
// with "0x" or "0X" (the hexadecimal digits are the value's bit pattern, so "0xFFFFFFFF" is -1 as
// an int), else in base 10 with optional sign and surrounding white space. Real numbers use the
// invariant rules: "." as the decimal point, optional exponent, "Infinity"/"NaN" accepted, no
// group separators. Array forms give nullopt ("no array") for an empty text.
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class ConvertHelper {
 public:
  static constexpr const char* SEP_STR = ",";
  static constexpr char SEP_CHAR[] = {','};
  static constexpr const char* MONEY_FORMAT_STR = "#,##0;-#,##0;0";
  static constexpr const char* TIME_FORMAT_STR = "{0:D2}:{1:D2}.{2:D2}";

  /// The characters an array text is split at: one character or a set of them.
  struct Separators {
    Separators(char c) : chars(1, c) {}                   // NOLINT(google-explicit-constructor)
    Separators(std::string_view s) : chars(s) {}           // NOLINT(google-explicit-constructor)
    Separators(const std::string& s) : chars(s) {}         // NOLINT(google-explicit-constructor)
    Separators(const char* s) : chars(s ? s : SEP_STR) {}  // NOLINT(google-explicit-constructor)
    std::string chars;
  };

  // [Text to value]
  static int StringToInt(std::string_view text, int def = 0);
  static uint32_t StringToUInt(std::string_view text, uint32_t def = 0);
  static int64_t StringToInt64(std::string_view text, int64_t def = 0);
  static uint8_t StringToByte(std::string_view text, uint8_t def = 0);
  static int8_t StringToSByte(std::string_view text, int8_t def = 0);
  static float StringToFloat(std::string_view text, float def = 0.f);
  static double StringToDouble(std::string_view text, double def = 0.0);
  /// "True"/"False" in any letter case, surrounding white space allowed.
  static bool StringToBool(std::string_view text, bool def = false);
  static std::string StringToString(std::string_view text, std::string_view def = {});
  /// The same reading without a default or a log line: nullopt for an empty text or one that
  /// does not parse (for checkers that only ask whether the game would read a value).
  static std::optional<int> TryStringToInt(std::string_view text);
  static std::optional<double> TryStringToDouble(std::string_view text);

  /// Splits at every separator character (empty pieces kept, each then giving `elementDef`) and
  /// converts each piece by the single-value rule; nullopt for an empty text.
  static std::optional<std::vector<int>> StringToIntArray(std::string_view text, int elementDef = 0,
                                                          const Separators& sep = SEP_STR);
  static std::optional<std::vector<uint32_t>> StringToUIntArray(std::string_view text, uint32_t elementDef = 0,
                                                                const Separators& sep = SEP_STR);
  static std::optional<std::vector<int64_t>> StringToInt64Array(std::string_view text, int64_t elementDef = 0,
                                                                const Separators& sep = SEP_STR);
  static std::optional<std::vector<uint8_t>> StringToByteArray(std::string_view text, uint8_t elementDef = 0,
                                                               const Separators& sep = SEP_STR);
  static std::optional<std::vector<int8_t>> StringToSByteArray(std::string_view text, int8_t elementDef = 0,
                                                               const Separators& sep = SEP_STR);
  static std::optional<std::vector<float>> StringToFloatArray(std::string_view text, float elementDef = 0.f,
                                                              const Separators& sep = SEP_STR);
  static std::optional<std::vector<double>> StringToDoubleArray(std::string_view text, double elementDef = 0.0,
                                                                const Separators& sep = SEP_STR);
  static std::optional<std::vector<bool>> StringToBoolArray(std::string_view text, bool elementDef = false,
                                                            const Separators& sep = SEP_STR);
  static std::optional<std::vector<std::string>> StringToStringArray(std::string_view text,
                                                                     std::string_view elementDef = {},
                                                                     const Separators& sep = SEP_STR);

  /// "x,y" (exactly two float pieces); anything else logs and gives `def`.
  static engine::Vector2 StringToVector2(std::string_view text, engine::Vector2 def = {});
  static engine::Vector3 StringToVector3(std::string_view text, engine::Vector3 def = {});
  /// "x,y,z,w".
  static engine::Quaternion StringToQuaternion(std::string_view text,
                                               engine::Quaternion def = engine::Quaternion(1, 0, 0, 0));
  /// "r[,g[,b[,a]]]" floats; missing g and b are 0, a missing a is 1.
  static engine::Color StringToColor(std::string_view text, engine::Color def = {});
  /// As StringToColor with decimal bytes 0..255 (each divided by 255).
  static engine::Color StringToColorByte(std::string_view text, engine::Color def = {});
  /// "#RRGGBB[AA]" (one to four hexadecimal pairs; missing g and b are 0, a missing a is 1).
  static engine::Color StringToColorHex(std::string_view text, engine::Color def = {});
  /// "#..." as StringToColorHex, otherwise StringToColorByte.
  static engine::Color StringToColorByteOrHex(std::string_view text, engine::Color def = {});

  /// Exact date-time parse with a custom pattern of yyyy yy y, MM M MMM MMMM, dd d, HH H, hh h, tt t,
  /// mm m, ss s, f..fffffff / F..FFFFFFF (fractions, read and dropped), quoted literals and
  /// backslash escapes; every other pattern character must match itself. Unset fields take
  /// 0001-01-01 00:00:00. The text must be consumed completely; `def` on any failure (logged).
  /// The result's tm_wday and tm_yday are filled in; tm_isdst is 0.
  static std::tm StringToTime(std::string_view text, std::string_view format, const std::tm& def);

  // [Value to text]
  static std::string IntToString(int v);
  static std::string UIntToString(uint32_t v);
  static std::string Int16ToString(int16_t v);
  static std::string UInt16ToString(uint16_t v);
  static std::string Int64ToString(int64_t v);
  static std::string UInt64ToString(uint64_t v);
  /// Shortest text that reads back as the same float ("0.1", "1E+20").
  static std::string FloatToString(float v);
  static std::string DoubleToString(double v);

  /// Elements joined with ","; "" for an empty array.
  static std::string IntArrayToString(std::span<const int> values);
  static std::string UIntArrayToString(std::span<const uint32_t> values);
  static std::string Int16ArrayToString(std::span<const int16_t> values);
  static std::string UInt16ArrayToString(std::span<const uint16_t> values);
  static std::string Int64ArrayToString(std::span<const int64_t> values);
  static std::string ByteArrayToString(std::span<const uint8_t> values);
  static std::string SByteArrayToString(std::span<const int8_t> values);

  static std::string Vector3ToString(const engine::Vector3& v);
  /// "x,y,z,w".
  static std::string QuaternionToString(const engine::Quaternion& q);

  /// "1,234,567", "-1,234", "0".
  static std::string IntToMoneyString(int v);
  static std::string UIntToMoneyString(uint32_t v);

  /// "mm:ss.hh" with minutes clamped to 0..59; -1 gives "59:59.99". Other negative inputs show
  /// as zero; NaN or infinity logs and shows as zero.
  static std::string FloatToTimeString(float seconds);
  /// The same three values (minutes, seconds, hundredths) formatted with `format`.
  static std::string FloatToTimeString(float seconds, std::string_view format);
};
