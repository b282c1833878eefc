/*
 * Turns text into the counted, zero-terminated form that requests carry, and turns received bytes
 * back into valid UTF-8. FieldBytes picks the cut that ToRequestField applies; both decoding
 * functions end in DecodeReceived, which tests the bytes with ValidSequence.
 */
#include "net/NetText.h"

#include "engine/core/Log.h"

namespace nettext {
namespace {

// Length of the valid UTF-8 sequence at data[i], or 0 when it is not one.
size_t ValidSequence(const uint8_t* data, size_t size, size_t i) {
  const uint8_t c = data[i];
  if (c < 0x80) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > size) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((data[i + k] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (data[i + k] & 0x3F);
  }
  // Refuses overlong forms, so C0 80 cannot pass as a NUL.
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

size_t FieldBytes(std::string_view text) {
  size_t n = text.size();
  if (n > kMaxRequestTextBytes) {
    // If a three-byte character fills bytes 32764 to 32766, the loop steps back to 32764 and drops
    // it whole.
    n = kMaxRequestTextBytes;
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;  // keep whole characters
  }
  return n;
}

void ToRequestField(std::string_view text, int16_t& length, std::vector<uint8_t>& bytes) {
  const size_t n = FieldBytes(text);
  if (n < text.size()) engine::Debug::LogWarning("NetData", "text field cut to " + std::to_string(n) + " bytes");
  bytes.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  bytes.push_back(0);
  // At most 32766 + 1 = 32767, the int16_t maximum; empty text gives 1.
  length = static_cast<int16_t>(bytes.size());
}

std::string DecodeReceived(const uint8_t* data, size_t size) {
  std::string out;
  if (!data) return out;
  out.reserve(size);
  size_t i = 0;
  while (i < size && data[i] != 0) {
    const size_t n = ValidSequence(data, size, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skips a single byte, so a good character right after a broken one survives: E2 82 41
      // becomes two U+FFFD and an A.
      ++i;
      continue;
    }
    // A NUL cannot sit inside a valid multi-byte sequence, so copying it whole is safe.
    out.append(reinterpret_cast<const char*>(data + i), n);
    i += n;
  }
  return out;
}

std::string FromRequestField(const std::vector<uint8_t>& bytes) {
  return DecodeReceived(bytes.data(), bytes.size());
}

}  // namespace nettext
