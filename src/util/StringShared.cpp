/*
 * Parses hexadecimal, views text as bytes and back, and formats with logged failures. The caller
 * passes the log tag, so an error appears under the class that was called. The views share their
 * argument's memory and must not outlive it.
 */
#include "util/StringShared.h"

#include "engine/core/Log.h"
#include "util/Format.h"

namespace util::strings {

int HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
  return -1;
}

std::optional<std::vector<uint8_t>> HexPairsToBytes(std::string_view text, const char* tag, const char* what) {
  // Rounding down drops an odd last digit and keeps index 2 * i + 1 inside the text: 5 characters
  // give 2 bytes, read from indices 0 to 3.
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexDigitValue(static_cast<unsigned char>(text[2 * i]));
    const int lo = HexDigitValue(static_cast<unsigned char>(text[2 * i + 1]));
    if (hi < 0 || lo < 0) {
      engine::Debug::LogError(tag, std::string(what) + ": '" + std::string(text.substr(2 * i, 2)) +
                                       "' is not a hexadecimal byte (at " + std::to_string(2 * i) + ").");
      return std::nullopt;
    }
    // At most 15 * 16 + 15 = 255, so the cast loses nothing; "1F" gives 1 * 16 + 15 = 31.
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string_view TextOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string FormatOrLog(std::string_view format, std::span<const FormatArg> args, const char* tag) {
  std::string error;
  std::optional<std::string> out = TryFormatComposite(format, args, &error);
  if (!out) {
    engine::Debug::LogError(tag, error);
    return {};
  }
  return *out;
}

}  // namespace util::strings
