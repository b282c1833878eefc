// SettingsFile: the on-disk form of the stored settings, and its checks.
//
// Layout (all numbers little-endian):
//   0   4  magic "SRKV"
//   4   4  format version (kSettingsFormatVersion)
//   8   4  CRC-32 of bytes [0, 8) followed by bytes [12, end)
//   12  8  payload length in bytes
//   20  .. payload: entry count (u32), then per entry
//          type (u8: 1 int, 2 float, 3 string), key length (u32), key bytes,
//          value (int: i32; float: IEEE-754 binary32 bits; string: length u32 + bytes)
// Magic, version and checksum keep their places in every later version, so a file written by a
// newer game can be told apart from a damaged one. Keys and values are raw bytes: anything
// (quotes, '=', line breaks, NUL, UTF-8) round-trips.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

inline constexpr uint32_t kSettingsFormatVersion = 1;
/// Files (and encoded stores) above this size are refused.
inline constexpr size_t kSettingsMaxFileBytes = 64u << 20;

/// One stored value: a 32-bit integer, a 32-bit float or a byte string.
using SettingsValue = std::variant<int32_t, float, std::string>;
using SettingsMap = std::map<std::string, SettingsValue>;

enum class SettingsDecodeStatus { Ok, Corrupt, NewerVersion };

struct SettingsDecodeResult {
  SettingsDecodeStatus status = SettingsDecodeStatus::Corrupt;
  SettingsMap values;    ///< filled only when status is Ok
  uint32_t version = 0;  ///< the file's version when it could be read
  std::string reason;    ///< what is wrong, for the log (empty when Ok)
};

/// Encodes a whole store as file bytes. `version` is for tests that fake other versions.
std::string EncodeSettingsFile(const SettingsMap& values, uint32_t version = kSettingsFormatVersion);
/// Decodes file bytes; never throws, never reads past `bytes`.
SettingsDecodeResult DecodeSettingsFile(std::string_view bytes);
/// CRC-32 (IEEE 802.3 polynomial), continuing from `crc` (0 to start).
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace engine
