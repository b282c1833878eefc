// PDTable: string key → shared value holder, nestable with PDArray.
//
// A key is valid when it is not empty. Reads return the value when the key holds a holder of
// exactly the asked kind, else the default, silently (kinds never convert). Writes ignore an
// invalid key; they replace the value of a holder of the same kind, otherwise store a new holder
// (replacing one of another kind). GetTable/GetArray log "PDTable can not get:" + key when the
// key holds no such holder. Main-thread or single-owner use; not internally locked.
#pragma once

#include <any>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/params/ParamData.h"

class PDTable : public ParamData {
 public:
  using Map = std::map<std::string, ParamDataPtr>;
  static constexpr EPDType kKind = EPDType::Table;

  EPDType GetDataType() const override { return EPDType::Table; }

  void Clear() { mData.clear(); }
  bool HasValue(const std::string& key) const;
  void DelValue(const std::string& key);
  /// Copies every entry of `data` into this table (holders are shared, not copied), replacing
  /// entries with the same key. A null table adds nothing.
  void AddTable(const PDTablePtr& data);
  void AddTable(const PDTable& data);

  int32_t GetInt(const std::string& key, int32_t defaultVal = 0) const { return Read<PDInt>(key, defaultVal); }
  uint32_t GetUInt(const std::string& key, uint32_t defaultVal = 0) const { return Read<PDUInt>(key, defaultVal); }
  int16_t GetInt16(const std::string& key, int16_t defaultVal = 0) const { return Read<PDInt16>(key, defaultVal); }
  uint16_t GetUInt16(const std::string& key, uint16_t defaultVal = 0) const { return Read<PDUInt16>(key, defaultVal); }
  float GetFloat(const std::string& key, float defaultVal = 0.f) const { return Read<PDFloat>(key, defaultVal); }
  std::string GetString(const std::string& key, const std::string& defaultVal = "") const { return Read<PDString>(key, defaultVal); }
  bool GetBool(const std::string& key, bool defaultVal = false) const { return Read<PDBool>(key, defaultVal); }
  /// The stored object, or an empty std::any.
  std::any GetObject(const std::string& key) const { return Read<PDObject>(key, std::any{}); }

  void SetInt(const std::string& key, int32_t data) { Write<PDInt>(key, data); }
  void SetUInt(const std::string& key, uint32_t data) { Write<PDUInt>(key, data); }
  void SetInt16(const std::string& key, int16_t data) { Write<PDInt16>(key, data); }
  void SetUInt16(const std::string& key, uint16_t data) { Write<PDUInt16>(key, data); }
  void SetFloat(const std::string& key, float data) { Write<PDFloat>(key, data); }
  void SetString(const std::string& key, std::string data) { Write<PDString>(key, std::move(data)); }
  void SetBool(const std::string& key, bool data) { Write<PDBool>(key, data); }
  void SetObject(const std::string& key, std::any data) { Write<PDObject>(key, std::move(data)); }

  /// Stores the enum's integer value in a PDEnum holder.
  template <class E>
  void SetEnum(const std::string& key, E data) {
    Write<PDEnum>(key, static_cast<int32_t>(data));
  }
  /// The enum stored by SetEnum; a PDInt holder is accepted too (its integer is cast). Any other
  /// kind, or a missing key, gives `defaultVal`.
  template <class E>
  E GetEnum(const std::string& key, E defaultVal) const {
    if (const auto* e = Find<PDEnum>(key)) return static_cast<E>(e->Get());
    if (const auto* i = Find<PDInt>(key)) return static_cast<E>(i->Get());
    return defaultVal;
  }
  /// The stored object when it holds exactly a T, else `defaultVal`.
  template <class T>
  T GetObject(const std::string& key, T defaultVal = T{}) const {
    const auto* o = Find<PDObject>(key);
    if (!o) return defaultVal;
    if (const T* value = std::any_cast<T>(&o->Get())) return *value;
    return defaultVal;
  }

  /// The nested holder, or null after logging "PDTable can not get:" + key.
  PDTablePtr GetTable(const std::string& key) const;
  PDArrayPtr GetArray(const std::string& key) const;
  /// Stores the given holder (shared) under a valid key, replacing what was there.
  void SetTable(const std::string& key, PDTablePtr data);
  void SetArray(const std::string& key, PDArrayPtr data);
  /// A new empty table / array stored under the key (replacing); null for an invalid key.
  PDTablePtr AddTable(const std::string& key);
  PDArrayPtr AddArray(const std::string& key);

  /// For each entry whose key is a string (std::string or const char*), stores the value by its
  /// runtime type: int32 → SetInt, uint32 → SetUInt, int16 → SetInt16, uint16 → SetUInt16,
  /// float → SetFloat, text → SetString, anything else → SetObject.
  void AddFromHashtable(const std::vector<std::pair<std::any, std::any>>& table);

  const Map& Entries() const { return mData; }

 private:
  template <class H>
  const H* Find(const std::string& key) const {
    if (key.empty()) return nullptr;
    auto it = mData.find(key);
    if (it == mData.end() || !it->second || it->second->GetDataType() != H::kKind) return nullptr;
    return static_cast<const H*>(it->second.get());
  }
  template <class H, class V>
  V Read(const std::string& key, V defaultVal) const {
    const H* h = Find<H>(key);
    return h ? h->Get() : defaultVal;
  }
  template <class H, class V>
  void Write(const std::string& key, V&& data) {
    if (key.empty()) return;
    auto& slot = mData[key];
    if (slot && slot->GetDataType() == H::kKind) {
      static_cast<H*>(slot.get())->Set(std::forward<V>(data));
    } else {
      slot = std::make_shared<H>(typename H::ValueType(std::forward<V>(data)));
    }
  }

  Map mData;
};
