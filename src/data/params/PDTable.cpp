/*
 * Merges tables, hands out nested tables and arrays, and imports loosely typed pairs into the key
 * map. Nested results are co-owned with the map, so edits made through a returned pointer show in
 * this table. The import goes through the scalar setters, which update a holder of the same kind
 * in place, whereas the nested setters replace the map's pointer.
 */
#include "data/params/PDTable.h"

#include "data/params/PDArray.h"
#include "engine/core/Log.h"

using engine::Debug;

bool PDTable::HasValue(const std::string& key) const {
  return !key.empty() && mData.count(key) != 0;
}

void PDTable::DelValue(const std::string& key) {
  if (!key.empty()) mData.erase(key);
}

void PDTable::AddTable(const PDTablePtr& data) {
  if (data && data.get() != this) AddTable(*data);
}

void PDTable::AddTable(const PDTable& data) {
  if (&data == this) return;
  // Both maps then point to the same holders. After merging a PDInt 1 under "a", SetInt("a", 2) on
  // either table makes both read 2, because Write reuses the holder.
  for (const auto& [key, value] : data.mData) mData[key] = value;
}

PDTablePtr PDTable::GetTable(const std::string& key) const {
  // Find has proved that the key exists and the kind matches, so at() cannot throw and the
  // unchecked cast is valid.
  if (Find<PDTable>(key)) return std::static_pointer_cast<PDTable>(mData.at(key));
  Debug::LogError("PDTable", "PDTable can not get:" + key);
  return nullptr;
}

PDArrayPtr PDTable::GetArray(const std::string& key) const {
  if (Find<PDArray>(key)) return std::static_pointer_cast<PDArray>(mData.at(key));
  Debug::LogError("PDTable", "PDTable can not get:" + key);
  return nullptr;
}

void PDTable::SetTable(const std::string& key, PDTablePtr data) {
  if (key.empty() || !data) return;
  mData[key] = std::move(data);
}

void PDTable::SetArray(const std::string& key, PDArrayPtr data) {
  if (key.empty() || !data) return;
  mData[key] = std::move(data);
}

PDTablePtr PDTable::AddTable(const std::string& key) {
  if (key.empty()) return nullptr;
  auto table = std::make_shared<PDTable>();
  mData[key] = table;
  return table;
}

PDArrayPtr PDTable::AddArray(const std::string& key) {
  // An existing entry under the key is replaced, as AddTable(key) does.
  if (key.empty()) return nullptr;
  auto array = std::make_shared<PDArray>();
  mData[key] = array;
  return array;
}

void PDTable::AddFromHashtable(const std::vector<std::pair<std::any, std::any>>& table) {
  for (const auto& [anyKey, value] : table) {
    std::string key;
    if (const auto* s = std::any_cast<std::string>(&anyKey)) {
      key = *s;
    } else if (const auto* c = std::any_cast<const char*>(&anyKey); c && *c) {
      key = *c;
    } else {
      // Drops the pair when the key is not text or is a null pointer. An empty text key gets past
      // this point and is ignored by the setter.
      continue;
    }
    // any_cast matches the exact type without converting, so a bool or a double reaches the last
    // branch and is stored as an object.
    if (const auto* v = std::any_cast<int32_t>(&value)) {
      SetInt(key, *v);
    } else if (const auto* u = std::any_cast<uint32_t>(&value)) {
      SetUInt(key, *u);
    } else if (const auto* s16 = std::any_cast<int16_t>(&value)) {
      SetInt16(key, *s16);
    } else if (const auto* u16 = std::any_cast<uint16_t>(&value)) {
      SetUInt16(key, *u16);
    } else if (const auto* f = std::any_cast<float>(&value)) {
      SetFloat(key, *f);
    } else if (const auto* text = std::any_cast<std::string>(&value)) {
      SetString(key, *text);
    } else if (const auto* ctext = std::any_cast<const char*>(&value); ctext && *ctext) {
      SetString(key, *ctext);
    } else {
      SetObject(key, value);
    }
  }
}
