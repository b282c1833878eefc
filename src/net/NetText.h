// NetText: the two text rules of the wire format.
//
// Requests carry text as a signed 16-bit length (UTF-8 byte count + 1) and the UTF-8 bytes with
// one closing 0 byte. Replies carry a signed 16-bit byte count and that many bytes, decoded as
// UTF-8 and cut before the first NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nettext {

/// The longest text a request can carry (the length field is a signed 16-bit count incl. the 0).
constexpr size_t kMaxRequestTextBytes = 32766;

/// How many bytes of `text` a length field can carry (all, or a cut at a character boundary).
size_t FieldBytes(std::string_view text);

/// Fills a request's length field and byte array from `text`. Text longer than the field can
/// state is cut at a character boundary (logged as a warning).
void ToRequestField(std::string_view text, int16_t& length, std::vector<uint8_t>& bytes);

/// Decodes received text bytes: cut before the first NUL; invalid UTF-8 sequences become U+FFFD.
std::string DecodeReceived(const uint8_t* data, size_t size);

/// The request-side field as text (bytes up to the first NUL, decoded as above).
std::string FromRequestField(const std::vector<uint8_t>& bytes);

}  // namespace nettext
