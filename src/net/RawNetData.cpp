/*
 * Supplies the base record's fallback methods and the helpers for texts and nested records. The
 * text writer checks for room before it writes; the readers share the caller's cursor, whose
 * out-of-range mark makes later reads do nothing.
 */
#include "net/RawNetData.h"

#include "engine/core/Log.h"
#include "net/NetText.h"

using engine::Debug;

int RawNetData::GetSize() const {
  Debug::LogError("RawNetData", "Must Be Override!!!!");
  return 0;
}

int RawNetData::GetBytes(OutBytes /*data*/, int /*start*/) const {
  Debug::LogError("RawNetData", "Must Be Override!!!!");
  return 0;
}

int RawNetData::SetBytes(Bytes /*data*/, int /*start*/) {
  Debug::LogError("RawNetData", "Must Be Override!!!!");
  return 0;
}

std::vector<uint8_t> RawNetData::GetBytes() const {
  const int size = GetSize();
  // A size of 0 or less gives an empty vector; bytes the record does not write stay 0.
  std::vector<uint8_t> out(size > 0 ? static_cast<size_t>(size) : 0);
  GetBytes(OutBytes(out), 0);
  return out;
}

int RawNetData::Raw_GetSize_Text(std::string_view text) {
  return 2 + static_cast<int>(nettext::FieldBytes(text)) + 1;
}

int RawNetData::Raw_GetBytes_Text(OutBytes data, int start, std::string_view text) {
  int16_t length = 0;
  std::vector<uint8_t> bytes;
  nettext::ToRequestField(text, length, bytes);
  // Checks count and text together, so a count is never written without its bytes.
  if (!Fits(data.size(), start, 2 + bytes.size())) return 0;
  int written = Raw_GetBytes<int16_t>(data, start, length);
  written += Raw_GetBytes(data, start + written, bytes);
  return written;
}

void RawNetData::Raw_SetBytes(RawNetData& nested, Bytes data, SetBytesParam& c) {
  if (c.mRtVal.mOutOfRange) return;
  // The nested record returns just a number, so its failure has to be copied onto the outer
  // cursor.
  const int read = nested.SetBytes(data, c.mStart);
  if (read < 0) {
    c.mRtVal.mOutOfRange = true;
    return;
  }
  c.mStart += read;
}

void RawNetData::Raw_SetBytes_Text(Bytes data, SetBytesParam& c, std::string& text) {
  const int16_t count = Raw_SetBytes_Short(data, c);
  if (count <= 0 || c.pOutOfRange()) return;
  const auto n = static_cast<size_t>(count);
  if (!Fits(data.size(), c.mStart, n)) {
    c.mRtVal.mOutOfRange = true;
    return;
  }
  text = nettext::DecodeReceived(data.data() + c.mStart, n);
  // Advances by the full count even when a NUL cut the text short, which keeps the next field
  // aligned.
  c.mStart += count;
}
