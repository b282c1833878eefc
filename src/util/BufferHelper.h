// BufferHelper: byte-buffer fills, tests and bounds-checked copies (the connection manager's
// receive and send buffers).
//
// Where the caller may hold "no buffer", the pointer forms take null and treat it as the contract
// of each operation says; the span forms are for buffers that always exist. Copies never write
// outside either buffer: a bad index or length logs (tag "BufferHelper") and copies nothing.
// Main thread or any one thread per buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class BufferHelper {
 public:
  /// Fills the buffer with `value`.
  static void Clear(std::span<uint8_t> buffer, uint8_t value = 0);
  /// True when every byte is zero (an empty buffer is all zero).
  static bool IsZero(std::span<const uint8_t> buffer);
  /// True for no buffer or all zero.
  static bool IsZero(const std::vector<uint8_t>* buffer);

  /// Copies min(lengths) bytes from the start; returns true.
  static bool Copy(std::span<const uint8_t> src, std::span<uint8_t> dest);
  /// As above; false when either buffer is null.
  static bool Copy(const std::vector<uint8_t>* src, std::vector<uint8_t>* dest);
  /// Zeroes `dest` first when `clear`, then copies as many bytes of `src` as fit from the start;
  /// returns how many were copied. The text helpers write strings into fixed fields with it.
  static size_t CopyPrefix(std::span<const uint8_t> src, std::span<uint8_t> dest, bool clear);

  /// Copies `length` bytes from src[srcIndex] to dest[destIndex]. Checks in this order, logging
  /// the first failure and returning false: "srcIndex is overflow" (srcIndex outside the source,
  /// negative included), "destIndex is overflow", "length is negative", "the length is bigger
  /// than srcBuffer copy", "the length is bigger than destBuffer copy".
  static bool Copy(std::span<const uint8_t> src, int srcIndex, std::span<uint8_t> dest, int destIndex, int length);
  /// As above, first logging "Buffer is null" and returning false for a null buffer.
  static bool Copy(const std::vector<uint8_t>* src, int srcIndex, std::vector<uint8_t>* dest, int destIndex,
                   int length);

  /// Equal length and bytes.
  static bool Equal(std::span<const uint8_t> a, std::span<const uint8_t> b);
  /// True for the same buffer (two nulls included) or equal length and bytes; false when only
  /// one is null.
  static bool Equal(const std::vector<uint8_t>* a, const std::vector<uint8_t>* b);
};
