/*
 * Clears, tests, copies and compares byte buffers. The span overloads do the work, and the vector
 * pointer overloads settle null before passing on to them. Copies without indices shorten to the
 * smaller buffer, whereas the indexed copy checks its whole range first and on failure logs,
 * returns false and leaves the destination untouched.
 */
#include "util/BufferHelper.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {
constexpr const char* kTag = "BufferHelper";
}  // namespace

void BufferHelper::Clear(std::span<uint8_t> buffer, uint8_t value) { std::fill(buffer.begin(), buffer.end(), value); }

// An empty buffer counts as zero, and the pointer overload treats null the same way.
bool BufferHelper::IsZero(std::span<const uint8_t> buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; });
}

bool BufferHelper::IsZero(const std::vector<uint8_t>* buffer) { return !buffer || IsZero(std::span(*buffer)); }

// Returns true even when shortened: 8 bytes into a buffer of 5 copies 5. CopyPrefix reports the
// count.
bool BufferHelper::Copy(std::span<const uint8_t> src, std::span<uint8_t> dest) {
  const size_t n = std::min(src.size(), dest.size());
  // An empty span may hold a null pointer, which memmove must not be given even for zero bytes.
  if (n > 0) std::memmove(dest.data(), src.data(), n);
  return true;
}

size_t BufferHelper::CopyPrefix(std::span<const uint8_t> src, std::span<uint8_t> dest, bool clear) {
  // The fill covers all of dest before the copy, so bytes past the prefix end up zero. With
  // `clear` set, src must not overlap dest or it is wiped first.
  if (clear) std::fill(dest.begin(), dest.end(), uint8_t{0});
  const size_t n = std::min(src.size(), dest.size());
  if (n > 0) std::memmove(dest.data(), src.data(), n);
  return n;
}

bool BufferHelper::Copy(const std::vector<uint8_t>* src, std::vector<uint8_t>* dest) {
  if (!src || !dest) return false;
  return Copy(std::span<const uint8_t>(*src), std::span<uint8_t>(*dest));
}

bool BufferHelper::Copy(std::span<const uint8_t> src, int srcIndex, std::span<uint8_t> dest, int destIndex,
                        int length) {
  // An index equal to the size is refused too, even for a length of 0.
  if (srcIndex < 0 || static_cast<size_t>(srcIndex) >= src.size()) {
    engine::Debug::LogError(kTag, "srcIndex is overflow");
    return false;
  }
  if (destIndex < 0 || static_cast<size_t>(destIndex) >= dest.size()) {
    engine::Debug::LogError(kTag, "destIndex is overflow");
    return false;
  }
  if (length < 0) {
    engine::Debug::LogError(kTag, "length is negative");
    return false;
  }
  // Subtracting avoids the overflow that index plus length could cause, and cannot wrap because
  // the index is already below the size. With size 10 and index 7, a length of 4 fails against the
  // 3 bytes left.
  if (src.size() - static_cast<size_t>(srcIndex) < static_cast<size_t>(length)) {
    engine::Debug::LogError(kTag, "the length is bigger than srcBuffer copy");
    return false;
  }
  if (dest.size() - static_cast<size_t>(destIndex) < static_cast<size_t>(length)) {
    engine::Debug::LogError(kTag, "the length is bigger than destBuffer copy");
    return false;
  }
  // memmove: the source and destination may be the same buffer.
  if (length > 0) std::memmove(dest.data() + destIndex, src.data() + srcIndex, static_cast<size_t>(length));
  return true;
}

bool BufferHelper::Copy(const std::vector<uint8_t>* src, int srcIndex, std::vector<uint8_t>* dest, int destIndex,
                        int length) {
  if (!src || !dest) {
    engine::Debug::LogError(kTag, "Buffer is null");
    return false;
  }
  return Copy(std::span<const uint8_t>(*src), srcIndex, std::span<uint8_t>(*dest), destIndex, length);
}

bool BufferHelper::Equal(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // Sizes are compared first because std::equal reads as many bytes from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool BufferHelper::Equal(const std::vector<uint8_t>* a, const std::vector<uint8_t>* b) {
  // Two nulls are equal, but null and an empty vector are not.
  if (a == b) return true;
  if (!a || !b) return false;
  return Equal(std::span<const uint8_t>(*a), std::span<const uint8_t>(*b));
}
