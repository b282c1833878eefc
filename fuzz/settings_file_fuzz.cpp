// Feeds arbitrary bytes to the settings file reader: it must never crash, and whatever it
// accepts must survive a write and a second read unchanged. Inputs starting with 'P' are
// taken as a bare payload and given a valid header and checksum first, so the entry reader
// behind the checksum gets explored too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/SettingsFile.h"

namespace {
std::string WithHeader(std::string_view payload) {
  std::string out = "SRKV";
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(engine::kSettingsFormatVersion, 4);
  put(0, 4);
  put(payload.size(), 8);
  out.append(payload);
  uint32_t crc = engine::Crc32(std::string_view(out).substr(0, 8));
  crc = engine::Crc32(std::string_view(out).substr(12), crc);
  for (int i = 0; i < 4; ++i) out[8 + static_cast<size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string sealed;
  if (!input.empty() && input[0] == 'P') {
    sealed = WithHeader(input.substr(1));
    input = sealed;
  }
  engine::SettingsDecodeResult r = engine::DecodeSettingsFile(input);
  if (r.status != engine::SettingsDecodeStatus::Ok) return 0;
  const std::string once = engine::EncodeSettingsFile(r.values);
  engine::SettingsDecodeResult again = engine::DecodeSettingsFile(once);
  if (again.status != engine::SettingsDecodeStatus::Ok || engine::EncodeSettingsFile(again.values) != once)
    std::abort();
  return 0;
}
