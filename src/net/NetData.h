// NetData: base of the records the client sends (requests) and of the packet header.
//
// A record lists its own fields in declaration order in Fields(walk), calling its base class's
// Fields first (the base-first rule); the walk writes, reads or sizes them by declared type:
//   void Fields(NetFieldWalk& w) override {
//     Base::Fields(w);
//     w.Field("m_SpId", m_SpId);
//     w.Array("m_RoleIdList", m_RoleIdList);          // no count of its own on the wire
//   }
// Primitive fields use the widths of ByteCount; arrays write their elements one after another
// (nothing when empty); NetData fields and elements are walked in place; any other field type
// logs "NetData: GetBytesByField Not support!!! type: ..." (or the SetBytes / size text) and is
// skipped. Reading checks bounds: a record whose fields run past the data fails as a whole
// (false, one log line) instead of reading beyond it. Arrays keep their length when read; a
// record whose array length follows from an earlier count field resizes the array in Fields
// while reading (see C2G_UploadPlayerStatus). Records are plain values; not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "net/ByteCount.h"

class NetData;

template <class T>
concept NetRecord = std::is_base_of_v<NetData, T>;

template <class T>
struct IsNetRecordPtr : std::false_type {};
template <NetRecord R>
struct IsNetRecordPtr<std::shared_ptr<R>> : std::true_type {
  using Record = R;
};

/// Walks a record's fields in one of three modes. Made by NetData; records only call Field/Array.
class NetFieldWalk {
 public:
  enum class Mode { Write, Read, Size };

  Mode mode() const { return m_Mode; }
  bool reading() const { return m_Mode == Mode::Read; }
  /// Bytes left to read (Read mode).
  size_t remaining() const { return m_Size - m_Offset; }
  bool failed() const { return m_Failed; }

  template <class T>
  void Field(const char* name, T& value);

  /// `fixedCount` is the element count used for the record type's fixed size (the protocol's
  /// NAME_SIZE constant); -1 when the type declares none.
  template <class T>
  void Array(const char* name, std::vector<T>& array, int fixedCount = -1);

 private:
  friend class NetData;
  NetFieldWalk(Mode mode) : m_Mode(mode) {}

  template <NetPrimitive T>
  void Primitive(T& value);
  void Record(NetData& record);
  bool Take(size_t n);  // read mode: n more bytes available? (sets failed otherwise)
  void Unsupported(const char* what, const std::type_info& type);

  Mode m_Mode;
  std::vector<uint8_t>* m_Out = nullptr;  // Write
  const uint8_t* m_In = nullptr;          // Read
  size_t m_Size = 0;
  size_t m_Offset = 0;
  int64_t m_Total = 0;  // Size
  bool m_Failed = false;
};

class NetData {
 public:
  NetData() = default;
  virtual ~NetData() = default;
  NetData(const NetData&) = default;
  NetData& operator=(const NetData&) = default;

  /// Lists the record's own fields in declaration order, after calling the base's Fields.
  virtual void Fields(NetFieldWalk& walk) = 0;

  /// The record as a new byte array.
  std::vector<uint8_t> GetBytes() const;
  /// Appends the record's bytes to `listByte`.
  void GetBytes(std::vector<uint8_t>& listByte) const;
  /// Fills the record from the start of `data` (`size` bytes). False when `data` is null
  /// ("NetData::SetBytes data is null!") or the fields run past the end (one log line; the
  /// fields read so far keep their new values, the caller drops the record).
  bool SetBytes(const uint8_t* data, size_t size);
  bool SetBytes(const std::vector<uint8_t>& data) {
    static const uint8_t kEmpty = 0;  // an empty array is data, not null
    return SetBytes(data.empty() ? &kEmpty : data.data(), data.size());
  }
  /// Fills the record from `data`, skipping the first `beginIndex` bytes ("data is null!" for
  /// null data).
  bool SetBytes(const uint8_t* data, size_t size, int beginIndex);
  /// Fills the record from a byte list and removes the bytes it consumed from its front.
  bool SetBytesFromList(std::vector<uint8_t>& listByte);
  /// Number of bytes the last successful SetBytes consumed.
  size_t lastReadSize() const { return m_LastReadSize; }

  /// The fixed byte size of a record type (cached per type). Arrays count their fixedCount
  /// elements; an array without one logs "Can't get byte count from Array!!! ..." and counts 0.
  template <NetRecord T>
  static int GetByteCount() {
    return GetByteCount(typeid(T), []() -> std::unique_ptr<NetData> { return std::make_unique<T>(); });
  }

 private:
  static int GetByteCount(const std::type_info& type, std::unique_ptr<NetData> (*make)());
  bool ReadFrom(const uint8_t* data, size_t size);

  size_t m_LastReadSize = 0;
};

// [Walk templates]

template <NetPrimitive T>
void NetFieldWalk::Primitive(T& value) {
  constexpr size_t n = sizeof(T);
  switch (m_Mode) {
    case Mode::Write: {
      const size_t at = m_Out->size();
      m_Out->resize(at + n);
      netbytes::PutLE<T>(m_Out->data() + at, value);
      break;
    }
    case Mode::Read:
      if (!Take(n)) return;
      value = netbytes::GetLE<T>(m_In + m_Offset);
      m_Offset += n;
      break;
    case Mode::Size:
      m_Total += static_cast<int64_t>(n);
      break;
  }
}

template <class T>
void NetFieldWalk::Field(const char* /*name*/, T& value) {
  if (m_Failed) return;
  if constexpr (NetPrimitive<T>) {
    Primitive(value);
  } else if constexpr (NetRecord<T>) {
    Record(value);
  } else if constexpr (IsNetRecordPtr<T>::value) {
    using R = typename IsNetRecordPtr<T>::Record;
    if (!value) {
      if (m_Mode == Mode::Write) {
        Unsupported("NetData: GetBytesByField Not support!!! type: ", typeid(R));
        return;
      }
      value = std::make_shared<R>();
    }
    Record(*value);
  } else {
    Unsupported(m_Mode == Mode::Write  ? "NetData: GetBytesByField Not support!!! type: "
                : m_Mode == Mode::Read ? "NetData: SetBytesByField Not support!!! type: "
                                       : "NetData: unkonw type to get byte. type: ",
                typeid(T));
  }
}

template <class T>
void NetFieldWalk::Array(const char* name, std::vector<T>& array, int fixedCount) {
  if (m_Failed) return;
  constexpr bool kPrimitive = NetPrimitive<T>;
  constexpr bool kRecords = IsNetRecordPtr<T>::value;
  if (m_Mode == Mode::Size) {
    if (fixedCount < 0) {
      Unsupported((std::string("Can't get byte count from Array!!! type: ") + name +
                   " Please define a var name: " + name + "_SIZE")
                      .c_str(),
                  typeid(void));
      return;
    }
    if constexpr (!kPrimitive && !kRecords) {
      Unsupported("Not support!!! type: ", typeid(T));
      return;
    } else {
      if (fixedCount == 0) {
        Unsupported(("NetData: unkonw type to get byte. type: " + NetTypeName(typeid(T)) +
                     " length: " + std::to_string(fixedCount))
                        .c_str(),
                    typeid(void));
        return;
      }
      if constexpr (kPrimitive) {
        m_Total += static_cast<int64_t>(fixedCount) * static_cast<int64_t>(sizeof(T));
      } else {
        m_Total += static_cast<int64_t>(fixedCount) *
                   NetData::GetByteCount<typename IsNetRecordPtr<T>::Record>();
      }
      return;
    }
  }
  if constexpr (kPrimitive) {
    if (m_Mode == Mode::Read && !Take(array.size() * sizeof(T))) return;
    for (auto& element : array) {
      T v = element;
      Primitive(v);
      element = v;
    }
  } else if constexpr (kRecords) {
    using R = typename IsNetRecordPtr<T>::Record;
    if (m_Mode == Mode::Write) {
      for (auto& element : array) {
        if (element) Record(*element);
      }
    } else {
      const size_t each = static_cast<size_t>(NetData::GetByteCount<R>());
      if (!Take(array.size() * each)) return;
      for (auto& element : array) {
        if (!element) element = std::make_shared<R>();
        // Each element is filled from its own slice of the fixed element size.
        if (!element->SetBytes(m_In + m_Offset, each)) {
          m_Failed = true;
          return;
        }
        m_Offset += each;
      }
    }
  } else {
    Unsupported(m_Mode == Mode::Write ? "NetData: GetBytesByArray Not support!!! type: "
                                      : "NetData: SetBytesByArray Not support!!! type: ",
                typeid(T));
  }
}
