// RawNetData: base of the records the client receives (replies), read field by field.
//
// A reply overrides SetBytes(data, start) and reads its fields in order through a cursor
// (SetBytesParam) and the Raw_SetBytes helpers, so counted lists and texts can be read. Unlike
// a plain cursor, ours checks bounds: a read past the end of `data` reads nothing, gives 0 and
// marks the cursor (and its RtVal) out of range; every later read through it reads nothing too.
// A reader returns kReadFailed when its cursor went out of range, and the caller drops the
// reply (NetMessageBuilder logs one line). The Raw_GetBytes helpers are the writing side
// (used by the development game service and the tests); they never write past `data` either.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/ByteCount.h"

class RawNetData {
 public:
  /// Returned by SetBytes when the fields ran past the received bytes.
  static constexpr int kReadFailed = -1;

  struct RtVal {
    int32_t mSize = 0;          // bytes consumed by the last read
    bool mOutOfRange = false;   // a read went past the end of the data (sticky)
  };

  /// A read cursor over a reply body.
  struct SetBytesParam {
    explicit SetBytesParam(int32_t start) : mOldStart(start), mStart(start) {}
    int32_t mOldStart;
    int32_t mStart;
    RtVal mRtVal;
    /// Advances mStart by the last read's size and zeroes it.
    void EndSetBytes() {
      mStart += mRtVal.mSize;
      mRtVal.mSize = 0;
    }
    int32_t GetTotalSize() const { return mStart - mOldStart; }
    bool pOutOfRange() const { return mRtVal.mOutOfRange; }
  };

  using Bytes = std::span<const uint8_t>;
  using OutBytes = std::span<uint8_t>;

  RawNetData() = default;
  virtual ~RawNetData() = default;

  /// The record's written size. The base logs "Must Be Override!!!!" and gives 0.
  virtual int GetSize() const;
  /// Writes the record at `start`; returns the bytes written (base: logs, 0).
  virtual int GetBytes(OutBytes data, int start) const;
  /// Reads the record from `start`; returns the bytes read or kReadFailed (base: logs, 0).
  virtual int SetBytes(Bytes data, int start);
  /// Allocates GetSize() bytes and writes the record into them.
  std::vector<uint8_t> GetBytes() const;

  // [Sizes]
  static int Raw_GetSize(uint8_t) { return 1; }
  static int Raw_GetSize(int32_t) { return 4; }
  static int Raw_GetSize(uint32_t) { return 4; }
  static int Raw_GetSize(int16_t) { return 2; }
  static int Raw_GetSize(uint16_t) { return 2; }
  static int Raw_GetSize(float) { return 4; }
  static int Raw_GetSize(double) { return 8; }
  static int Raw_GetSize(int64_t) { return 8; }
  static int Raw_GetSize(uint64_t) { return 8; }
  template <NetPrimitive T>
  static int Raw_GetSize(const std::vector<T>& array) {
    return static_cast<int>(array.size() * sizeof(T));
  }
  /// A reply text: 2 count bytes, the UTF-8 bytes and a closing 0.
  static int Raw_GetSize_Text(std::string_view text);

  // [Writing] value at `start`; returns the bytes written (0 when it does not fit).
  template <NetPrimitive T>
  static int Raw_GetBytes(OutBytes data, int start, T value) {
    if (!Fits(data.size(), start, sizeof(T))) return 0;
    netbytes::PutLE<T>(data.data() + start, value);
    return static_cast<int>(sizeof(T));
  }
  template <NetPrimitive T>
  static int Raw_GetBytes(OutBytes data, int start, const std::vector<T>& array) {
    if (!Fits(data.size(), start, array.size() * sizeof(T))) return 0;
    int written = 0;
    for (const T v : array) written += Raw_GetBytes<T>(data, start + written, v);
    return written;
  }
  /// Writes a reply text (count = UTF-8 bytes + 1, then the bytes and a 0).
  static int Raw_GetBytes_Text(OutBytes data, int start, std::string_view text);

  // [Reading at an offset] one value at `start`; size.mSize = its width (0 when out of range).
  static uint8_t Raw_SetBytes_Byte(Bytes data, int start, RtVal& size) { return ReadAt<uint8_t>(data, start, size); }
  static int32_t Raw_SetBytes_Int(Bytes data, int start, RtVal& size) { return ReadAt<int32_t>(data, start, size); }
  static uint32_t Raw_SetBytes_UInt(Bytes data, int start, RtVal& size) { return ReadAt<uint32_t>(data, start, size); }
  static int16_t Raw_SetBytes_Short(Bytes data, int start, RtVal& size) { return ReadAt<int16_t>(data, start, size); }
  static uint16_t Raw_SetBytes_UShort(Bytes data, int start, RtVal& size) { return ReadAt<uint16_t>(data, start, size); }
  static float Raw_SetBytes_Float(Bytes data, int start, RtVal& size) { return ReadAt<float>(data, start, size); }
  static double Raw_SetBytes_Double(Bytes data, int start, RtVal& size) { return ReadAt<double>(data, start, size); }
  static char16_t Raw_SetBytes_Char(Bytes data, int start, RtVal& size) { return ReadAt<char16_t>(data, start, size); }
  static int64_t Raw_SetBytes_Int64(Bytes data, int start, RtVal& size) { return ReadAt<int64_t>(data, start, size); }
  static uint64_t Raw_SetBytes_UInt64(Bytes data, int start, RtVal& size) { return ReadAt<uint64_t>(data, start, size); }
  /// Fills `array` (its length decides the count); size.mSize = count × width.
  template <NetPrimitive T>
  static void Raw_SetBytes(Bytes data, int start, RtVal& size, std::vector<T>& array) {
    size.mSize = 0;
    if (size.mOutOfRange || !Fits(data.size(), start, array.size() * sizeof(T))) {
      size.mOutOfRange = true;
      return;
    }
    for (size_t i = 0; i < array.size(); ++i) {
      array[i] = netbytes::GetLE<T>(data.data() + start + i * sizeof(T));
    }
    size.mSize = static_cast<int32_t>(array.size() * sizeof(T));
  }

  // [Reading through a cursor] reads at the cursor and advances it by the width.
  static uint8_t Raw_SetBytes_Byte(Bytes data, SetBytesParam& c) { return ReadCursor<uint8_t>(data, c); }
  static int32_t Raw_SetBytes_Int(Bytes data, SetBytesParam& c) { return ReadCursor<int32_t>(data, c); }
  static uint32_t Raw_SetBytes_UInt(Bytes data, SetBytesParam& c) { return ReadCursor<uint32_t>(data, c); }
  static int16_t Raw_SetBytes_Short(Bytes data, SetBytesParam& c) { return ReadCursor<int16_t>(data, c); }
  static uint16_t Raw_SetBytes_UShort(Bytes data, SetBytesParam& c) { return ReadCursor<uint16_t>(data, c); }
  static float Raw_SetBytes_Float(Bytes data, SetBytesParam& c) { return ReadCursor<float>(data, c); }
  static double Raw_SetBytes_Double(Bytes data, SetBytesParam& c) { return ReadCursor<double>(data, c); }
  static char16_t Raw_SetBytes_Char(Bytes data, SetBytesParam& c) { return ReadCursor<char16_t>(data, c); }
  static int64_t Raw_SetBytes_Int64(Bytes data, SetBytesParam& c) { return ReadCursor<int64_t>(data, c); }
  static uint64_t Raw_SetBytes_UInt64(Bytes data, SetBytesParam& c) { return ReadCursor<uint64_t>(data, c); }
  /// Reads the array's elements through the cursor (an empty array reads nothing).
  template <NetPrimitive T>
  static void Raw_SetBytes(Bytes data, SetBytesParam& c, std::vector<T>& array) {
    Raw_SetBytes(data, c.mStart, c.mRtVal, array);
    c.EndSetBytes();
  }
  /// Reads a nested record at the cursor and advances the cursor by what it read.
  static void Raw_SetBytes(RawNetData& nested, Bytes data, SetBytesParam& c);
  /// Reads a reply text: a signed 16-bit count, then (when positive) that many bytes decoded as
  /// UTF-8 and cut before the first NUL. A count of 0 or less leaves `text` unchanged.
  static void Raw_SetBytes_Text(Bytes data, SetBytesParam& c, std::string& text);

 protected:
  /// Whether GetSize() bytes fit in `data` from `start` (a writer's first check).
  bool FitsAt(OutBytes data, int start) const {
    return start >= 0 && static_cast<size_t>(start) + static_cast<size_t>(GetSize()) <= data.size();
  }

 private:
  static bool Fits(size_t dataSize, int start, size_t n) {
    return start >= 0 && static_cast<size_t>(start) <= dataSize && n <= dataSize - static_cast<size_t>(start);
  }
  template <NetPrimitive T>
  static T ReadAt(Bytes data, int start, RtVal& size) {
    size.mSize = 0;
    if (size.mOutOfRange || !Fits(data.size(), start, sizeof(T))) {
      size.mOutOfRange = true;
      return T{};
    }
    size.mSize = static_cast<int32_t>(sizeof(T));
    return netbytes::GetLE<T>(data.data() + start);
  }
  template <NetPrimitive T>
  static T ReadCursor(Bytes data, SetBytesParam& c) {
    T v = ReadAt<T>(data, c.mStart, c.mRtVal);
    c.EndSetBytes();
    return v;
  }
};
