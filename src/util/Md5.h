// Md5: the MD5 message digest (RFC 1321), our own so every build has it (the browser build has
// no crypto library). Feed bytes in any number of pieces, then take the 16-byte digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  Md5();
  void Update(std::span<const uint8_t> bytes);
  /// The digest of everything fed so far; the object starts over afterwards.
  Digest Final();
  /// The digest of one piece of bytes.
  static Digest Of(std::span<const uint8_t> bytes);

 private:
  void Reset();
  void Block(const uint8_t* block);

  std::array<uint32_t, 4> m_State{};
  std::array<uint8_t, 64> m_Buffer{};
  uint64_t m_Length = 0;  // bytes fed so far
};
