// Feeds arbitrary bytes to the composite formatter, the escape decoder, the text-to-value
// readers and the UTF-8/UTF-16 converter. Besides "no crash, no sanitizer report" it checks:
//   - unescaping keeps UTF-8 well-formed and leaves backslash-free text alone;
//   - formatting well-formed UTF-8 yields well-formed UTF-8;
//   - numbers written by the value-to-text helpers read back to the same value;
//   - UTF-16 conversion round-trips well-formed UTF-8 and agrees with the unit count.
// The first byte picks the mode; the rest is the text (a NUL byte splits two texts).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "util/ConvertHelper.h"
#include "util/Format.h"
#include "util/StringEx.h"
#include "util/Utf16.h"

using namespace util;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class T>
T Load(std::string_view s) {
  T v{};
  if (!s.empty()) std::memcpy(&v, s.data(), std::min(sizeof v, s.size()));
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetSink([](const engine::LogLine&) {});  // failures are expected; keep quiet
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t nul = text.find('\0');
  const std::string_view first = text.substr(0, nul);
  const std::string_view second = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
  switch (data[0] % 6) {
    case 0: {  // composite formats over every kind of argument
      const FormatArg args[] = {int64_t{-1234567}, 3.14159, 0.1f, "\xE4\xB8\xAD", 0, -0.0, 1e300};
      const std::optional<std::string> out = TryFormatComposite(text, args);
      if (out && IsValidUtf8(text)) Check(IsValidUtf8(*out));
      break;
    }
    case 1: {  // one value against an arbitrary format
      const double d = Load<double>(second);
      const int64_t i = Load<int64_t>(second);
      for (const FormatArg& arg : {FormatArg(d), FormatArg(i), FormatArg(static_cast<float>(d))}) {
        const std::optional<std::string> out = TryFormatValue(arg, first);
        if (out && IsValidUtf8(first)) Check(IsValidUtf8(*out));
      }
      break;
    }
    case 2: {  // escape decoding
      const std::optional<std::string> out = TryRegexUnescape(text);
      if (out && IsValidUtf8(text)) Check(IsValidUtf8(*out));
      if (text.find('\\') == std::string_view::npos) Check(out && *out == text);
      if (!out) Check(RegexUnescape(text) == text);  // a bad escape keeps the text as it is
      break;
    }
    case 3: {  // text readers never fail loudly, and written numbers read back
      ConvertHelper::StringToInt(text, 1);
      ConvertHelper::StringToUInt(text, 1);
      ConvertHelper::StringToByte(text, 1);
      ConvertHelper::StringToSByte(text, 1);
      ConvertHelper::StringToFloat(text, 1);
      ConvertHelper::StringToBool(text, true);
      ConvertHelper::StringToIntArray(text, 0, ",;");
      ConvertHelper::StringToVector3(text);
      ConvertHelper::StringToQuaternion(text);
      ConvertHelper::StringToColorByteOrHex(text);
      ConvertHelper::StringToColor(text);
      StringEx::HexNumberToByte(text);
      const int64_t i = Load<int64_t>(text);
      Check(ConvertHelper::StringToInt64(ConvertHelper::Int64ToString(i)) == i);
      Check(ConvertHelper::StringToInt("0x" + FormatValue(static_cast<int>(i), "X"), 0) == static_cast<int>(i));
      const double d = Load<double>(text);
      if (std::isfinite(d)) {
        Check(ConvertHelper::StringToDouble(ConvertHelper::DoubleToString(d), 0) == d);
        const float f = static_cast<float>(d);
        if (std::isfinite(f)) Check(ConvertHelper::StringToFloat(ConvertHelper::FloatToString(f), 0) == f);
      }
      ConvertHelper::FloatToTimeString(static_cast<float>(d));
      break;
    }
    case 4: {  // date-time patterns
      const std::tm def{};
      const std::tm t = ConvertHelper::StringToTime(first, second, def);
      Check(t.tm_mon >= 0 && t.tm_mon <= 11 && t.tm_mday >= 0 && t.tm_mday <= 31);
      break;
    }
    case 5: {  // UTF-8 and UTF-16
      const std::u16string units = ToUtf16(text);
      Check(units.size() == Utf16Length(text));
      if (IsValidUtf8(text)) Check(FromUtf16(units) == text);
      Check(IsValidUtf8(FromUtf16(units)));
      const std::string_view prefix = Utf16Prefix(text, units.size() / 2);
      Check(Utf16Length(prefix) <= units.size() / 2);
      Check(StringEx::LimitString(text, static_cast<int>(text.size() % 17)).size() <= text.size());
      break;
    }
  }
  return 0;
}
