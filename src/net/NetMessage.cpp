#include "net/NetMessage.h"

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Debug;

namespace {

std::atomic<int> s_ScrambleByte{-1};  // -1: not read yet

[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("NetMessage.scramble", [] { s_ScrambleByte.store(-1); });
  return true;
}();

}  // namespace

uint8_t NetMessage::ScrambleByte() {
  int v = s_ScrambleByte.load(std::memory_order_acquire);
  if (v >= 0) return static_cast<uint8_t>(v);
  int64_t setting = kDefaultScrambleByte;
  if (engine::BuildSettings::Current()) {
    setting = engine::BuildSettings::Int("net.scramble_byte", kDefaultScrambleByte);
    if (setting < 0 || setting > 255) {
      Debug::LogError("NetMessage", "net.scramble_byte must be 0..255, got " + std::to_string(setting) +
                                        "; using " + std::to_string(kDefaultScrambleByte));
      setting = kDefaultScrambleByte;
    }
    s_ScrambleByte.store(static_cast<int>(setting), std::memory_order_release);
  }
  // Without settings the default is used and the setting is read again next time.
  return static_cast<uint8_t>(setting);
}

void NetMessage::SetScrambleByte(int value) {
  s_ScrambleByte.store(value & 0xFF, std::memory_order_release);
}

namespace {
/// One period of the position mask for `evenByte`, built once per thread and byte value.
const uint8_t* MaskPeriod(uint8_t evenByte) {
  thread_local uint8_t mask[256];
  thread_local int builtFor = -1;
  if (builtFor != evenByte) {
    for (size_t p = 0; p < sizeof mask; ++p) mask[p] = (p & 1) ? static_cast<uint8_t>(p) : evenByte;
    builtFor = evenByte;
  }
  return mask;
}
}  // namespace

void NetMessage::Scramble(uint8_t* data, size_t size, uint8_t evenByte) {
  // The mask repeats every 256 positions: XOR block by block with one period of it (a loop the
  // compiler vectorises).
  const uint8_t* mask = MaskPeriod(evenByte);
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time by hand: builds without the vectoriser's full cost model (-O2)
  // would otherwise XOR byte by byte.
  for (; at + 16 <= size; at += 16) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + (at & 255)));
    __m128i* p = reinterpret_cast<__m128i*>(data + at);
    _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), m));
  }
#endif
  for (; at + 256 <= size; at += 256) {
    for (size_t j = 0; j < 256; ++j) data[at + j] ^= mask[j];
  }
  for (; at < size; ++at) data[at] ^= mask[at & 255];
}

bool NetMessage::Encode() {
  if (!mBackData || mEncrypt) return false;
  Scramble(mBackData->data(), mBackData->size(), ScrambleByte());
  mEncrypt = true;
  return true;
}

bool NetMessage::Decode() {
  if (!mBackData || !mEncrypt) return false;
  Scramble(mBackData->data(), mBackData->size(), ScrambleByte());
  mEncrypt = false;
  return true;
}

std::vector<uint8_t> NetMessage::PackMessage() {
  const int total = pTotalMessageSize();
  const auto t = static_cast<uint32_t>(total);
  Encode();
  // One allocation, filled by copies (no zero-fill first).
  std::vector<uint8_t> frame;
  frame.reserve(static_cast<size_t>(total));
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<uint8_t>(t >> shift));
  if (mBackData) frame.insert(frame.end(), mBackData->begin(), mBackData->end());
  return frame;
}

std::optional<int32_t> NetMessage::PeekTotalSize(const uint8_t* data, int beginIndex, int maxSize) {
  if (!data || beginIndex < 0 || maxSize < HEAD_SIZE ||
      static_cast<int64_t>(maxSize) - beginIndex < HEAD_SIZE) {
    return std::nullopt;
  }
  const uint8_t* p = data + beginIndex;
  const uint32_t raw = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  return static_cast<int32_t>(raw);
}

std::shared_ptr<NetMessage> NetMessage::UnPackMessage(const uint8_t* data, size_t dataSize,
                                                      int beginIndex, int maxSize) {
  if (beginIndex < 0 || maxSize < HEAD_SIZE) return nullptr;
  if (!data || dataSize < static_cast<size_t>(maxSize)) {
    Debug::LogError("NetMessage", "Can't Unpack because overflow.");
    return nullptr;
  }
  const auto total = PeekTotalSize(data, beginIndex, maxSize);
  if (!total) return nullptr;
  if (*total <= 0) {
    Debug::LogError("NetMessage", "totalDataSize <= 0 , totalDataSize=" + std::to_string(*total));
    return nullptr;
  }
  // 64-bit arithmetic: a length near 2^31 must not wrap into "complete".
  if (static_cast<int64_t>(maxSize) < static_cast<int64_t>(beginIndex) + *total) return nullptr;
  auto msg = std::make_shared<NetMessage>();
  if (*total > HEAD_SIZE) {
    const uint8_t* body = data + beginIndex + HEAD_SIZE;
    msg->mBackData.emplace(body, body + (*total - HEAD_SIZE));
    msg->mEncrypt = true;
    msg->Decode();
  }
  return msg;
}
