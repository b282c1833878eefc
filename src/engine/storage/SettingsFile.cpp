/*
 * Turns a map of settings into one checksummed byte string and back. Encoding builds the payload
 * first, because the header carries its length, and patches the checksum in last. Decoding checks
 * size, mark, checksum, version and length before it reads an entry, then takes the entries
 * through the bounds-checked Reader. A failure returns a fresh result with a reason, so a partly
 * filled map does not reach the caller.
 */
#include "engine/storage/SettingsFile.h"

#include <array>
#include <cstring>

#include "engine/core/Compat.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'S', 'R', 'K', 'V'};
constexpr size_t kHeaderBytes = 20;
constexpr uint8_t kTypeInt = 1;
constexpr uint8_t kTypeFloat = 2;
constexpr uint8_t kTypeString = 3;

// Each entry is one byte value after eight shift steps, low bit first, so Crc32 needs one lookup
// per byte. Entry 128 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// Shifting makes the result independent of the host's byte order: 0x01020304 is written as 04 03
// 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void PutBytes(std::string& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}
void SetU32At(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

// The cast to uint8_t keeps a negative char from sign-extending over the higher bytes. The caller
// makes sure that n bytes exist at `at`, with n at most 8.
uint64_t GetLE(std::string_view b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t(static_cast<uint8_t>(b[at + static_cast<size_t>(i)])) << (8 * i);
  return v;
}

// Reads from a bounded view; every read checks what is left first.
class Reader {
 public:
  explicit Reader(std::string_view b) : m_B(b) {}
  bool U8(uint8_t& v) {
    if (m_B.size() - m_At < 1) return false;
    v = static_cast<uint8_t>(m_B[m_At++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (m_B.size() - m_At < 4) return false;
    v = static_cast<uint32_t>(GetLE(m_B, m_At, 4));
    m_At += 4;
    return true;
  }
  bool Bytes(std::string& v) {
    uint32_t n = 0;
    // The length is compared with what is left instead of being added to m_At. m_At never passes
    // the size, so the subtraction can not wrap, however large a damaged length is.
    if (!U32(n) || m_B.size() - m_At < n) return false;
    v.assign(m_B.data() + m_At, n);
    m_At += n;
    return true;
  }
  bool AtEnd() const { return m_At == m_B.size(); }
  size_t left() const { return m_B.size() - m_At; }

 private:
  std::string_view m_B;
  size_t m_At = 0;
};

SettingsDecodeResult Fail(std::string reason) {
  SettingsDecodeResult r;
  r.status = SettingsDecodeStatus::Corrupt;
  r.reason = std::move(reason);
  return r;
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  // Undoes the inversion of the previous return, so Crc32(b, Crc32(a)) equals the checksum of a
  // followed by b.
  crc = ~crc;
  for (char ch : bytes) crc = kCrcTable[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

// An int under the key "ab" takes 1 + 4 + 2 + 4 = 11 bytes, so a store with only that entry
// encodes to 20 + 4 + 11 = 35 bytes.
std::string EncodeSettingsFile(const SettingsMap& values, uint32_t version) {
  std::string payload;
  PutU32(payload, static_cast<uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
      PutU8(payload, kTypeInt);
      PutBytes(payload, key);
      PutU32(payload, static_cast<uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      PutU8(payload, kTypeFloat);
      PutBytes(payload, key);
      // The bit pattern is stored, not a converted number, so negative zero and fractions come
      // back exactly.
      PutU32(payload, engine::BitCast<uint32_t>(*f));
    } else {
      PutU8(payload, kTypeString);
      PutBytes(payload, key);
      PutBytes(payload, std::get<std::string>(value));
    }
  }
  std::string out;
  out.reserve(kHeaderBytes + payload.size());
  out.append(kMagic, 4);
  PutU32(out, version);
  PutU32(out, 0);  // checksum, filled below
  PutU64(out, payload.size());
  out += payload;
  // The two chained runs step over the checksum's own bytes, 8 to 11. DecodeSettingsFile has to
  // skip the same range.
  uint32_t crc = Crc32(std::string_view(out).substr(0, 8));
  crc = Crc32(std::string_view(out).substr(12), crc);
  SetU32At(out, 8, crc);
  return out;
}

SettingsDecodeResult DecodeSettingsFile(std::string_view bytes) {
  if (bytes.empty()) return Fail("the file is empty");
  if (bytes.size() < kHeaderBytes) return Fail("the file is shorter than its header");
  if (std::memcmp(bytes.data(), kMagic, 4) != 0) return Fail("the file does not start with the settings mark");
  uint32_t version = static_cast<uint32_t>(GetLE(bytes, 4, 4));
  uint32_t stored = static_cast<uint32_t>(GetLE(bytes, 8, 4));
  uint32_t crc = Crc32(bytes.substr(0, 8));
  crc = Crc32(bytes.substr(12), crc);
  // Comes before the version checks, so a damaged version number is reported as damage and not as
  // a newer file.
  if (crc != stored) return Fail("checksum mismatch (the file is truncated or damaged)");
  if (version == 0) return Fail("format version 0 is not valid");
  if (version > kSettingsFormatVersion) {
    SettingsDecodeResult r;
    r.status = SettingsDecodeStatus::NewerVersion;
    r.version = version;
    r.reason = "written by a newer format version " + std::to_string(version);
    return r;
  }
  uint64_t length = GetLE(bytes, 12, 8);
  if (length != bytes.size() - kHeaderBytes) return Fail("payload length does not match the file size");

  Reader in(bytes.substr(kHeaderBytes));
  uint32_t count = 0;
  if (!in.U32(count)) return Fail("entry count missing");
  // Each entry takes at least 9 bytes, so a count beyond that is damage, not a big store.
  if (count > in.left() / 9) return Fail("entry count larger than the file can hold");
  SettingsDecodeResult r;
  r.status = SettingsDecodeStatus::Ok;
  r.version = version;
  for (uint32_t n = 0; n < count; ++n) {
    uint8_t type = 0;
    std::string key;
    if (!in.U8(type) || !in.Bytes(key)) return Fail("entry " + std::to_string(n) + " is cut short");
    SettingsValue value;
    if (type == kTypeInt || type == kTypeFloat) {
      uint32_t raw = 0;
      if (!in.U32(raw)) return Fail("entry " + std::to_string(n) + " is cut short");
      if (type == kTypeInt) {
        value = static_cast<int32_t>(raw);
      } else {
        value = engine::BitCast<float>(raw);
      }
    } else if (type == kTypeString) {
      std::string s;
      if (!in.Bytes(s)) return Fail("entry " + std::to_string(n) + " is cut short");
      value = std::move(s);
    } else {
      return Fail("entry " + std::to_string(n) + " has unknown type " + std::to_string(type));
    }
    // emplace refuses a key that is already present. The encoder walks a map and can not write a
    // key twice, so a repeat means damage.
    if (!r.values.emplace(std::move(key), std::move(value)).second) {
      return Fail("entry " + std::to_string(n) + " repeats a key");
    }
  }
  // Without this, an entry count that is too small would silently drop the remaining entries.
  if (!in.AtEnd()) return Fail("bytes left after the last entry");
  return r;
}

}  // namespace engine
