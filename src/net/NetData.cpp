/*
 * Writes, reads and sizes records by running their virtual Fields over a NetFieldWalk set to one
 * mode. Reading goes through ReadFrom, which turns the walk's failed flag into a false result and
 * sets m_LastReadSize, the count SetBytesFromList then erases. Fixed sizes are worked out from a
 * sample record and cached per type in a map guarded by a mutex.
 */
#include "net/NetData.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Debug;

std::string NetTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  // The demangler allocates with malloc, so free releases the buffer; name already holds a copy,
  // and freeing null does nothing.
  std::free(demangled);
  return name;
}

void ByteCount::LogNotValue(const std::type_info& type) {
  Debug::LogError("ByteCount", "ByteCount.Get must be a value type! CurType: " + NetTypeName(type));
}

// [SECTION] Walk

bool NetFieldWalk::Take(size_t n) {
  if (m_Failed) return false;
  // m_Offset never exceeds m_Size, so this subtraction cannot wrap, while m_Offset + n could. With
  // 10 bytes and offset 8, n = 2 passes and n = 3 fails.
  if (n > m_Size - m_Offset) {
    m_Failed = true;
    return false;
  }
  return true;
}

void NetFieldWalk::Record(NetData& record) {
  record.Fields(*this);
}

void NetFieldWalk::Unsupported(const char* what, const std::type_info& type) {
  std::string text = what;
  // void stands for "no type": Array passes it when its text is already complete.
  if (type != typeid(void)) text += NetTypeName(type);
  Debug::LogError("NetData", text);
}

// [SECTION] NetData

std::vector<uint8_t> NetData::GetBytes() const {
  std::vector<uint8_t> out;
  GetBytes(out);
  return out;
}

void NetData::GetBytes(std::vector<uint8_t>& listByte) const {
  NetFieldWalk walk(NetFieldWalk::Mode::Write);
  walk.m_Out = &listByte;
  // Writing does not change the record; the walk takes fields by reference for all three modes.
  const_cast<NetData*>(this)->Fields(walk);
}

bool NetData::ReadFrom(const uint8_t* data, size_t size) {
  NetFieldWalk walk(NetFieldWalk::Mode::Read);
  walk.m_In = data;
  walk.m_Size = size;
  Fields(walk);
  if (walk.failed()) {
    Debug::LogError("NetData", "NetData: " + NetTypeName(typeid(*this)) +
                                   " runs past the end of its " + std::to_string(size) + " bytes");
    m_LastReadSize = 0;
    return false;
  }
  m_LastReadSize = walk.m_Offset;
  return true;
}

bool NetData::SetBytes(const uint8_t* data, size_t size) {
  if (!data) {
    Debug::LogError("NetData", "NetData::SetBytes data is null!");
    return false;
  }
  return ReadFrom(data, size);
}

bool NetData::SetBytes(const uint8_t* data, size_t size, int beginIndex) {
  if (!data) {
    Debug::LogError("NetData", "data is null!");
    return false;
  }
  const size_t skip = beginIndex > 0 ? static_cast<size_t>(beginIndex) : 0;
  // Keeps size - skip from wrapping. With size 10 and beginIndex 12 the walk gets zero bytes, so a
  // record with a primitive field fails in the normal way.
  if (skip > size) return ReadFrom(data + size, 0);
  return ReadFrom(data + skip, size - skip);
}

bool NetData::SetBytesFromList(std::vector<uint8_t>& listByte) {
  if (!ReadFrom(listByte.data(), listByte.size())) return false;
  // Reached only after a successful read; a failed one leaves the list as it was.
  listByte.erase(listByte.begin(), listByte.begin() + static_cast<std::ptrdiff_t>(m_LastReadSize));
  return true;
}

namespace {
std::mutex s_Mutex;
std::unordered_map<std::type_index, int> s_mFastGetByteList;  // type → fixed byte size
[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("NetData.sizes", [] {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_mFastGetByteList.clear();
  });
  return true;
}();
}  // namespace

int NetData::GetByteCount(const std::type_info& type, std::unique_ptr<NetData> (*make)()) {
  {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_mFastGetByteList.find(std::type_index(type));
    if (it != s_mFastGetByteList.end()) return it->second;
  }
  // Computed outside the lock: nested record types look up their own sizes.
  auto sample = make();
  NetFieldWalk walk(NetFieldWalk::Mode::Size);
  sample->Fields(walk);
  const int size = walk.m_Total > 0x7FFFFFFF ? 0 : static_cast<int>(walk.m_Total);
  std::lock_guard<std::mutex> lock(s_Mutex);
  // emplace keeps an existing entry, so two threads that size the same type at once still leave
  // one value.
  s_mFastGetByteList.emplace(std::type_index(type), size);
  return size;
}
